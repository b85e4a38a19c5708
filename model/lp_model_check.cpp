// lpModelProblem: every refusal names the part of the model and the bad
// value, 1-based, before any solver sees it (GLPK ends the process on a
// fatal error, and a host's sparse matrix must not be built from a broken
// one).
#include "lp_model_check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace fvaengine {
namespace {

// Magnitudes both solvers can take. Beyond 1e30 GLPK's scaling and ratio
// tests overflow; CLP asserts (and ends the process) on an objective
// coefficient of 1e25 or more, and reads 1e20 and more as infinite. A
// coefficient of 1e-30 beside ordinary ones breaks GLPK's presolver, which
// then asserts: in a worker thread that ends the process. Real models
// stay within 1e-8 to 1e6.
const double kSmallestCoefficient = 1e-12;
const double kLargestValue = 1e20;

LpProblem problem(int column, const char *pattern, ...) __attribute__((format(printf, 2, 3)));

LpProblem problem(int column, const char *pattern, ...)
{
    char text[240];
    va_list values;
    va_start(values, pattern);
    std::vsnprintf(text, sizeof text, pattern, values);
    va_end(values);
    return {text, column};
}

// The column that holds entry t of S.
int columnOfEntry(const LpModel &model, long long t)
{
    auto after = std::upper_bound(model.columnStarts.begin(), model.columnStarts.end(), t);
    return (int)(after - model.columnStarts.begin()) - 1;
}

// Entry i of v (of S, c or b): NaN never; infinite only where allowed;
// with LP_SOLVABLE within the solvable range and, for a coefficient (of
// S or c), when nonzero also not tiny. Returns the index of a bad entry,
// or -1, and its text.
long long badValue(const std::vector<double> &v, const char *name, bool coefficients, bool solvable,
                   bool infiniteAllowed, std::string &text)
{
    char line[200];
    for (size_t i = 0; i < v.size(); ++i) {
        double size = std::fabs(v[i]);
        long long shown = (long long)i + 1;
        if (std::isnan(v[i]) && !solvable && infiniteAllowed)
            std::snprintf(line, sizeof line, "%s(%lld) is nan; it must be a number", name, shown);
        else if (std::isnan(v[i]) || (!std::isfinite(v[i]) && (solvable || !infiniteAllowed)))
            std::snprintf(line, sizeof line, "%s(%lld) is %g; it must be finite", name, shown, v[i]);
        else if (solvable && std::isfinite(v[i]) && size > kLargestValue)
            std::snprintf(line, sizeof line,
                          "%s(%lld) = %g is larger in magnitude than the solvers take (1e20)", name, shown, v[i]);
        else if (solvable && coefficients && v[i] != 0 && size < kSmallestCoefficient)
            std::snprintf(line, sizeof line,
                          "%s(%lld) = %g is smaller in magnitude than the solvers take (1e-12)", name, shown,
                          v[i]);
        else
            continue;
        text = line;
        return (long long)i;
    }
    return -1;
}

LpProblem sizeProblem(const LpModel &model, bool solvable)
{
    if (model.rows < 0 || model.columns < 0 || (solvable && model.columns < 1))
        return problem(-1, "the model has %d rows and %d columns; it needs a column", model.rows,
                       model.columns);
    struct Sized {
        const char *name;
        size_t size, wanted;
    } sized[] = {{"b", model.rhs.size(), (size_t)model.rows},
                 {"csense", model.rowSenses.size(), (size_t)model.rows},
                 {"c", model.objective.size(), (size_t)model.columns},
                 {"lb", model.lower.size(), (size_t)model.columns},
                 {"ub", model.upper.size(), (size_t)model.columns}};
    for (const Sized &s : sized)
        if (s.size != s.wanted)
            return problem(-1, "%s has %zu entries; the model needs %zu", s.name, s.size, s.wanted);
    return {};
}

LpProblem startsProblem(const LpModel &model, bool solvable)
{
    const std::vector<long long> &starts = model.columnStarts;
    if (starts.size() != (size_t)model.columns + 1 || starts[0] != 0)
        return problem(-1, "S needs %d column starts from 0; it has %zu", model.columns + 1, starts.size());
    for (int j = 0; j < model.columns; ++j)
        if (starts[j + 1] < starts[j])
            return problem(j, "S's column starts fall at column %d", j + 1);
    long long count = starts[model.columns];
    if (model.rowIndices.size() != (size_t)count || model.values.size() != (size_t)count)
        return problem(-1, "S has %zu row indices and %zu values for %lld entries", model.rowIndices.size(),
                       model.values.size(), count);
    if (solvable && count >= 2147483647LL)
        return problem(-1, "S has %lld entries; the solvers take fewer than 2^31", count);
    return {};
}

LpProblem entriesProblem(const LpModel &model, unsigned checks)
{
    const std::vector<long long> &starts = model.columnStarts;
    for (long long t = 0; t < starts[model.columns]; ++t) {
        int row = model.rowIndices[t];
        if (row < 0 || row >= model.rows)
            return problem(columnOfEntry(model, t), "S's entry %lld has row index %d of %d rows", t + 1, row,
                           model.rows);
    }
    // GLPK ends the process on a repeated entry; a host's sparse matrix
    // never has one, a caller's own arrays may.
    std::vector<int> lastColumn(model.rows, -1);
    for (int j = 0; j < model.columns; ++j) {
        for (long long t = starts[j]; t < starts[j + 1]; ++t) {
            int row = model.rowIndices[t];
            if (lastColumn[row] == j)
                return problem(j, "S's column %d has row %d more than once", j + 1, row + 1);
            lastColumn[row] = j;
            if ((checks & LP_SORTED_COLUMNS) && t > starts[j] && row < model.rowIndices[t - 1])
                return problem(j, "S's column %d has its row indices out of order", j + 1);
            if ((checks & LP_SORTED_COLUMNS) && model.values[t] == 0)
                return problem(j, "S's column %d stores a zero in row %d", j + 1, row + 1);
        }
    }
    std::string text;
    long long bad = badValue(model.values, "S's value", true, checks & LP_SOLVABLE, false, text);
    if (bad >= 0)
        return {text, columnOfEntry(model, bad)};
    return {};
}

LpProblem boundsProblem(const LpModel &model, bool solvable)
{
    for (int j = 0; j < model.columns; ++j) {
        double lo = model.lower[j], up = model.upper[j];
        if (std::isnan(lo) || std::isnan(up) || (solvable && lo > up) || lo == INFINITY || up == -INFINITY)
            return problem(j, "column %d has lb = %g and ub = %g, which leave it no flux", j + 1, lo, up);
        if (!solvable)
            continue;
        for (double bound : {lo, up})
            if (std::isfinite(bound) && std::fabs(bound) > kLargestValue)
                return problem(j, "column %d has a bound %g larger in magnitude than the solvers take (1e20)",
                               j + 1, bound);
    }
    return {};
}

LpProblem sensesProblem(const LpModel &model)
{
    for (int i = 0; i < model.rows; ++i) {
        char c = model.rowSenses[i];
        if (c != 'E' && c != 'G' && c != 'L')
            return problem(-1, "csense(%d) is '%c' (code %d); use E, G or L", i + 1, c >= 32 && c < 127 ? c : '?',
                           (int)(unsigned char)c);
    }
    if (model.objectiveSense != 1 && model.objectiveSense != -1)
        return problem(-1, "osense is %d; use -1 (maximise) or 1 (minimise)", model.objectiveSense);
    return {};
}

}  // namespace

LpProblem lpModelProblem(const LpModel &model, unsigned checks)
{
    bool solvable = checks & LP_SOLVABLE;
    LpProblem found = sizeProblem(model, solvable);
    if (found.text.empty())
        found = startsProblem(model, solvable);
    if (found.text.empty())
        found = entriesProblem(model, checks);
    std::string text;
    long long bad;
    if (found.text.empty() && (bad = badValue(model.objective, "c", true, solvable, false, text)) >= 0)
        found = {text, (int)bad};
    if (found.text.empty() && badValue(model.rhs, "b", false, solvable, true, text) >= 0)
        found = {text, -1};
    if (found.text.empty())
        found = boundsProblem(model, solvable);
    if (found.text.empty())
        found = sensesProblem(model);
    return found;
}

}  // namespace fvaengine
