// One loopless run after its checks: the capped model, the loop network,
// the held row, the reaction ends, and the two passes over the ends.
#ifndef LOOPLESS_RUN_H
#define LOOPLESS_RUN_H

#include "loopless_state.h"

#include <vector>

namespace loopless {

struct LooplessRun {
    const Options *options = nullptr;
    double cap = 0;
    LpModel capped;              // infinite bounds replaced by the cap
    LoopNetwork net;
    double rowLower = 0, rowUpper = 0;   // the held objective row
    std::vector<int> endColumns;         // per end: its column
    std::vector<int> endDirections;      // per end: 1 max, -1 min
    int threads = 1;
};

// Pass one, by linear programmes: the ordinary bound of each end, settled
// when a loop-free vector is known to reach it or when the cycles of its
// attaining vector can be removed keeping its flux.
void settleByLinearProgrammes(const LooplessRun &run, SharedState &shared);

// Pass two: the ends left, each by one mixed-integer solve that must beat
// the best loop-free flux known, its answer made exact in its sign pattern.
void settleByMilp(const LooplessRun &run, SharedState &shared);

// Runs body(worker) on the run's threads, each thread ending its solver
// environment; an exception in one is recorded as a failure.
void runOnThreads(int threads, SharedState &shared, void (*body)(const LooplessRun &, SharedState &),
                  const LooplessRun &run);

}  // namespace loopless

#endif
