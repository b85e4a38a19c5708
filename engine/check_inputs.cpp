// checkInputs: every refusal names the input and the bad value, before
// any solver sees the model (GLPK ends the process on a fatal error).
#include "fva_engine.h"
#include "lp_solver.h"

#include <cmath>
#include <cstdio>
#include <string>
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

std::string format(const char *pattern, const char *name, long long index, double value)
{
    char text[200];
    std::snprintf(text, sizeof text, pattern, name, index + 1, value);
    return text;
}

// Finite and within the solvable range; a coefficient (of S or c), when
// nonzero, also not tiny.
std::string checkValues(const std::vector<double> &v, const char *name, bool coefficients)
{
    for (size_t i = 0; i < v.size(); ++i) {
        double size = std::fabs(v[i]);
        if (!std::isfinite(v[i]))
            return format("%s(%lld) is %g; it must be finite", name, (long long)i, v[i]);
        if (size > kLargestValue)
            return format("%s(%lld) = %g is larger in magnitude than the solvers take (1e20)",
                          name, (long long)i, v[i]);
        if (coefficients && v[i] != 0 && size < kSmallestCoefficient)
            return format("%s(%lld) = %g is smaller in magnitude than the solvers take (1e-12)",
                          name, (long long)i, v[i]);
    }
    return "";
}

std::string checkBounds(const LpModel &model)
{
    for (int j = 0; j < model.columns; ++j) {
        double lo = model.lower[j], up = model.upper[j];
        char text[200];
        if (std::isnan(lo) || std::isnan(up) || lo > up || lo == INFINITY || up == -INFINITY) {
            std::snprintf(text, sizeof text,
                          "column %d has lb = %g and ub = %g, which leave it no flux", j + 1, lo,
                          up);
            return text;
        }
        for (double bound : {lo, up}) {
            if (std::isfinite(bound) && std::fabs(bound) > kLargestValue) {
                std::snprintf(text, sizeof text,
                              "column %d has a bound %g larger in magnitude than the solvers "
                              "take (1e20)", j + 1, bound);
                return text;
            }
        }
    }
    return "";
}

std::string checkMatrix(const LpModel &model)
{
    char text[200];
    const std::vector<long long> &starts = model.columnStarts;
    if (starts.size() != (size_t)model.columns + 1 || starts[0] != 0) {
        std::snprintf(text, sizeof text, "S needs %d column starts from 0; it has %zu",
                      model.columns + 1, starts.size());
        return text;
    }
    for (int j = 0; j < model.columns; ++j) {
        if (starts[j + 1] < starts[j]) {
            std::snprintf(text, sizeof text, "S's column starts fall at column %d", j + 1);
            return text;
        }
    }
    long long count = starts[model.columns];
    if (model.rowIndices.size() != (size_t)count || model.values.size() != (size_t)count) {
        std::snprintf(text, sizeof text,
                      "S has %zu row indices and %zu values for %lld entries",
                      model.rowIndices.size(), model.values.size(), count);
        return text;
    }
    if (count >= 2147483647LL) {
        std::snprintf(text, sizeof text, "S has %lld entries; the solvers take fewer than 2^31",
                      count);
        return text;
    }
    for (long long t = 0; t < count; ++t) {
        int row = model.rowIndices[t];
        if (row < 0 || row >= model.rows) {
            std::snprintf(text, sizeof text, "S's entry %lld has row index %d of %d rows",
                          t + 1, row, model.rows);
            return text;
        }
    }
    // GLPK ends the process on a repeated entry; a host's sparse matrix
    // never has one, a caller's own arrays may.
    std::vector<int> lastColumn(model.rows, -1);
    for (int j = 0; j < model.columns; ++j) {
        for (long long t = starts[j]; t < starts[j + 1]; ++t) {
            int row = model.rowIndices[t];
            if (lastColumn[row] == j) {
                std::snprintf(text, sizeof text, "S's column %d has row %d more than once", j + 1,
                              row + 1);
                return text;
            }
            lastColumn[row] = j;
        }
    }
    return checkValues(model.values, "S's value", true);
}

std::string checkSizes(const LpModel &model)
{
    char text[200];
    if (model.columns < 1 || model.rows < 0) {
        std::snprintf(text, sizeof text, "the model has %d rows and %d columns; it needs a column",
                      model.rows, model.columns);
        return text;
    }
    struct Sized {
        const char *name;
        size_t size, wanted;
    } sized[] = {{"b", model.rhs.size(), (size_t)model.rows},
                 {"csense", model.rowSenses.size(), (size_t)model.rows},
                 {"c", model.objective.size(), (size_t)model.columns},
                 {"lb", model.lower.size(), (size_t)model.columns},
                 {"ub", model.upper.size(), (size_t)model.columns}};
    for (const Sized &s : sized) {
        if (s.size != s.wanted) {
            std::snprintf(text, sizeof text, "%s has %zu entries; the model needs %zu", s.name,
                          s.size, s.wanted);
            return text;
        }
    }
    return "";
}

std::string checkSenses(const LpModel &model)
{
    for (int i = 0; i < model.rows; ++i) {
        char c = model.rowSenses[i];
        if (c != 'E' && c != 'G' && c != 'L') {
            char text[120];
            std::snprintf(text, sizeof text, "csense(%d) is '%c' (code %d); use E, G or L", i + 1,
                          c >= 32 && c < 127 ? c : '?', (int)(unsigned char)c);
            return text;
        }
    }
    if (model.objectiveSense != 1 && model.objectiveSense != -1) {
        char text[120];
        std::snprintf(text, sizeof text, "osense is %d; use -1 (maximise) or 1 (minimise)",
                      model.objectiveSense);
        return text;
    }
    return "";
}

std::string checkOptions(const LpModel &model, const Options &options)
{
    char text[160];
    if (!(options.percent >= 0 && options.percent <= 100)) {
        std::snprintf(text, sizeof text, "percent is %g; it must be from 0 to 100",
                      options.percent);
        return text;
    }
    if (options.hold == HoldRule::Given && !std::isfinite(options.heldTarget)) {
        std::snprintf(text, sizeof text, "the held objective target is %g; it must be finite",
                      options.heldTarget);
        return text;
    }
    for (size_t p = 0; p < options.reactions.size(); ++p) {
        int j = options.reactions[p];
        if (j < 0 || j >= model.columns) {
            std::snprintf(text, sizeof text,
                          "reaction %zu of the list is column %d; the model has columns 1 to %d",
                          p + 1, j + 1, model.columns);
            return text;
        }
    }
    if (options.threads < 0 || options.chunkSize < 0) {
        std::snprintf(text, sizeof text, "threads (%d) and chunk size (%d) must not be negative",
                      options.threads, options.chunkSize);
        return text;
    }
    return "";
}

// Each status one of the solver's codes.
std::string checkBasisCodes(const std::vector<int> &codes, const char *what, SolverKind solver)
{
    char text[200];
    for (size_t i = 0; i < codes.size(); ++i) {
        if (isBasisCode(solver, codes[i]))
            continue;
        std::snprintf(text, sizeof text, "the known optimum's basis status %d of %s %zu is not one of %s's (%d to %d)",
                      codes[i], what, i + 1, solverName(solver), lowestBasisCode(solver), highestBasisCode(solver));
        return text;
    }
    return "";
}

// A known optimum fits the model and the solver.
std::string checkKnownOptimum(const LpModel &model, const Options &options)
{
    const KnownOptimum *known = options.cooperation.knownOptimum;
    char text[200];
    if (!known)
        return "";
    if (!std::isfinite(known->objective)) {
        std::snprintf(text, sizeof text, "the known optimum is %g; it must be finite", known->objective);
        return text;
    }
    if (known->flux.size() != (size_t)model.columns) {
        std::snprintf(text, sizeof text, "the known optimum's flux vector has %zu entries; the model needs %d",
                      known->flux.size(), model.columns);
        return text;
    }
    for (size_t j = 0; j < known->flux.size(); ++j) {
        if (!std::isfinite(known->flux[j])) {
            std::snprintf(text, sizeof text, "the known optimum's flux %zu is %g; it must be finite", j + 1,
                          known->flux[j]);
            return text;
        }
    }
    bool noBasis = known->basisRows.empty() && known->basisColumns.empty();
    if (!noBasis && (known->basisRows.size() != (size_t)model.rows ||
                     known->basisColumns.size() != (size_t)model.columns)) {
        std::snprintf(text, sizeof text,
                      "the known optimum's basis has %zu row and %zu column statuses; the model has %d and %d",
                      known->basisRows.size(), known->basisColumns.size(), model.rows, model.columns);
        return text;
    }
    if (!noBasis && known->solver != options.solver) {
        std::snprintf(text, sizeof text, "the known optimum's basis is %s's; this call solves with %s",
                      solverName(known->solver), solverName(options.solver));
        return text;
    }
    std::string problem = checkBasisCodes(known->basisRows, "row", known->solver);
    if (problem.empty())
        problem = checkBasisCodes(known->basisColumns, "column", known->solver);
    return problem;
}

std::string checkBoundsReached(const LpModel &model, const Options &options)
{
    const std::vector<unsigned char> &reached = options.cooperation.boundsReached;
    char text[200];
    if (reached.empty())
        return "";
    if (reached.size() != (size_t)model.columns) {
        std::snprintf(text, sizeof text, "boundsReached has %zu entries; the model has %d columns",
                      reached.size(), model.columns);
        return text;
    }
    if (options.fluxVectors)
        return "boundsReached cannot be used with flux vectors: the solutions that reached them are not at hand";
    for (size_t j = 0; j < reached.size(); ++j) {
        if (reached[j] & ~(BOUND_LOWER | BOUND_UPPER)) {
            std::snprintf(text, sizeof text, "boundsReached(%zu) is %d; it must be 0 to 3", j + 1, reached[j]);
            return text;
        }
    }
    return "";
}

std::string checkTradeEnds(const Options &options)
{
    if (options.cooperation.tradeEnds && options.fluxVectors)
        return "tradeEnds cannot be used with flux vectors: the solutions of the ends learned are not at hand";
    return "";
}

}  // namespace

std::string checkInputs(const LpModel &model, const Options &options)
{
    std::string problem = checkSizes(model);
    if (problem.empty())
        problem = checkMatrix(model);
    if (problem.empty())
        problem = checkValues(model.objective, "c", true);
    if (problem.empty())
        problem = checkValues(model.rhs, "b", false);
    if (problem.empty())
        problem = checkBounds(model);
    if (problem.empty())
        problem = checkSenses(model);
    if (problem.empty())
        problem = checkOptions(model, options);
    if (problem.empty())
        problem = checkKnownOptimum(model, options);
    if (problem.empty())
        problem = checkBoundsReached(model, options);
    if (problem.empty())
        problem = checkTradeEnds(options);
    return problem;
}

}  // namespace fvaengine
