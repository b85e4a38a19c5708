// The second pass: each end left gets one mixed-integer solve with binary
// variables on its own part of the cycle space (and the parts that always
// keep theirs). Cycles in the other parts can be removed afterwards
// without moving the end's flux, so the answer is exact; should that
// removal fail, the end is solved again with every binary.
#include "loopless_run.h"

#include "cycle_check.h"
#include "loop_law_milp.h"
#include "orthant_lp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace loopless {

namespace {

const double INF = std::numeric_limits<double>::infinity();

// A loop-law programme over some loop reactions, built on first use.
struct LawPart {
    std::vector<int> positions;   // loop positions that have binaries
    std::unique_ptr<MilpModel> model;
    std::unique_ptr<LoopLawMilp> solver;
};

class ThreadMilps {
public:
    explicit ThreadMilps(const LooplessRun &run) : run_(run) {}

    LawPart &forColumn(int column, bool every)
    {
        int position = run_.net.loopPosition[column];
        int key = every || run_.component.empty() ? -2 : (position >= 0 ? run_.component[position] : -1);
        auto found = parts_.find(key);
        if (found != parts_.end())
            return found->second;
        LawPart &part = parts_[key];
        std::vector<int> reactions;
        for (size_t t = 0; t < run_.net.loopReactions.size(); t++)
            if (key == -2 || run_.component[t] == key || run_.stickyPart[run_.component[t]]) {
                part.positions.push_back((int)t);
                reactions.push_back(run_.net.loopReactions[t]);
            }
        part.model = std::make_unique<MilpModel>(buildLoopLawMilp(run_.capped, reactions, run_.rowLower,
                                                                  run_.rowUpper, run_.options->potentialBound));
        part.solver = createLoopLawMilp(run_.options->milp, *part.model, run_.options->cancel);
        return part;
    }

private:
    const LooplessRun &run_;
    std::map<int, LawPart> parts_;
};

void finishEnd(const LooplessRun &run, SharedState &shared, int end, double value, const std::vector<double> &flux)
{
    shared.value[end] = value;
    shared.state[end] = EndState::ByMilp;
    if (!run.options->reference)
        shared.publish(flux);
    if (shared.keepVectors)
        shared.vectors[end] = flux;
}

// The exact answer in the solution's sign pattern on the part, then the
// other parts' cycles removed keeping the end's flux. False when a cycle
// is left.
bool finishInPattern(const LooplessRun &run, SharedState &shared, OrthantLp &orthant, CycleCheck &check,
                     const LawPart &part, const MilpAnswer &answer, int end, double known)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    int n = run.capped.columns;
    std::vector<signed char> sides(run.net.loopReactions.size(), 0);
    for (size_t b = 0; b < part.positions.size(); b++)
        sides[part.positions[b]] = answer.x[n + b] > 0.5 ? 1 : -1;
    std::vector<double> objective(n, 0.0), best(n), clean(n);
    objective[j] = 1;
    double value;
    if (orthant.optimiseInPattern(sides, objective, direction > 0 ? -1 : 1, best.data(), &value) !=
            SolveStatus::Optimal ||
        orthant.removeCycles(best.data(), j, value, clean.data(), &sides) != SolveStatus::Optimal ||
        check.hasCycle(clean.data()))
        return false;
    if (std::isfinite(known) && (direction > 0 ? known > value : known < value)) {
        settledByKnown(run, shared, end, known);
        shared.state[end] = EndState::ByMilp;
    } else {
        finishEnd(run, shared, end, value, clean);
    }
    return true;
}

void reportSolve(const LooplessRun &run, int end, const LawPart &part, double seconds, double known,
                 const MilpAnswer &answer)
{
    if (run.options->report == nullptr)
        return;
    char line[240];
    std::snprintf(line, sizeof line,
                  "mixed-integer solve of reaction %d (%s), %zu binaries: %.2f s, known %.9g, answer %.9g (%s)",
                  run.endColumns[end] + 1, run.endDirections[end] > 0 ? "max" : "min", part.positions.size(),
                  seconds, known, answer.value,
                  answer.status == SolveStatus::Optimal      ? "optimal"
                  : answer.status == SolveStatus::Infeasible ? "none better"
                                                             : "failed");
    run.options->report(line);
}

void solveMilpEnd(const LooplessRun &run, SharedState &shared, ThreadMilps &milps, OrthantLp &orthant,
                  CycleCheck &check, int end)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    bool reference = run.options->reference;
    double known = reference ? -direction * INF : shared.known(j, direction, nullptr);
    bool everyBinary = reference || run.options->milpForEveryEnd;
    if (!everyBinary && settledByKnown(run, shared, end, shared.ordinaryBound[end]))
        return;
    // Only a flux beyond the best loop-free one known is of interest.
    double atLeast = -INF, atMost = INF;
    if (std::isfinite(known)) {
        double step = 1e-7 * std::fmax(1, std::fabs(known));
        (direction > 0 ? atLeast : atMost) = known + direction * step;
    }
    // A known flux at the reaction's own bound cannot be beaten.
    if (direction > 0 ? atLeast > run.capped.upper[j] : atMost < run.capped.lower[j]) {
        settledByKnown(run, shared, end, known);
        shared.state[end] = EndState::ByMilp;
        return;
    }
    std::vector<double> objective(run.capped.columns, 0.0);
    objective[j] = 1;
    for (bool every : {everyBinary, true}) {
        LawPart &part = milps.forColumn(j, every);
        auto start = std::chrono::steady_clock::now();
        MilpAnswer answer = part.solver->solve(objective, direction > 0 ? -1 : 1, j, atLeast, atMost,
                                               run.options->milpSecondsPerReaction);
        reportSolve(run, end, part,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), known,
                    answer);
        if (answer.status == SolveStatus::Infeasible && std::isfinite(known)) {
            settledByKnown(run, shared, end, known);
            shared.state[end] = EndState::ByMilp;
            return;
        }
        if (answer.status != SolveStatus::Optimal) {
            shared.state[end] = EndState::Failed;
            shared.fail(j, answer.status == SolveStatus::Infeasible
                               ? "no loop-free flux vector reaches the held objective"
                               : "the mixed-integer programme of the reaction was not solved in time");
            return;
        }
        if (!reference && finishInPattern(run, shared, orthant, check, part, answer, end, known))
            return;
        if (reference || every) {
            finishEnd(run, shared, end, answer.value,
                      std::vector<double>(answer.x.begin(), answer.x.begin() + run.capped.columns));
            return;
        }
    }
}

}  // namespace

void settleByMilp(const LooplessRun &run, SharedState &shared)
{
    ThreadMilps milps(run);
    OrthantLp orthant(run.capped, run.net, run.rowLower, run.rowUpper);
    CycleCheck check(run.capped, run.net);
    const std::vector<int> &open = shared.milpEnds;
    takeEnds(shared.nextEnd, (int)open.size(), run.options->cancel,
             [&](int t) { solveMilpEnd(run, shared, milps, orthant, check, open[t]); });
    shared.lps += orthant.lps() + check.lps();
}

}  // namespace loopless
