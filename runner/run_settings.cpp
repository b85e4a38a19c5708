/*
 * Turns a run's options into named text values and checks them against values recorded earlier.
 * resultSettings builds the list that decides whether old results match, and resultRecord sets it
 * among facts about the program, the model and the outcome. settingLines writes such a list and
 * compareSettings reads it back, so both need the same prefix and separator. Values are compared
 * as text: a new spelling of a value counts as a different setting.
 */
#include "run_settings.h"

#include "file_hash.h"
#include "result_table.h"

#include <sstream>

namespace quarvel {

static std::string yesNo(bool value)
{
    return value ? "yes" : "no";
}

// A list of ids by its length and hash: the table's rows show the ids
// themselves, and a list of thousands stays one short line.
static std::string reactionsValue(const std::vector<std::string> &ids)
{
    if (ids.empty())
        return "all";
    // The hash runs on from id to id, so the same ids in another order count as another setting.
    std::uint64_t hash = FNV_START;
    for (const std::string &id : ids) {
        hash = hashBytes(id.data(), id.size(), hash);
        // Keeps the ends of ids in the hash: without it, "ab", "c" and "a", "bc" would look alike.
        hash = hashBytes("\n", 1, hash);
    }
    return std::to_string(ids.size()) + " listed (" + hashText(hash) + ")";
}

std::vector<Setting> resultSettings(const RunOptions &options)
{
    // Options left out here, such as threads or chunkReactions, can change between runs without
    // compareSettings reporting a difference.
    std::vector<Setting> settings = {{"percent", tableNumber(options.percent)},
                                     // The record keeps the setting's first name, so that the
                                     // folders of earlier runs still match theirs.
                                     {"rounded-target", yesNo(options.heldObjective)},
                                     {"loopless", yesNo(options.loopless)},
                                     {"solver", options.solver.empty() ? "by model size" : options.solver},
                                     {"reactions", reactionsValue(options.reactions)},
                                     {"exact", yesNo(options.exact)}};
    // Only where given, so that plain FVA records what it always has.
    if (options.pfbaFactor > 0)
        settings.push_back({"pfba-factor", tableNumber(options.pfbaFactor)});
    if (!options.conditionsFile.empty())
        settings.push_back({"conditions", options.conditionsFile});
    return settings;
}

std::vector<Setting> resultRecord(const RunOptions &options, const std::string &modelPath,
                                  const std::string &modelHash, const ModelResult &result)
{
    std::vector<Setting> record = {{"quarvel-fva", QUARVEL_FVA_VERSION},
                                   {"toolkit", QUARVEL_TOOLKIT_VERSION},
                                   {"model", modelPath},
                                   {"model-hash", modelHash.empty() ? "unreadable" : modelHash}};
    for (const Setting &setting : resultSettings(options))
        record.push_back(setting);
    // Known only once the model has run, so these stay out of resultSettings.
    record.push_back({"solver-used", result.solver});
    record.push_back({"optimum", tableNumber(result.objective)});
    record.push_back({"held", tableNumber(result.held)});
    record.push_back(textFieldsRecord(options.rawText));
    return record;
}

std::string settingLines(const std::vector<Setting> &settings, const std::string &prefix, char separator)
{
    std::string out;
    for (const Setting &s : settings)
        out += prefix + s.name + separator + s.value + "\n";
    return out;
}

SettingsDifference compareSettings(const std::string &text, const std::string &prefix, char separator,
                                   const std::vector<Setting> &wanted)
{
    std::vector<Setting> had;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // With CRLF line ends the '\r' would stay in the value and make equal settings differ.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Splits at the first separator, so a value may hold more of them.
        size_t at = line.find(separator, prefix.size());
        if (at != std::string::npos)
            had.push_back({line.substr(prefix.size(), at - prefix.size()), line.substr(at + 1)});
    }
    SettingsDifference difference;
    for (const Setting &w : wanted) {
        const Setting *found = nullptr;
        // Runs on after a match: of repeated names the last one counts.
        for (const Setting &h : had)
            if (h.name == w.name)
                found = &h;
        difference.recorded = difference.recorded || found;
        if (!found || found->value != w.value) {
            difference.had.push_back({w.name, found ? found->value : ""});
            difference.wanted.push_back(w);
        }
    }
    // With no name found, every wanted setting was listed as missing; the reset empties those
    // lists again.
    if (!difference.recorded)
        difference = SettingsDifference();
    return difference;
}

}  // namespace quarvel
