// The second pass: the ends left, by mixed-integer solves whose binaries
// come in as they are needed. A solve with the loop law on some loop
// reactions bounds the end; its answer is made exact in its sign pattern
// (a linear programme) and cleared of every cycle it can lose keeping the
// end's flux. When a cycle is still left, that cycle's reactions get
// binaries and the end is solved again; an answer with no cycle left is
// the exact one. The check modes solve every end once with a binary on
// every loop reaction instead.
#include "loopless_run.h"

#include "cycle_check.h"
#include "loop_law_milp.h"
#include "orthant_lp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace loopless {

namespace {

const double INF = std::numeric_limits<double>::infinity();
const int LAZY_ROUNDS = 200;

// A loop-law programme over some loop reactions.
struct LawPart {
    std::vector<int> positions;   // loop positions that have binaries
    std::unique_ptr<MilpModel> model;
    std::unique_ptr<LoopLawMilp> solver;
};

LawPart buildPart(const LooplessRun &run, const std::vector<char> &marked)
{
    LawPart part;
    std::vector<int> reactions;
    for (size_t t = 0; t < marked.size(); t++)
        if (marked[t]) {
            part.positions.push_back((int)t);
            reactions.push_back(run.net.loopReactions[t]);
        }
    part.model = std::make_unique<MilpModel>(
        buildLoopLawMilp(run.ranged, reactions, run.rowLower, run.rowUpper, run.options->potentialBound));
    part.solver = createLoopLawMilp(run.options->milp, *part.model, run.options->cancel);
    return part;
}

void finishEnd(const LooplessRun &run, SharedState &shared, int end, double value, const std::vector<double> &flux)
{
    shared.value[end] = value;
    shared.state[end] = EndState::ByMilp;
    if (!run.options->reference)
        publishIfHeld(run, shared, flux);
    if (shared.keepVectors)
        shared.vectors[end] = flux;
}

// One attempt: the solve, and a line saying how it went for the command line.
MilpAnswer solveOnce(const LooplessRun &run, LoopLawMilp &solver, const LawPart &part, int end, double known,
                     double atLeast, double atMost, double seconds, long long nodes, const char *attempt)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    std::vector<double> objective(run.capped.columns, 0.0);
    objective[j] = 1;
    auto start = std::chrono::steady_clock::now();
    MilpAnswer answer = solver.solve(objective, direction > 0 ? -1 : 1, j, atLeast, atMost, seconds, nodes);
    if (run.options->report != nullptr) {
        char line[300];
        std::snprintf(line, sizeof line,
                      "mixed-integer solve of reaction %d (%s), %zu binaries%s: %.2f s, known %.9g, answer %.9g (%s)",
                      j + 1, direction > 0 ? "max" : "min", part.positions.size(), attempt,
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), known,
                      answer.value,
                      answer.status == SolveStatus::Optimal      ? "optimal"
                      : answer.status == SolveStatus::Infeasible ? "none better"
                      : answer.outOfBudget                       ? "out of budget"
                                                                 : "failed");
        run.options->report(line);
    }
    return answer;
}

bool cancelled(const LooplessRun &run)
{
    return run.options->cancel != nullptr && *run.options->cancel;
}

// A solve that runs out of time is not given up: it is tried again with
// RETRY_TIME_FACTOR times the time (the same node limit) on a freshly
// built GLPK programme (no basis or tree left from the earlier solves,
// which has settled at once ends the reused programme did not in
// minutes). CBC is not a retry: on this formulation it has returned
// optima short of loop-free fluxes found. Neither runs past the run's
// time budget.
const double RETRY_TIME_FACTOR = 4;

// The tighter of two bounds on the end (direction 1 max, -1 min); NaN is
// no bound.
double tighter(double a, double b, int direction)
{
    if (std::isnan(a))
        return b;
    if (std::isnan(b))
        return a;
    return direction > 0 ? std::fmin(a, b) : std::fmax(a, b);
}

MilpAnswer solveReported(const LooplessRun &run, LawPart &part, int end, double known, double atLeast,
                         double atMost)
{
    MilpAnswer spent;
    spent.outOfBudget = true;
    double seconds = run.options->milpSecondsPerReaction, left = secondsLeft(run);
    long long nodes = run.options->milpNodes;
    if (left <= 0)
        return spent;
    MilpAnswer answer = solveOnce(run, *part.solver, part, end, known, atLeast, atMost, std::fmin(seconds, left),
                                  nodes, "");
    if (answer.status != SolveStatus::Failed || cancelled(run))
        return answer;
    left = secondsLeft(run);
    if (left <= 0)
        return answer;
    std::unique_ptr<LoopLawMilp> fresh = createLoopLawMilp(MilpSolver::Glpk, *part.model, run.options->cancel);
    MilpAnswer again = solveOnce(run, *fresh, part, end, known, atLeast, atMost,
                                 std::fmin(RETRY_TIME_FACTOR * seconds, left), nodes,
                                 ", again on a fresh GLPK programme with more time");
    if (again.outOfBudget && answer.outOfBudget)
        again.bound = tighter(again.bound, answer.bound, run.endDirections[end]);
    return again;
}

// How far past the best loop-free flux known a mixed-integer solve must
// go: the solvers' tolerance.
double beyondKnown(double known)
{
    return 1e-7 * std::fmax(1, std::fabs(known));
}

// An answer no further than twice that past the known flux beats nothing:
// the known flux is the end.
bool beatsNothing(const MilpAnswer &answer, double known, int direction)
{
    return answer.status == SolveStatus::Optimal && direction * (answer.value - known) <= 2 * beyondKnown(known);
}

// How the solves of an end went when they did not settle it.
enum class Unsettled { No, Infeasible, Failed, OverBudget };

// Keeps what a solve of the loop law on some loop reactions (a relaxation
// of the law on all) says of the end's furthest loop-free flux, and
// whether the solve ran out of budget.
Unsettled noteBound(SharedState &shared, int end, int direction, const MilpAnswer &answer)
{
    if (answer.status == SolveStatus::Optimal)
        shared.budgetBound[end] = tighter(shared.budgetBound[end], answer.value, direction);
    if (!answer.outOfBudget)
        return answer.status == SolveStatus::Infeasible ? Unsettled::Infeasible : Unsettled::Failed;
    shared.budgetBound[end] = tighter(shared.budgetBound[end], answer.bound, direction);
    return Unsettled::OverBudget;
}

// The loop law on the loop positions marked, grown by the cycles left.
Unsettled solveLazily(const LooplessRun &run, SharedState &shared, OrthantLp &orthant, CycleCheck &check, int end,
                      double known, double atLeast, double atMost)
{
    int j = run.endColumns[end], direction = run.endDirections[end], n = run.capped.columns;
    size_t p = run.net.loopReactions.size();
    std::vector<char> marked(p, 0);
    if (run.net.loopPosition[j] >= 0)
        marked[run.net.loopPosition[j]] = 1;
    std::vector<double> objective(n, 0.0), best(n), clean(n);
    objective[j] = 1;
    for (int round = 0; round < LAZY_ROUNDS && !cancelled(run); round++) {
        // Once the budget is spent, not even the programme is built.
        if (secondsLeft(run) <= 0)
            return Unsettled::OverBudget;
        LawPart part = buildPart(run, marked);
        MilpAnswer answer = solveReported(run, part, end, known, atLeast, atMost);
        // The relaxation bounds the end: an answer no further than the
        // solvers' tolerance past the known flux beats nothing.
        if (std::isfinite(known) && (answer.status == SolveStatus::Infeasible || beatsNothing(answer, known, direction))) {
            settledByKnown(run, shared, end, known);
            shared.state[end] = EndState::ByMilp;
            return Unsettled::No;
        }
        Unsettled outcome = noteBound(shared, end, direction, answer);
        if (answer.status != SolveStatus::Optimal)
            return outcome;
        std::vector<signed char> sides(p, 0);
        for (size_t b = 0; b < part.positions.size(); b++)
            sides[part.positions[b]] = answer.x[n + b] > 0.5 ? 1 : -1;
        double value;
        SolveStatus inPattern = orthant.optimiseInPattern(sides, objective, direction > 0 ? -1 : 1, best.data(), &value);
        if (inPattern != SolveStatus::Optimal)
            return inPattern == SolveStatus::Infeasible ? Unsettled::Infeasible : Unsettled::Failed;
        bool cleared = run.objectiveInLoops
                           ? orthant.removeCycles(best.data(), j, value, clean.data(), &sides) == SolveStatus::Optimal
                           : (check.cancelCycles(best.data(), j, clean.data()), true);
        std::vector<int> cycle = cleared ? check.cycleIn(clean.data()) : check.cycleIn(best.data());
        if (cleared && cycle.empty()) {
            if (std::isfinite(known) && (direction > 0 ? known > value : known < value)) {
                settledByKnown(run, shared, end, known);
                shared.state[end] = EndState::ByMilp;
            } else {
                finishEnd(run, shared, end, value, clean);
            }
            return Unsettled::No;
        }
        int added = 0;
        for (int t : cycle)
            if (!marked[t])
                marked[t] = 1, added++;
        if (added == 0)
            break;
    }
    return Unsettled::Failed;
}

// The programmes of one thread for one held row: every is the one with a
// binary on every loop reaction, built on first use (check modes).
struct MilpWorker {
    MilpWorker(const LooplessRun &run)
        : run(run), orthant(run.capped, run.net, run.rowLower, run.rowUpper), check(run.capped, run.net)
    {
    }
    const LooplessRun &run;
    LawPart every;
    OrthantLp orthant;
    CycleCheck check;
};

Unsettled solveMilpEnd(MilpWorker &worker, SharedState &shared, int end)
{
    const LooplessRun &run = worker.run;
    int j = run.endColumns[end], direction = run.endDirections[end];
    bool reference = run.options->reference;
    double known = reference ? -direction * INF : shared.known(j, direction, nullptr);
    bool everyBinary = reference || run.options->milpForEveryEnd;
    if (!everyBinary && settledByKnown(run, shared, end, shared.ordinaryBound[end]))
        return Unsettled::No;
    // Only a flux beyond the best loop-free one known is of interest.
    double atLeast = -INF, atMost = INF;
    if (std::isfinite(known))
        (direction > 0 ? atLeast : atMost) = known + direction * beyondKnown(known);
    // A known flux at the reaction's bound in the programmes (its ordinary
    // range, for a loop reaction) cannot be beaten.
    if (direction > 0 ? atLeast > run.ranged.upper[j] : atMost < run.ranged.lower[j]) {
        settledByKnown(run, shared, end, known);
        shared.state[end] = EndState::ByMilp;
        return Unsettled::No;
    }
    if (!everyBinary)
        return solveLazily(run, shared, worker.orthant, worker.check, end, known, atLeast, atMost);
    LawPart &every = worker.every;
    if (!every.solver)
        every = buildPart(run, std::vector<char>(run.net.loopReactions.size(), 1));
    MilpAnswer answer = solveReported(run, every, end, known, atLeast, atMost);
    if (std::isfinite(known) && (answer.status == SolveStatus::Infeasible || beatsNothing(answer, known, direction))) {
        settledByKnown(run, shared, end, known);
        shared.state[end] = EndState::ByMilp;
        return Unsettled::No;
    }
    if (answer.status == SolveStatus::Optimal) {
        finishEnd(run, shared, end, answer.value,
                  std::vector<double>(answer.x.begin(), answer.x.begin() + run.capped.columns));
        return Unsettled::No;
    }
    return noteBound(shared, end, direction, answer);
}

// One end of the second pass. With no loop-free flux known, programmes
// infeasible at the held value are so by rounding alone (the optimum's
// own vector is loop-free and meets it): the end is solved again on the
// stepped-back rows, smallest step first (or from the step pass one took
// for it), and marked with the step that settled it. workers holds the
// programmes of this thread, per held row, built on first use.
void settleMilpEnd(std::vector<std::unique_ptr<MilpWorker>> &workers, const LooplessRun &run, SharedState &shared,
                   int end)
{
    int j = run.endColumns[end];
    Unsettled outcome = Unsettled::Infeasible;
    for (int k = shared.steppedBack[end]; k <= (int)run.looser.size() && outcome == Unsettled::Infeasible; k++) {
        if (cancelled(run))
            break;
        if (!workers[k])
            workers[k] = std::make_unique<MilpWorker>(k == 0 ? run : *run.looser[k - 1]);
        shared.steppedBack[end] = (char)k;
        outcome = solveMilpEnd(*workers[k], shared, end);
    }
    if (outcome == Unsettled::No)
        return;
    shared.state[end] = EndState::Failed;
    if (cancelled(run))
        return;
    // Not a failure: the end is reported with its bounds.
    if (outcome == Unsettled::OverBudget) {
        shared.overBudget[end] = 1;
        return;
    }
    shared.fail(j, outcome == Unsettled::Infeasible
                       ? "no loop-free flux vector reaches the held objective, also with it stepped back by the "
                         "solvers' feasibility tolerance"
                       : "the mixed-integer programmes of the reaction did not settle it");
}

}  // namespace

void settleByMilp(const LooplessRun &run, SharedState &shared)
{
    std::vector<std::unique_ptr<MilpWorker>> workers(run.looser.size() + 1);
    const std::vector<int> &open = shared.milpEnds;
    // One end at a time: a few ends take most of the pass, and a chunk of
    // them left one thread working alone at the end of iAF1260's run.
    takeEnds(shared.nextEnd, (int)open.size(), 1, run.options->cancel,
             [&](int t) {
                 settleMilpEnd(workers, run, shared, open[t]);
                 noteEndSettled(run, open[t]);
             });
    for (const std::unique_ptr<MilpWorker> &worker : workers)
        if (worker)
            shared.lps += worker->orthant.lps() + worker->check.lps();
}

}  // namespace loopless
