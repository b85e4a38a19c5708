// What a run's results depend on besides the model file, as named
// settings: percent, rounded-target, loopless, solver, reactions, exact,
// and pfba-factor and conditions where given.
// They go, as lines "name<TAB>value", into the checkpoint's key and, as
// comment lines, into the header of every result table; before a run
// writes over a table or takes up a checkpoint it compares them, so that
// results of other settings are never replaced or mixed in unasked.
#ifndef QUARVEL_RUN_SETTINGS_H
#define QUARVEL_RUN_SETTINGS_H

#include "model_result.h"
#include "run_options.h"

#include <string>
#include <vector>

namespace quarvel {

// The versions the result tables and the checkpoint record: the program's,
// and the toolkit's (the package's, set by the build).
const char QUARVEL_FVA_VERSION[] = "1.0";
#ifndef QUARVEL_TOOLKIT_VERSION
#define QUARVEL_TOOLKIT_VERSION "unknown"
#endif

struct Setting {
    std::string name, value;
};

// The run's settings, in the order the files record them.
std::vector<Setting> resultSettings(const RunOptions &options);

// What a result table's header records: the program and its version, the
// model file and its hash (fileContentHash), the settings, and the
// solver, optimum and held bound the model's run ended with, and how the
// table writes text fields.
std::vector<Setting> resultRecord(const RunOptions &options, const std::string &modelPath,
                                  const std::string &modelHash, const ModelResult &result);

// One line per setting: prefix, name, separator, value, newline.
std::string settingLines(const std::vector<Setting> &settings, const std::string &prefix, char separator);

// How recorded text (lines as settingLines writes them, among others)
// differs from the wanted settings: recorded false when the text holds
// none of them; else each setting whose value differs or is missing (had
// then empty), in the order of the wanted ones; none when all agree.
struct SettingsDifference {
    bool recorded = false;
    std::vector<Setting> had, wanted;
};
SettingsDifference compareSettings(const std::string &text, const std::string &prefix, char separator,
                                   const std::vector<Setting> &wanted);

}  // namespace quarvel

#endif
