// Rank 0: shares the chunks out to the worker ranks and to its own worker
// thread as they free up, keeps every finished chunk in the checkpoint,
// and writes each model's files once its last chunk is in.
#ifndef QUARVEL_COORDINATOR_H
#define QUARVEL_COORDINATOR_H

#include "run_options.h"

namespace quarvel {

// workerRanks: the ranks 1 .. workerRanks that ask for work. Returns the
// process's exit status (0 every model written, 1 a model failed, 2 the
// folder holds results of other settings, 3 the run was stopped by a
// signal).
int runCoordinator(const RunOptions &options, int workerRanks);

}  // namespace quarvel

#endif
