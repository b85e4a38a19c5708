/*
 * Sends every wrapped solve through one function, which copies the problem before the first call,
 * then either returns a planned failure or calls the solver it was handed, and appends a record
 * either way. The length of that record list is the solve counter: it numbers the next solve,
 * turns a test's "nth from now" into an absolute number and decides when the picture is taken.
 * This state is file-wide and has no lock, so solves must come one at a time, and a test calls
 * probeReset first or the numbers run on from the test before.
 */
#include "glpk_probe.h"

#include <glpk.h>

#include <algorithm>
#include <set>
#include <utility>

namespace {

std::vector<SimplexCall> calls;
std::set<std::pair<int, int>> failures;  // (solve number, result)
ProbeModel firstModel;

ProbeBounds rowBounds(glp_prob *problem, int i)
{
    // A problem without rows asks for row 0, which GLPK answers by aborting the process; zeros
    // stand in for it.
    if (i < 1) return {0, 0.0, 0.0};
    return {glp_get_row_type(problem, i), glp_get_row_lb(problem, i), glp_get_row_ub(problem, i)};
}

void captureModel(glp_prob *problem)
{
    firstModel = ProbeModel();
    firstModel.direction = glp_get_obj_dir(problem);
    int n = glp_get_num_cols(problem), m = glp_get_num_rows(problem);
    // GLPK fills these arrays from index 1, and a column has at most m entries, hence m + 1.
    std::vector<int> index(static_cast<size_t>(m) + 1);
    std::vector<double> value(static_cast<size_t>(m) + 1);
    for (int j = 1; j <= n; ++j) {
        firstModel.columns.push_back({glp_get_col_type(problem, j), glp_get_col_lb(problem, j),
                                      glp_get_col_ub(problem, j)});
        firstModel.objective.push_back(glp_get_obj_coef(problem, j));
        // GLPK keeps a column's entries in an order of its own.
        int len = glp_get_mat_col(problem, j, index.data(), value.data());
        std::vector<ProbeEntry> inColumn;
        for (int t = 1; t <= len; ++t) inColumn.push_back({index[t], j, value[t]});
        std::sort(inColumn.begin(), inColumn.end(),
                  [](const ProbeEntry &a, const ProbeEntry &b) { return a.row < b.row; });
        firstModel.entries.insert(firstModel.entries.end(), inColumn.begin(), inColumn.end());
    }
    for (int i = 1; i <= m; ++i) firstModel.rows.push_back(rowBounds(problem, i));
}

} // namespace

void probeReset()
{
    calls.clear();
    failures.clear();
    firstModel = ProbeModel();
}

void probeFailSolve(int nth, int result)
{
    // After three recorded solves, nth = 1 plans the failure of solve 4.
    failures.insert({static_cast<int>(calls.size()) + nth, result});
}

int probeSolveCount() { return static_cast<int>(calls.size()); }
// An index past the last solve throws std::out_of_range rather than reading beyond the list.
SimplexCall probeSolve(int index) { return calls.at(static_cast<size_t>(index)); }
const ProbeModel &probeFirstModel() { return firstModel; }

namespace {

// Whether GLPK's scaling factors of the problem are other than 1.
bool isScaled(glp_prob *problem)
{
    for (int i = 1; i <= glp_get_num_rows(problem); ++i)
        if (glp_get_rii(problem, i) != 1.0) return true;
    for (int j = 1; j <= glp_get_num_cols(problem); ++j)
        if (glp_get_sjj(problem, j) != 1.0) return true;
    return false;
}

int firstObjectiveColumn(glp_prob *problem)
{
    for (int j = 1; j <= glp_get_num_cols(problem); ++j)
        if (glp_get_obj_coef(problem, j) != 0.0) return j;
    return 0;
}

// Record one solve, and fail it where a test asked for that.
int probedSolve(glp_prob *problem, const glp_smcp *control, bool exact,
                int (*solve)(glp_prob *, const glp_smcp *))
{
    int number = static_cast<int>(calls.size()) + 1;
    if (number == 1) captureModel(problem);
    SimplexCall call{control->presolve, control->msg_lev, control->tm_lim, 0,
                     rowBounds(problem, glp_get_num_rows(problem)), exact, isScaled(problem),
                     control->it_lim, 0, firstObjectiveColumn(problem), glp_get_obj_dir(problem)};
    // The set sorts by number, then result. GLPK's codes are 0 or small positives, so this key
    // lands on the solve's own entry if it has one, else on a later solve's or the end.
    auto failure = failures.lower_bound({number, -1000000});
    // GLPK's counter runs on over the problem's life, so only the difference belongs to this call;
    // a planned failure gives 0.
    int before = glp_get_it_cnt(problem);
    if (failure != failures.end() && failure->first == number)
        call.result = failure->second;
    else
        call.result = solve(problem, control);
    call.iterations = glp_get_it_cnt(problem) - before;
    calls.push_back(call);
    return call.result;
}

} // namespace

extern "C" int __wrap_glp_simplex(glp_prob *problem, const glp_smcp *control)
{
    return probedSolve(problem, control, false, glp_simplex);
}

extern "C" int __wrap_glp_exact(glp_prob *problem, const glp_smcp *control)
{
    return probedSolve(problem, control, true, glp_exact);
}
