// checkInputs: every refusal names the input and the bad value, before
// any solver sees the model (GLPK ends the process on a fatal error): the
// model by the one model check, within what the solvers take, then the
// options.
#include "fva_engine.h"
#include "lp_model_check.h"
#include "lp_solver.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace fvaengine {
namespace {

// Returns the text for the first bad option, or an empty string when all pass. The model must have
// passed its own check, since the column numbers are judged against its column count.
std::string checkOptions(const LpModel &model, const Options &options)
{
    char text[160];
    // Written as a negated range so that NaN is refused too; testing for below 0 or above 100
    // would let it through.
    if (!(options.percent >= 0 && options.percent <= 100)) {
        std::snprintf(text, sizeof text, "percent is %g; it must be from 0 to 100",
                      options.percent);
        return text;
    }
    // The target matters only under the Given rule; with another rule even a NaN here is ignored.
    if (options.hold == HoldRule::Given && !std::isfinite(options.heldTarget)) {
        std::snprintf(text, sizeof text, "the held objective target is %g; it must be finite",
                      options.heldTarget);
        return text;
    }
    // Columns are 0-based here but 1-based in the message: a first entry of 5 in a model of 5
    // columns is reported as reaction 1 being column 6, of columns 1 to 5. An empty list passes.
    for (size_t p = 0; p < options.reactions.size(); ++p) {
        int j = options.reactions[p];
        if (j < 0 || j >= model.columns) {
            std::snprintf(text, sizeof text,
                          "reaction %zu of the list is column %d; the model has columns 1 to %d",
                          p + 1, j + 1, model.columns);
            return text;
        }
    }
    // Zero is accepted for both.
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
    // Returns the text for the first code the solver does not know, counting positions from 1; an
    // empty vector passes.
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
    // A null pointer means that no optimum was handed over, which is valid.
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
    // The basis is optional, but only as a whole: row statuses without column statuses, or the
    // reverse, fail the size test below unless the model has none of the missing kind.
    bool noBasis = known->basisRows.empty() && known->basisColumns.empty();
    if (!noBasis && (known->basisRows.size() != (size_t)model.rows ||
                     known->basisColumns.size() != (size_t)model.columns)) {
        std::snprintf(text, sizeof text,
                      "the known optimum's basis has %zu row and %zu column statuses; the model has %d and %d",
                      known->basisRows.size(), known->basisColumns.size(), model.rows, model.columns);
        return text;
    }
    // Basis codes belong to one solver, so a basis from another is refused before its codes are
    // looked at. Without a basis the solver is not compared, and an objective and fluxes found by
    // another solver are accepted.
    if (!noBasis && known->solver != options.solver) {
        std::snprintf(text, sizeof text, "the known optimum's basis is %s's; this call solves with %s",
                      solverName(known->solver), solverName(options.solver));
        return text;
    }
    // With no basis both vectors are empty and these two checks pass without a special case.
    std::string problem = checkBasisCodes(known->basisRows, "row", known->solver);
    if (problem.empty())
        problem = checkBasisCodes(known->basisColumns, "column", known->solver);
    return problem;
}

// The vector holds one set of bound flags per column. An empty one means that nothing was reached
// yet and passes even together with flux vectors, which is why that test comes first.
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
        // Masks out the two known flags and refuses whatever is left: 3, both bounds reached,
        // leaves 0, while 4 leaves a bit standing.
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

// The first problem found ends the checking, and an empty string means that all inputs passed. The
// model goes first because the later checks measure vectors and column numbers against its rows
// and columns.
std::string checkInputs(const LpModel &model, const Options &options)
{
    std::string problem = lpModelProblem(model, LP_SOLVABLE).text;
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
