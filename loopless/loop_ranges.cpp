// The ordinary ranges of the loop reactions under the held row, as bounds
// of the mixed-integer programmes: every loop-free flux vector lies inside
// them, and the tighter a loop reaction's bounds, the tighter its big-M
// rows (a range of one sign fixes its binary outright).
#include "loopless_run.h"

#include "loop_lp.h"
#include "thread_team.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <thread>

namespace loopless {

namespace {

// The ordinary minimum and maximum of each loop reaction in todo (loop
// positions), on one thread, into lower and upper.
void solveRanges(const LooplessRun &run, const std::vector<int> &todo, std::atomic<int> &next,
                 std::vector<double> &lower, std::vector<double> &upper, SharedState &shared)
{
    std::unique_ptr<LoopLp> lp = heldModelLp(run);
    for (int t = next++; t < (int)todo.size() && (run.options->cancel == nullptr || !*run.options->cancel);
         t = next++) {
        int position = todo[t], j = run.net.loopReactions[position];
        lp->setObjectiveCoefficient(j, 1);
        for (int direction : {-1, 1}) {
            lp->setObjectiveSense(direction > 0 ? -1 : 1);
            bool solved = lp->solveWarm() == SolveStatus::Optimal;
            shared.lps++;
            if (solved)
                (direction > 0 ? upper : lower)[position] = lp->objectiveValue();
        }
        lp->setObjectiveCoefficient(j, 0);
    }
    lp.reset();
    endLoopLpThread();
}

}  // namespace

LpModel loopReactionsInRange(const LooplessRun &run, SharedState &shared, const std::vector<int> &endOfColumn,
                             int threads)
{
    size_t p = run.net.loopReactions.size();
    std::vector<double> lower(p, -INFINITY), upper(p, INFINITY);
    std::vector<int> todo;
    for (size_t t = 0; t < p; t++) {
        int j = run.net.loopReactions[t], end = endOfColumn[j];
        if (end >= 0 && std::isfinite(shared.ordinaryBound[end]) && std::isfinite(shared.ordinaryBound[end + 1])) {
            lower[t] = shared.ordinaryBound[end];
            upper[t] = shared.ordinaryBound[end + 1];
        } else {
            todo.push_back((int)t);
        }
    }
    if (!todo.empty()) {
        std::atomic<int> next{0};
        runOnTeam(std::min(threads, (int)todo.size()), [&]() {
            try {
                solveRanges(run, todo, next, lower, upper, shared);
            } catch (const std::bad_alloc &) {
                shared.runOutOfMemory();
                next = (int)todo.size();
            } catch (const std::exception &error) {
                shared.fail(-1, error.what());
            }
            endLoopLpThread();
        });
    }
    LpModel ranged = run.capped;
    for (size_t t = 0; t < p; t++) {
        int j = run.net.loopReactions[t];
        if (std::isfinite(lower[t]) && std::isfinite(upper[t]) && lower[t] <= upper[t]) {
            ranged.lower[j] = std::fmax(ranged.lower[j], lower[t]);
            ranged.upper[j] = std::fmin(ranged.upper[j], upper[t]);
        }
    }
    if (run.options->report != nullptr) {
        int oneSigned = 0;
        for (int j : run.net.loopReactions)
            oneSigned += ranged.lower[j] >= 0 || ranged.upper[j] <= 0;
        std::string line = "loop reactions in their ordinary ranges: " + std::to_string(todo.size()) +
                           " ranges solved, " + std::to_string(oneSigned) + " of one sign";
        run.options->report(line.c_str());
    }
    return ranged;
}

}  // namespace loopless
