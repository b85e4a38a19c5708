/*
 * Compares the settings this run asks for with those recorded in the folder, first in the header
 * of the model's table, then in the key of its unfinished checkpoint. The first conflict becomes a
 * message that ends with the remedy; an empty string means neither stands in the way.
 */
#include "result_guard.h"

#include "checkpoint.h"
#include "run_settings.h"

#include <filesystem>
#include <fstream>

namespace quarvel {

// The comment lines at the top of a table (its header comes within the
// first few kilobytes; the rows after it are not read).
static std::string headerLines(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::string lines, line;
    // Reading ends at the column header, the first line without a '#'. The size is tested before
    // each line, so the last one may run past 65536. A file that cannot be opened gives an empty
    // text.
    while (lines.size() < 65536 && std::getline(in, line) && !line.empty() && line[0] == '#')
        lines += line + "\n";
    return lines;
}

// "percent 90, loopless no"; a setting not recorded as "(none)".
static std::string listed(const std::vector<Setting> &settings)
{
    std::string text;
    for (const Setting &s : settings)
        text += (text.empty() ? "" : ", ") + s.name + " " + (s.value.empty() ? "(none)" : s.value);
    return text;
}

static std::string otherRun(const std::string &holder, const SettingsDifference &difference)
{
    // For example: "out/core.tsv holds results with percent 90; this run asks for percent 100".
    return holder + " " + listed(difference.had) + "; this run asks for " + listed(difference.wanted);
}

std::string otherSettingsProblem(const RunOptions &options, const std::string &name, const std::string &tablePath)
{
    std::vector<Setting> wanted = resultSettings(options);
    const std::string remedy = ": write to another --out, or give --force to replace them.";
    std::error_code missing;
    // With the error code, a failed lookup counts as no table instead of throwing, and the
    // checkpoint is still compared.
    if (std::filesystem::exists(tablePath, missing)) {
        // Must match the separator and the "# " that resultTableText writes, or the recorded
        // settings would not be found.
        char separator = options.format == "csv" ? ',' : '\t';
        SettingsDifference difference = compareSettings(headerLines(tablePath), "# ", separator, wanted);
        if (!difference.recorded)
            return tablePath + " is there and does not record the settings of its results (no header of "
                               "quarvel-fva " + QUARVEL_FVA_VERSION + ")" + remedy;
        if (!difference.wanted.empty())
            return otherRun(tablePath + " holds results with", difference) + remedy;
    }
    std::string key = unfinishedKey(options.outDir, name);
    // The key's lines have no prefix and use tabs whatever the table's format. Unlike for the
    // table, a missing record is not refused here.
    SettingsDifference difference = compareSettings(key, "", '\t', wanted);
    if (!difference.wanted.empty())
        return otherRun(options.outDir + "/.quarvel-fva holds unfinished work on " + name + " with", difference) +
               remedy;
    return "";
}

}  // namespace quarvel
