// The result table, as fvawrite writes it: one row per analysed reaction
// with its id, its name where the model has names, its smallest and largest
// flux in the shortest form that reads back exactly, under a header line;
// tab-separated or comma-separated.
#ifndef QUARVEL_RESULT_TABLE_H
#define QUARVEL_RESULT_TABLE_H

#include "model_result.h"

#include <string>

namespace quarvel {

std::string resultTableText(const ModelResult &result, bool commaSeparated);

}  // namespace quarvel

#endif
