#include "loopless_run.h"

#include "cycle_check.h"
#include "loop_law_milp.h"
#include "orthant_lp.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

namespace loopless {

namespace {

const int CHUNK = 8;   // ends handed to a thread at a time

// Two values the same for the purpose of settling an end.
bool reaches(double known, double bound, int direction)
{
    double slack = 1e-7 * std::fmax(1, std::fabs(bound));
    return direction > 0 ? known >= bound - slack : known <= bound + slack;
}

bool settledByKnown(const LooplessRun &run, SharedState &shared, int end, double bound)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    std::vector<double> vector;
    double known = shared.known(j, direction, shared.keepVectors ? &vector : nullptr);
    if (!reaches(known, bound, direction))
        return false;
    shared.value[end] = bound;
    shared.state[end] = EndState::ByInspection;
    if (shared.keepVectors)
        shared.vectors[end] = vector;
    return true;
}

void settleEnd(const LooplessRun &run, SharedState &shared, LoopLp &fva, OrthantLp &orthant,
               CycleCheck &check, int end)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    double bound = direction > 0 ? run.capped.upper[j] : run.capped.lower[j];
    if (!run.options->reference && settledByKnown(run, shared, end, bound))
        return;
    fva.setObjectiveCoefficient(j, 1);
    fva.setObjectiveSense(direction > 0 ? -1 : 1);
    SolveStatus status = fva.solveWarm();
    shared.lps++;
    fva.setObjectiveCoefficient(j, 0);
    if (status != SolveStatus::Optimal) {
        shared.state[end] = EndState::Failed;
        shared.fail(j, "the linear programme of the reaction was not solved");
        return;
    }
    double ordinary = fva.objectiveValue();
    shared.ordinaryBound[end] = ordinary;
    shared.state[end] = EndState::NeedsMilp;
    if (run.options->reference || settledByKnown(run, shared, end, ordinary))
        return;
    std::vector<double> flux(run.capped.columns), cycleFree(run.capped.columns);
    fva.readPrimal(flux.data());
    if (orthant.removeCycles(flux.data(), j, ordinary, cycleFree.data()) != SolveStatus::Optimal ||
        check.hasCycle(cycleFree.data()))
        return;
    shared.value[end] = ordinary;
    shared.state[end] = EndState::ByCycleRemoval;
    shared.publish(cycleFree);
    if (shared.keepVectors)
        shared.vectors[end] = cycleFree;
}

// The end's answer from a mixed-integer solution: the best flux in its
// sign pattern (exact, and loop-free by the pattern's potentials).
void takeMilpAnswer(const LooplessRun &run, SharedState &shared, OrthantLp &orthant, CycleCheck &check,
                    int end, const MilpAnswer &answer, double known)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    int n = run.capped.columns;
    std::vector<double> flux(answer.x.begin(), answer.x.begin() + n);
    double value = answer.value;
    if (!run.options->reference) {
        std::vector<char> forward(run.net.loopReactions.size());
        for (size_t t = 0; t < forward.size(); t++)
            forward[t] = answer.x[n + t] > 0.5;
        std::vector<double> objective(n, 0.0), polished(n);
        objective[j] = 1;
        double exact;
        if (orthant.optimiseInPattern(forward, objective, direction > 0 ? -1 : 1, polished.data(), &exact) ==
                SolveStatus::Optimal &&
            !check.hasCycle(polished.data())) {
            flux = polished;
            value = exact;
        }
        if (std::isfinite(known) && (direction > 0 ? known > value : known < value)) {
            settledByKnown(run, shared, end, known);
            shared.state[end] = EndState::ByMilp;
            return;
        }
        shared.publish(flux);
    }
    shared.value[end] = value;
    shared.state[end] = EndState::ByMilp;
    if (shared.keepVectors)
        shared.vectors[end] = flux;
}

void solveMilpEnd(const LooplessRun &run, SharedState &shared, LoopLawMilp &milp, OrthantLp &orthant,
                  CycleCheck &check, int end)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    double ordinary = shared.ordinaryBound[end];
    const double inf = std::numeric_limits<double>::infinity();
    double known = run.options->reference ? direction * -inf : shared.known(j, direction, nullptr);
    if (!run.options->reference && settledByKnown(run, shared, end, ordinary))
        return;
    // Only a flux beyond the best loop-free one known is of interest.
    double atLeast = -inf, atMost = inf;
    if (std::isfinite(known)) {
        double step = 1e-7 * std::fmax(1, std::fabs(known));
        (direction > 0 ? atLeast : atMost) = known + direction * step;
    }
    std::vector<double> objective(run.capped.columns, 0.0);
    objective[j] = 1;
    MilpAnswer answer = milp.solve(objective, direction > 0 ? -1 : 1, j, atLeast, atMost,
                                   run.options->milpSecondsPerReaction);
    if (answer.status == SolveStatus::Optimal) {
        takeMilpAnswer(run, shared, orthant, check, end, answer, known);
    } else if (answer.status == SolveStatus::Infeasible && std::isfinite(known)) {
        settledByKnown(run, shared, end, known);
        shared.state[end] = EndState::ByMilp;
    } else {
        shared.state[end] = EndState::Failed;
        shared.fail(j, answer.status == SolveStatus::Infeasible
                           ? "no loop-free flux vector reaches the held objective"
                           : "the mixed-integer programme of the reaction was not solved in time");
    }
}

template <typename Step>
void takeEnds(std::atomic<int> &next, int ends, Step step)
{
    for (;;) {
        int first = next.fetch_add(CHUNK);
        if (first >= ends)
            return;
        for (int end = first; end < std::min(ends, first + CHUNK); end++)
            step(end);
    }
}

}  // namespace

void settleByLinearProgrammes(const LooplessRun &run, SharedState &shared)
{
    std::unique_ptr<LoopLp> fva = createLoopLp(run.net.solver);
    LpModel plain = run.capped;
    plain.objective.assign(plain.columns, 0.0);
    std::string refusal = fva->load(plain);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    std::vector<double> values;
    std::vector<int> columns = objectiveColumns(run.capped, values);
    fva->addRow(columns, values, run.rowLower, run.rowUpper);
    fva->solveCold();
    {
        OrthantLp orthant(run.capped, run.net, run.rowLower, run.rowUpper);
        CycleCheck check(run.capped, run.net);
        int ends = (int)run.endColumns.size();
        takeEnds(shared.nextEnd, ends,
                 [&](int end) { settleEnd(run, shared, *fva, orthant, check, end); });
        shared.lps += orthant.lps() + check.lps();
    }
    fva.reset();
}

void settleByMilp(const LooplessRun &run, SharedState &shared)
{
    const std::vector<int> &open = shared.milpEnds;
    MilpModel model = buildLoopLawMilp(run.capped, run.net.loopReactions, run.rowLower, run.rowUpper,
                                       run.options->potentialBound);
    std::unique_ptr<LoopLawMilp> milp = createLoopLawMilp(run.options->milp, model);
    OrthantLp orthant(run.capped, run.net, run.rowLower, run.rowUpper);
    CycleCheck check(run.capped, run.net);
    takeEnds(shared.nextEnd, (int)open.size(),
             [&](int t) { solveMilpEnd(run, shared, *milp, orthant, check, open[t]); });
    shared.lps += orthant.lps() + check.lps();
}

void runOnThreads(int threads, SharedState &shared, void (*body)(const LooplessRun &, SharedState &),
                  const LooplessRun &run)
{
    shared.nextEnd = 0;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&]() {
            try {
                body(run, shared);
            } catch (const std::exception &error) {
                shared.fail(-1, error.what());
            }
            endLoopLpThread();
        });
    for (std::thread &thread : pool)
        thread.join();
}

}  // namespace loopless
