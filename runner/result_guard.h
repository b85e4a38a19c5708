// Before a run writes into a folder: results of other settings there (a
// model's table, or the checkpoint's unfinished work on it) are replaced
// only when asked (--force), so that a run with --percent 90 and one with
// --loopless into the same folder do not silently take each other's place.
#ifndef QUARVEL_RESULT_GUARD_H
#define QUARVEL_RESULT_GUARD_H

#include "run_options.h"

#include <string>

namespace quarvel {

// Empty when the run may write model NAME's results to tablePath; else a
// message naming the file, the setting, the value it holds and the one
// this run asks for. A table whose header records no settings (not one
// this program wrote) counts as other settings too; a checkpoint of an
// older form is only started afresh, as it holds no result.
std::string otherSettingsProblem(const RunOptions &options, const std::string &name, const std::string &tablePath);

}  // namespace quarvel

#endif
