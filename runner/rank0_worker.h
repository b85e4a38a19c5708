// Rank 0's own worker: a thread beside the coordinator that solves one
// chunk at a time, handed over and taken back through its lists.
#ifndef QUARVEL_RANK0_WORKER_H
#define QUARVEL_RANK0_WORKER_H

#include "chunk_result.h"
#include "run_options.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quarvel {
namespace coordination {

struct LocalWorker {
    std::mutex lock;
    std::condition_variable wake;
    bool haveWork = false;
    bool haveResult = false;
    bool stop = false;
    Assignment work;
    ChunkResult result;
    ChunkResult ahead;             // the probe beside work, if it had one
    // Bounds its chunk found, for the coordinator; bounds the other ranks'
    // chunks found, for it; likewise the ends traded with a helper.
    std::vector<BoundsNote> found, learned;
    std::vector<EndsNote> foundEnds, learnedEnds;
    std::thread thread;
};

// Trades bounds with the other ranks' chunks, and alone with the model's
// later chunks, which start from the bounds its earlier ones reached.
void localWorkerLoop(const RunOptions &options, LocalWorker &worker);

}  // namespace coordination
}  // namespace quarvel

#endif
