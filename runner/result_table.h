// The result table, as fvawrite writes it: one row per analysed reaction
// with its id, its name where the model has names, its smallest and largest
// flux in the shortest form that reads back exactly, under a header line;
// tab-separated or comma-separated. Above it, comment lines "# name<SEP>value"
// say what the table was made from and how (pandas reads the table with
// read_csv(..., comment='#'), R with read.delim(..., comment.char='#');
// a text field holding a '#' is quoted, so that neither cuts it).
// A text field that a spreadsheet would take for a formula (one that starts
// with =, +, -, @, a tab or a carriage return) gets an apostrophe in front,
// which spreadsheets show as text; numbers never do. rawText leaves text
// fields as they are, for programs that read the ids back.
#ifndef QUARVEL_RESULT_TABLE_H
#define QUARVEL_RESULT_TABLE_H

#include "model_result.h"
#include "run_settings.h"

#include <string>
#include <vector>

namespace quarvel {

std::string resultTableText(const ModelResult &result, bool commaSeparated, const std::vector<Setting> &record,
                            bool rawText = false);

// The record's line that says how text fields are written.
Setting textFieldsRecord(bool rawText);

// A number in the shortest of 15, 16 and 17 significant digits that reads
// back as the same double; -0 as 0; Inf, -Inf and NaN as spreadsheets and
// pandas read them.
std::string tableNumber(double value);

}  // namespace quarvel

#endif
