// A rank other than 0: asks rank 0 for chunks, solves each with the
// engine's threads, and sends the result back, until rank 0 says stop.
#ifndef QUARVEL_WORKER_RANK_H
#define QUARVEL_WORKER_RANK_H

#include "run_options.h"

namespace quarvel {

// Returns the process's exit status.
int runWorkerRank(const RunOptions &options);

// The poll interval of a rank that waits for a message: short against a
// chunk's seconds, long enough that waiting costs no core.
void pauseBetweenPolls();

}  // namespace quarvel

#endif
