/*
 * Settles reaction ends with linear programmes and runs worker threads over the ends. Each worker
 * builds its own programme and cycle tools, draws ends in chunks from one shared counter, and
 * shares its findings through SharedState. An end is first checked against the loop-free fluxes
 * already known, then solved; if the solution's cycles can be taken off, the cleared vector is
 * published, where it may settle ends of other reactions too. What stays NeedsMilp is left for the
 * mixed-integer pass, which draws its ends through the same helpers.
 */
#include "loopless_run.h"

#include "cycle_check.h"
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
    // The slack is relative above 1 and absolute below: a maximum of 1000 is reached from
    // 999.9999, one of 0.5 from 0.4999999. A NaN bound compares false, so it settles nothing.
    double slack = 1e-7 * std::fmax(1, std::fabs(bound));
    return direction > 0 ? known >= bound - slack : known <= bound + slack;
}

}  // namespace

bool settledByKnown(const LooplessRun &run, SharedState &shared, int end, double bound)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    std::vector<double> vector;
    // Value and vector are read under one lock, so they belong together; the copy is made only
    // when vectors are kept.
    double known = shared.known(j, direction, shared.keepVectors ? &vector : nullptr);
    if (!reaches(known, bound, direction))
        return false;
    // The bound is stored, not the known flux, which may differ from it by the slack. No lock is
    // needed, since an end is handed to one thread only.
    shared.value[end] = bound;
    shared.state[end] = EndState::ByInspection;
    if (shared.keepVectors)
        shared.vectors[end] = vector;
    return true;
}

namespace {

void settleEnd(const LooplessRun &run, SharedState &shared, LoopLp &fva, OrthantLp &orthant,
               CycleCheck &check, int end)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    double bound = direction > 0 ? run.capped.upper[j] : run.capped.lower[j];
    bool shortcuts = !run.options->reference && !run.options->milpForEveryEnd;
    if (shortcuts && settledByKnown(run, shared, end, bound)) {
        // A loop-free flux at the model's own bound shows that the ordinary bound lies there too,
        // so no programme is solved.
        shared.ordinaryBound[end] = bound;
        return;
    }
    fva.setObjectiveCoefficient(j, 1);
    fva.setObjectiveSense(direction > 0 ? -1 : 1);
    SolveStatus status = fva.solveWarm();
    shared.lps++;
    // Read before the objective changes back: a solver may recompute them.
    double ordinary = fva.objectiveValue();
    std::vector<double> flux(run.capped.columns), cycleFree(run.capped.columns);
    fva.readPrimal(flux.data());
    // The programme must go back to a zero objective before any return, or this reaction would
    // weigh in the thread's next end.
    fva.setObjectiveCoefficient(j, 0);
    if (status != SolveStatus::Optimal) {
        shared.state[end] = EndState::Failed;
        shared.fail(j, "the linear programme of the reaction was not solved");
        return;
    }
    shared.ordinaryBound[end] = ordinary;
    // Set before the attempts below, so that each early return leaves the end to the second pass.
    shared.state[end] = EndState::NeedsMilp;
    if (run.options->reference || (shortcuts && settledByKnown(run, shared, end, ordinary)))
        return;
    // Often the ordinary solution holds no cycle at all; else its cycles
    // are taken off (loop reactions alone), else removed over the whole
    // model (the other fluxes may move too).
    if (!check.hasCycle(flux.data()))
        cycleFree = flux;
    else if (!run.objectiveInLoops && check.cancelCycles(flux.data(), j, cycleFree.data()))
        ;
    else if (orthant.removeCycles(flux.data(), j, ordinary, cycleFree.data()) != SolveStatus::Optimal ||
             check.hasCycle(cycleFree.data()))
        return;
    shared.publish(cycleFree);
    // Only milpForEveryEnd stops here: its vector is published as a start for the later solve, but
    // the end stays NeedsMilp.
    if (!shortcuts)
        return;
    shared.value[end] = ordinary;
    shared.state[end] = EndState::ByCycleRemoval;
    if (shared.keepVectors)
        shared.vectors[end] = cycleFree;
}

}  // namespace

void noteEndSettled(const LooplessRun &run, int end)
{
    // A column listed three times is solved once but counts three, so done can reach a total taken
    // over list positions.
    if (run.options->progress != nullptr)
        run.options->progress->done += run.endListings[end];
}

void takeEnds(std::atomic<int> &next, int ends, const std::atomic<bool> *cancel,
              const std::function<void(int)> &step)
{
    while (cancel == nullptr || !*cancel) {
        // With 20 ends the threads draw 0, 8 and 16, the last chunk stopping at 19; the next draw
        // gives 24 and ends its thread.
        int first = next.fetch_add(CHUNK);
        if (first >= ends)
            return;
        for (int end = first; end < std::min(ends, first + CHUNK); end++)
            step(end);
    }
}

std::unique_ptr<LoopLp> heldModelLp(const LooplessRun &run)
{
    std::unique_ptr<LoopLp> lp = createLoopLp(run.net.solver);
    LpModel plain = run.capped;
    plain.objective.assign(plain.columns, 0.0);
    std::string refusal = lp->load(plain);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    std::vector<double> values;
    // Read from run.capped, because the objective in plain has just been zeroed.
    std::vector<int> columns = objectiveColumns(run.capped, values);
    lp->addRow(columns, values, run.rowLower, run.rowUpper);
    // Leaves a basis for the warm solves of the ends to start from.
    lp->solveCold();
    return lp;
}

void settleByLinearProgrammes(const LooplessRun &run, SharedState &shared)
{
    std::unique_ptr<LoopLp> fva = heldModelLp(run);
    {
        OrthantLp orthant(run.capped, run.net, run.rowLower, run.rowUpper);
        CycleCheck check(run.capped, run.net);
        int ends = (int)run.endColumns.size();
        takeEnds(shared.nextEnd, ends, run.options->cancel,
                 [&](int end) {
                     settleEnd(run, shared, *fva, orthant, check, end);
                     if (shared.state[end] != EndState::NeedsMilp)
                         noteEndSettled(run, end);
                 });
        shared.lps += orthant.lps() + check.lps();
    }
    fva.reset();
}

void runOnThreads(int threads, SharedState &shared, void (*body)(const LooplessRun &, SharedState &),
                  const LooplessRun &run)
{
    // The previous pass leaves the counter past its last end.
    shared.nextEnd = 0;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&]() {
            // An exception leaving a thread's function would end the whole process.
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
