// One loopless run after its checks: the capped model, the loop network,
// the held row, the reaction ends, and the two passes over the ends.
#ifndef LOOPLESS_RUN_H
#define LOOPLESS_RUN_H

#include "loop_lp.h"
#include "loopless_state.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace loopless {

struct LooplessRun {
    const Options *options = nullptr;
    double cap = 0;
    LpModel capped;              // infinite bounds replaced by the cap
    LpModel ranged;              // capped, each loop reaction in its ordinary range: the MILPs' model
    LoopNetwork net;
    double rowLower = 0, rowUpper = 0;   // the held objective row
    std::vector<int> endColumns;         // per end: its column
    std::vector<int> endDirections;      // per end: 1 max, -1 min
    std::vector<int> endListings;        // per end: times its column is listed
    int threads = 1;
    bool objectiveInLoops = false;   // the objective runs through a loop reaction
    // The same run with its held row stepped back, by each of STEPS in
    // turn, for the ends whose programmes are infeasible at the held value
    // by rounding alone; empty in those runs, whose step is set.
    std::vector<const LooplessRun *> looser;
    double step = 0;
    // When the run began: its time budget counts from here.
    std::chrono::steady_clock::time_point started;
};

// Seconds left of the run's time budget (0 once spent).
double secondsLeft(const LooplessRun &run);

// How far the held row of an end is stepped back, relative to
// max(1, |held value|), when its programme is infeasible at the held value
// itself: the smallest that the end's programme meets, up to the solvers'
// feasibility tolerance (GLPK's and CLP's primal tolerance, 1e-7). The
// optimum of a floating-point solve lies above the exact one by a few
// 1e-10 on published models.
const double STEPS[] = {1e-9, 1e-8, 1e-7};
const int STEP_COUNT = 3;

// run with its held row stepped back by step (relative).
void stepBackHeldRow(LooplessRun &run, double step);

// How far below the held row (relative to max(1, |held value|)) a vector
// may lie to settle other ends than its own. Far inside the solvers'
// tolerance: at 100 % a vector that misses the optimum by 1e-8 reaches
// fluxes whole units away on published models.
const double HELD_ROW_SLACK = 1e-9;

// Whether flux meets the held row of run to within HELD_ROW_SLACK.
bool meetsHeldRow(const LooplessRun &run, const std::vector<double> &flux);

// Takes flux in as known to settle other ends when it meets the held row
// (not under a stepped-back row, which may leave the held one).
void publishIfHeld(const LooplessRun &run, SharedState &shared, const std::vector<double> &flux);

// Settles the end at bound when a loop-free vector seen reaches it.
bool settledByKnown(const LooplessRun &run, SharedState &shared, int end, double bound);

// Settles the end by pass one's means on the stepped-back runs, smallest
// step first, each on programmes of its own, and marks the step it took.
// false: the end's programme is infeasible on each.
bool settleSteppedBack(const LooplessRun &run, SharedState &shared, int end);

// Counts the end as settled in the run's progress.
void noteEndSettled(const LooplessRun &run, int end);

// Hands out the ends 0 .. ends-1 from next, chunk at a time, to step,
// until they are all out or cancel is set.
void takeEnds(std::atomic<int> &next, int ends, int chunk, const std::atomic<bool> *cancel,
              const std::function<void(int)> &step);

// The capped model with no objective and the held row, solved once: the
// programme of each ordinary bound.
std::unique_ptr<LoopLp> heldModelLp(const LooplessRun &run);

// Pass one, by linear programmes: the ordinary bound of each end, settled
// when a loop-free vector is known to reach it or when the cycles of its
// attaining vector can be removed keeping its flux.
void settleByLinearProgrammes(const LooplessRun &run, SharedState &shared);

// Pass two: the ends left, each by one mixed-integer solve that must beat
// the best loop-free flux known, its answer made exact in its sign pattern.
void settleByMilp(const LooplessRun &run, SharedState &shared);

// The capped model with each loop reaction's bounds narrowed to its
// ordinary range under the held row: those the first pass found for the
// listed reactions, the rest solved here on threads threads.
LpModel loopReactionsInRange(const LooplessRun &run, SharedState &shared, const std::vector<int> &endOfColumn,
                             int threads);

// Runs body(worker) on the run's threads, each thread ending its solver
// environment; an exception in one is recorded as a failure.
void runOnThreads(int threads, SharedState &shared, void (*body)(const LooplessRun &, SharedState &),
                  const LooplessRun &run);

}  // namespace loopless

#endif
