// The threads of an analysis: workers that each hold their own solvers,
// and the calling thread, which waits for them while it reports progress
// and looks for a cancel (hosts such as Octave allow calls from that
// thread only).
#ifndef FVA_ANALYSES_ANALYSIS_THREADS_H
#define FVA_ANALYSES_ANALYSIS_THREADS_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "lp_solver.h"

namespace fvaanalyses {

struct WorkerCrew {
    // Set when the call is cancelled or a worker failed; workers read it
    // between solves and stop.
    std::atomic<bool> stop{false};
    int started = 0;
    bool cancelled = false;
};

// The first solve of an analysis, by worker 0, that the other workers
// wait for before they start from its basis.
struct FirstSolve {
    std::mutex mutex;
    std::condition_variable ready;
    bool known = false;
};

// Worker 0: fill in the first solve's results (under the lock) and wake the
// others; also when it failed, so that no worker waits for ever.
void announceFirstSolve(FirstSolve &first, const std::function<void()> &fill);

// Other workers: wait until the first solve is known (true) or the crew
// stops (false).
bool awaitFirstSolve(FirstSolve &first, const WorkerCrew &crew);

// A worker's own solver holding model. Worker 0 also runs firstSolve on it
// and announces the first solve (also when it throws, which stops the
// crew); the others wait for that. Null when the crew stopped first.
std::unique_ptr<fvaengine::LpSolver> startWorker(WorkerCrew &crew, FirstSolve &first, int worker,
                                                 const fvaengine::LpModel &model, fvaengine::SolverKind kind,
                                                 const char *routine,
                                                 const std::function<void(fvaengine::LpSolver &)> &firstSolve);

// The number of worker threads for a request (0: every core the process
// may use) and this many pieces of work; at least 1.
int threadsFor(int requested, long long work);

// Run work(worker) on `threads` threads. Each worker frees its thread's
// solver environment when it ends. While they run, poll is called on the
// calling thread about every `seconds` and once after they end; poll
// returning false, or *cancel set, stops the workers (crew.cancelled).
// An exception in a worker stops the others and is thrown here as
// std::runtime_error, after every worker has ended.
void runWorkers(WorkerCrew &crew, int threads, const std::function<void(int worker)> &work,
                const std::function<bool()> &poll, double seconds, const std::atomic<bool> *cancel);

}  // namespace fvaanalyses

#endif
