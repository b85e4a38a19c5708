/*
 * Reads a table of changed bounds into one Condition per name, with reactions already turned into
 * column indices. readConditionsTable splits each data line with tabFields, parses its bounds with
 * readBound, and appends the change to its condition. The first bad line throws, so no partial
 * table is returned.
 */
#include "conditions_table.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace quarvel {

namespace {

std::vector<std::string> tabFields(const std::string &line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    // getline gives no last field after a closing tab. Without this, "A\tR1\t0\t10\t" would count
    // as four fields and pass; with it there are five and the line is refused.
    if (!line.empty() && line.back() == '\t')
        fields.push_back("");
    return fields;
}

// A bound: a number, or inf / -inf as the tables write them.
bool readBound(const std::string &text, double &value)
{
    char *end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // Infinities pass here, unlike in the command line's numbers; NaN is refused because the later
    // comparisons of bounds would all be false for it.
    return !text.empty() && *end == '\0' && errno != ERANGE && !std::isnan(value);
}

}  // namespace

std::vector<fvaanalyses::Condition> readConditionsTable(const std::string &path,
                                                        const std::vector<std::string> &reactionIds)
{
    std::ifstream in(path);
    if (!in)
        throw std::invalid_argument("--conditions: cannot read " + path + ".");
    std::unordered_map<std::string, int> columnOf, conditionOf;
    // emplace keeps the first entry, so a repeated id stands for its first column.
    for (size_t j = 0; j < reactionIds.size(); ++j)
        columnOf.emplace(reactionIds[j], (int)j);
    std::vector<fvaanalyses::Condition> conditions;
    std::string line;
    // Skipped lines count too, so the number in a message matches the line in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || (number == 1 && line.compare(0, 9, "condition") == 0))
            continue;
        std::string where = path + " line " + std::to_string(number) + ": ";
        std::vector<std::string> fields = tabFields(line);
        double lower = 0, upper = 0;
        // The field count is tested first, which keeps the indexing after it in range.
        if (fields.size() != 4 || fields[0].empty() || !readBound(fields[2], lower) ||
            !readBound(fields[3], upper))
            throw std::invalid_argument(where + "a line holds condition, reaction, lower and upper, "
                                        "separated by tabs, the bounds numbers; it is \"" + line + "\".");
        auto column = columnOf.find(fields[1]);
        if (column == columnOf.end())
            throw std::invalid_argument(where + "reaction '" + fields[1] + "' is not in the model.");
        // Equal finite bounds are allowed and fix the flux. The infinity tests catch [inf, inf]
        // and [-inf, -inf], which lower > upper lets through.
        if (lower > upper || lower == INFINITY || upper == -INFINITY)
            throw std::invalid_argument(where + "the bounds [" + fields[2] + ", " + fields[3] +
                                        "] of " + fields[1] + " allow no flux.");
        // For names A, B, A, the first two get indices 0 and 1; the third emplace inserts nothing
        // and returns A's entry with 0. The lines of a condition therefore need not be adjacent.
        auto known = conditionOf.emplace(fields[0], (int)conditions.size());
        if (known.second)
            conditions.push_back({fields[0], {}});
        conditions[known.first->second].changes.push_back({column->second, lower, upper});
    }
    if (in.bad())
        throw std::invalid_argument("--conditions: cannot read " + path + " to its end.");
    if (conditions.empty())
        throw std::invalid_argument("--conditions: " + path + " holds no condition.");
    return conditions;
}

}  // namespace quarvel
