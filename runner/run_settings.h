// What a run's results depend on besides the model file, as named
// settings: percent, rounded-target, loopless, solver, reactions, exact.
// They go, as lines "name<TAB>value", into the checkpoint's key and, as
// comment lines, into the header of every result table; before a run
// writes over a table or takes up a checkpoint it compares them, so that
// results of other settings are never replaced or mixed in unasked.
#ifndef QUARVEL_RUN_SETTINGS_H
#define QUARVEL_RUN_SETTINGS_H

#include "run_options.h"

#include <string>
#include <vector>

namespace quarvel {

// The version the result tables and the checkpoint record.
const char QUARVEL_FVA_VERSION[] = "1.0";

struct Setting {
    std::string name, value;
};

std::vector<Setting> resultSettings(const RunOptions &options);

// One line per setting: prefix, name, separator, value, newline.
std::string settingLines(const std::vector<Setting> &settings, const std::string &prefix, char separator);

// How recorded text (lines as settingLines writes them, among others)
// differs from the wanted settings: recorded false when the text holds
// none of them; else name is the first setting whose value differs (or is
// missing, then had is empty), and "" when every one agrees.
struct SettingsDifference {
    bool recorded = false;
    std::string name, had, wanted;
};
SettingsDifference compareSettings(const std::string &text, const std::string &prefix, char separator,
                                   const std::vector<Setting> &wanted);

}  // namespace quarvel

#endif
