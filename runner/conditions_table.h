// The table of conditions that quarvel-fva --conditions reads: one line
// per changed bound, "condition<TAB>reaction<TAB>lower<TAB>upper", an
// optional header line "condition reaction lower upper", blank lines and
// lines starting with '#' skipped. Conditions come in the order the table
// first names them.
#ifndef QUARVEL_CONDITIONS_TABLE_H
#define QUARVEL_CONDITIONS_TABLE_H

#include "conditions.h"

#include <string>
#include <vector>

namespace quarvel {

// Throws std::invalid_argument naming the file, the line and what is wrong
// (a line that is not four fields, a bound that is not a number, a
// reaction that reactionIds does not hold, bounds that allow no flux).
std::vector<fvaanalyses::Condition> readConditionsTable(const std::string &path,
                                                        const std::vector<std::string> &reactionIds);

}  // namespace quarvel

#endif
