/*
 * Settles the ends of a run by linear programmes, an end being the largest or smallest flux of one
 * reaction under the held objective row. settleByLinearProgrammes is written as a body for
 * runOnThreads: each thread builds solver objects of its own and claims chunks of ends through
 * takeEnds. settleEnd tries the cheapest means first: a loop-free flux already known, then the
 * ordinary optimum, then that optimum with its cycles removed. The threads meet in SharedState,
 * where a vector found for one end may settle another; an end that none of this settles stays
 * NeedsMilp.
 */
#include "loopless_run.h"

#include "cycle_check.h"
#include "orthant_lp.h"
#include "thread_team.h"

#include <cmath>
#include <new>
#include <limits>
#include <stdexcept>
#include <thread>

namespace loopless {

namespace {

const int CHUNK = 8;   // ends handed to a thread at a time

// Two values the same for the purpose of settling an end.
bool reaches(double known, double bound, int direction)
{
    // Relative for large bounds, absolute below 1: a bound of 1000 gives a slack of 1e-4, so a
    // known maximum of 999.99995 reaches it, while a bound of 0 gives 1e-7.
    double slack = 1e-7 * std::fmax(1, std::fabs(bound));
    return direction > 0 ? known >= bound - slack : known <= bound + slack;
}

}  // namespace

bool meetsHeldRow(const LooplessRun &run, const std::vector<double> &flux)
{
    long double value = 0;
    for (int j = 0; j < run.capped.columns; j++)
        value += (long double)run.capped.objective[j] * flux[j];
    // Only the side of the row that holds the objective up is tested: the lower one when
    // maximising (sense -1), the upper one when minimising.
    double held = run.capped.objectiveSense == -1 ? run.rowLower : run.rowUpper;
    double slack = HELD_ROW_SLACK * std::fmax(1, std::fabs(held));
    return run.capped.objectiveSense == -1 ? value >= held - slack : value <= held + slack;
}

void publishIfHeld(const LooplessRun &run, SharedState &shared, const std::vector<double> &flux)
{
    if (run.step == 0 && meetsHeldRow(run, flux))
        shared.publish(flux);
}

bool settledByKnown(const LooplessRun &run, SharedState &shared, int end, double bound)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    std::vector<double> vector;
    // Before anything is published this is an infinity on the wrong side of the bound, so a finite
    // bound is not reached and vector stays empty.
    double known = shared.known(j, direction, shared.keepVectors ? &vector : nullptr);
    if (!reaches(known, bound, direction))
        return false;
    // The bound itself is stored, not the known flux, so a kept vector may differ from the value
    // by the slack of reaches.
    shared.value[end] = bound;
    shared.state[end] = EndState::ByInspection;
    if (shared.keepVectors)
        shared.vectors[end] = vector;
    return true;
}

namespace {

// false: the end's programme is infeasible on a stepped-back run (the
// caller goes on to the next step).
bool settleEnd(const LooplessRun &run, SharedState &shared, LoopLp &fva, OrthantLp &orthant,
               CycleCheck &check, int end)
{
    int j = run.endColumns[end], direction = run.endDirections[end];
    // The first try needs no solve: no flux can pass the column's own bound, so a known loop-free
    // flux that reaches it is already the optimum.
    double bound = direction > 0 ? run.capped.upper[j] : run.capped.lower[j];
    bool shortcuts = !run.options->reference && !run.options->milpForEveryEnd;
    if (shortcuts && settledByKnown(run, shared, end, bound)) {
        shared.ordinaryBound[end] = bound;
        return true;
    }
    // The programme is shared by all ends this thread takes and has a zero objective between them.
    // The coefficient set here goes back to 0 before any return below, or it would leak into the
    // next end's objective.
    fva.setObjectiveCoefficient(j, 1);
    fva.setObjectiveSense(direction > 0 ? -1 : 1);
    SolveStatus status = fva.solveWarm();
    shared.lps++;
    // Read before the objective changes back: a solver may recompute them.
    double ordinary = fva.objectiveValue();
    std::vector<double> flux(run.capped.columns), cycleFree(run.capped.columns);
    fva.readPrimal(flux.data());
    fva.setObjectiveCoefficient(j, 0);
    // On a stepped-back run false sends settleSteppedBack on to its next, looser run. This test
    // comes before the call below, so stepping back never nests.
    if (status == SolveStatus::Infeasible && run.step > 0)
        return false;
    // Feasible at the optimum, the held row admits this reaction's
    // programme too: it is infeasible by rounding alone.
    if (status == SolveStatus::Infeasible && settleSteppedBack(run, shared, end))
        return true;
    if (status != SolveStatus::Optimal) {
        shared.state[end] = EndState::Failed;
        shared.fail(j, status == SolveStatus::Infeasible
                           ? "the linear programme of the reaction is infeasible, also with the held objective "
                             "stepped back by the solvers' feasibility tolerance"
                           : "the linear programme of the reaction was not solved");
        return true;
    }
    shared.ordinaryBound[end] = ordinary;
    // Set before the cycle removal, so that each plain return below, a cancelled one included,
    // leaves the end to the mixed-integer pass with its ordinary bound recorded.
    shared.state[end] = EndState::NeedsMilp;
    if (run.options->reference || (shortcuts && settledByKnown(run, shared, end, ordinary)))
        return true;
    // Often the ordinary solution holds no cycle at all; else its cycles
    // are taken off (loop reactions alone), else removed over the whole
    // model (the other fluxes may move too). Each step of an end can take
    // a quarter of a second on Recon3D: a cancelled run stops between them.
    auto cancelled = [&]() { return run.options->cancel != nullptr && *run.options->cancel; };
    if (cancelled())
        return true;
    if (!check.hasCycle(flux.data()))
        cycleFree = flux;
    else if (!run.objectiveInLoops && check.cancelCycles(flux.data(), j, cycleFree.data()))
        ;
    else if (cancelled() || orthant.removeCycles(flux.data(), j, ordinary, cycleFree.data()) != SolveStatus::Optimal ||
             check.hasCycle(cycleFree.data()))
        return true;
    // Published even when shortcuts are off and the end itself stays NeedsMilp: the vector is
    // loop-free and can still serve as a known flux.
    publishIfHeld(run, shared, cycleFree);
    if (!shortcuts)
        return true;
    shared.value[end] = ordinary;
    shared.state[end] = EndState::ByCycleRemoval;
    if (shared.keepVectors)
        shared.vectors[end] = cycleFree;
    return true;
}

}  // namespace

bool settleSteppedBack(const LooplessRun &run, SharedState &shared, int end)
{
    for (size_t k = 0; k < run.looser.size(); k++) {
        const LooplessRun &stepped = *run.looser[k];
        // Written before the attempt, since settleEnd may finish the end at once: settling at the
        // second step, 1e-8, leaves 2 here. It returns to 0 if no step works.
        shared.steppedBack[end] = (char)(k + 1);
        std::unique_ptr<LoopLp> fva = heldModelLp(stepped);
        OrthantLp orthant(stepped.capped, stepped.net, stepped.rowLower, stepped.rowUpper);
        CycleCheck check(stepped.capped, stepped.net);
        bool settled = settleEnd(stepped, shared, *fva, orthant, check, end);
        shared.lps += orthant.lps() + check.lps();
        if (settled)
            return true;
    }
    shared.steppedBack[end] = 0;
    return false;
}

void stepBackHeldRow(LooplessRun &run, double step)
{
    bool maximise = run.capped.objectiveSense == -1;
    // With a held maximum of 50 and a step of 1e-8 the row moves by 5e-7, to 49.9999995. For a
    // held value of size below 1 the step is taken as absolute.
    double by = step * std::fmax(1, std::fabs(maximise ? run.rowLower : run.rowUpper));
    if (maximise)
        run.rowLower -= by;
    else
        run.rowUpper += by;
    run.looser.clear();
    run.step = step;
}

double secondsLeft(const LooplessRun &run)
{
    double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
    return std::fmax(0, run.options->runSeconds - spent);
}

void noteEndSettled(const LooplessRun &run, int end)
{
    // A reaction listed three times adds three for this end, so done counts listings rather than
    // distinct ends.
    if (run.options->progress != nullptr)
        run.options->progress->done += run.endListings[end];
}

void takeEnds(std::atomic<int> &next, int ends, int chunk, const std::atomic<bool> *cancel,
              const std::function<void(int)> &step)
{
    while (cancel == nullptr || !*cancel) {
        // The atomic add gives each caller a range of its own. With 20 ends and chunks of 8 the
        // claims start at 0, 8 and 16, the last cut to 16 to 19; the next caller gets 24 and
        // leaves.
        int first = next.fetch_add(chunk);
        if (first >= ends)
            return;
        // Each end of a chunk looks at cancel: on Recon3D eight take most
        // of a second.
        for (int end = first; end < std::min(ends, first + chunk) && (cancel == nullptr || !*cancel); end++)
            step(end);
    }
}

std::unique_ptr<LoopLp> heldModelLp(const LooplessRun &run)
{
    std::unique_ptr<LoopLp> lp = createLoopLp(run.net.solver);
    LpModel plain = run.capped;
    // Only the copy loses its objective. The held row below takes its coefficients from
    // run.capped, which still has them.
    plain.objective.assign(plain.columns, 0.0);
    std::string refusal = lp->load(plain);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    std::vector<double> values;
    std::vector<int> columns = objectiveColumns(run.capped, values);
    lp->addRow(columns, values, run.rowLower, run.rowUpper);
    // This first solve gives the solveWarm calls of settleEnd a basis to start from.
    lp->solveCold();
    return lp;
}

void settleByLinearProgrammes(const LooplessRun &run, SharedState &shared)
{
    std::unique_ptr<LoopLp> fva = heldModelLp(run);
    {
        // The inner block frees these two, and the reset below frees fva, before the body returns
        // and runOnThreads calls endLoopLpThread; no programme may outlive its thread's solver
        // environment.
        OrthantLp orthant(run.capped, run.net, run.rowLower, run.rowUpper);
        CycleCheck check(run.capped, run.net);
        int ends = (int)run.endColumns.size();
        takeEnds(shared.nextEnd, ends, CHUNK, run.options->cancel,
                 [&](int end) {
                     settleEnd(run, shared, *fva, orthant, check, end);
                     // An end left for the mixed-integer pass is not finished yet, so it is not
                     // counted here.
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
    // Each pass hands out its ends from 0 again, so the counter must be reset before any thread
    // starts.
    shared.nextEnd = 0;
    runOnTeam(threads, [&]() {
        try {
            body(run, shared);
        } catch (const std::bad_alloc &) {
            shared.runOutOfMemory();
        } catch (const std::exception &error) {
            shared.fail(-1, error.what());
        }
        endLoopLpThread();
    });
}

}  // namespace loopless
