/*
 * Runs one work function on several threads while the calling thread polls. runWorkers starts each
 * thread in runOneWorker and shares a CrewState with them, whose mutex guards the count of running
 * workers and the first error. Within the work function, startWorker hands a thread its solver and
 * holds it until worker 0 has announced the first solve. Failures and cancels travel through
 * crew.stop, which the work function has to read itself.
 */
#include "analysis_threads.h"

#include "fva_engine.h"
#include "lp_solver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace fvaanalyses {

namespace {

struct CrewState {
    std::mutex mutex;
    std::condition_variable finished;
    int running = 0;
    std::string error;
};

// The solver thread is ended only after work has returned or thrown, when the solvers in its local
// variables are already destroyed.
void runOneWorker(WorkerCrew &crew, CrewState &state, const std::function<void(int)> &work, int worker)
{
    std::string error;
    try {
        work(worker);
    } catch (const std::bad_alloc &) {
        error = "out of memory in a worker thread";
    } catch (const std::exception &failure) {
        error = failure.what();
    }
    fvaengine::endSolverThread();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!error.empty()) {
        if (state.error.empty())
            state.error = error;
        crew.stop = true;
    }
    state.running--;
    state.finished.notify_all();
}

}  // namespace

// known is set even without fill, so a waiter learns that the first solve is over, not that it
// succeeded, and has to look at the results.
void announceFirstSolve(FirstSolve &first, const std::function<void()> &fill)
{
    std::lock_guard<std::mutex> lock(first.mutex);
    if (fill)
        fill();
    first.known = true;
    first.ready.notify_all();
}

bool awaitFirstSolve(FirstSolve &first, const WorkerCrew &crew)
{
    std::unique_lock<std::mutex> lock(first.mutex);
    // A cancel sets stop without a word to this thread: look now and then.
    while (!first.known && !crew.stop.load())
        first.ready.wait_for(lock, std::chrono::milliseconds(20));
    return first.known;
}

std::unique_ptr<fvaengine::LpSolver> startWorker(WorkerCrew &crew, FirstSolve &first, int worker,
                                                 const fvaengine::LpModel &model, fvaengine::SolverKind kind,
                                                 const char *routine,
                                                 const std::function<void(fvaengine::LpSolver &)> &firstSolve)
{
    std::unique_ptr<fvaengine::LpSolver> solver;
    try {
        solver = fvaengine::createSolver(kind);
        std::string refused = solver->load(model);
        if (!refused.empty())
            throw std::runtime_error(std::string(routine) + ": the solver refused the model: " + refused);
        // firstSolve has to call announceFirstSolve itself, or worker 0 would wait below for its
        // own announcement.
        if (worker == 0)
            firstSolve(*solver);
    } catch (...) {
        if (worker == 0) {
            // Set before the others wake, so that they find the stop at their next look.
            crew.stop = true;
            announceFirstSolve(first, nullptr);
        }
        throw;
    }
    if (!awaitFirstSolve(first, crew))
        solver.reset();
    return solver;
}

// A request of 8 for 3 pieces of work gives 3; no work still gives 1.
int threadsFor(int requested, long long work)
{
    long long wanted = requested > 0 ? requested : fvaengine::availableCores();
    return (int)std::max(1LL, std::min(wanted, work));
}

void runWorkers(WorkerCrew &crew, int threads, const std::function<void(int worker)> &work,
                const std::function<bool()> &poll, double seconds, const std::atomic<bool> *cancel)
{
    CrewState state;
    std::vector<std::thread> workers;
    state.running = threads;
    for (int w = 0; w < threads; ++w) {
        try {
            workers.emplace_back(runOneWorker, std::ref(crew), std::ref(state), std::cref(work), w);
        } catch (const std::system_error &) {
            // Go on with the threads the system gave.
            std::lock_guard<std::mutex> lock(state.mutex);
            // Workers already started may be counting down too, hence the lock. If the third of 4
            // fails (w = 2), 4 - 2 leaves 2 to wait for.
            state.running -= threads - w;
            break;
        }
    }
    if (workers.empty())
        throw std::runtime_error("no worker thread could be started");
    crew.started = (int)workers.size();

    auto period = std::chrono::duration<double>(seconds > 0 ? seconds : 0.1);
    std::unique_lock<std::mutex> lock(state.mutex);
    bool ended = false;
    while (!ended) {
        if (state.running > 0)
            state.finished.wait_for(lock, period);
        // Read before poll, so the last poll comes after every worker has counted itself out.
        ended = state.running == 0;
        lock.unlock();
        bool goOn = !poll || poll();
        if (cancel && cancel->load())
            goOn = false;
        // A refusal after the end, or after a worker's failure, is not a cancel.
        if (!goOn && !ended && !crew.stop) {
            crew.cancelled = true;
            crew.stop = true;
        }
        lock.lock();
    }
    lock.unlock();
    for (std::thread &worker : workers)
        worker.join();
    if (!state.error.empty())
        throw std::runtime_error(state.error);
}

}  // namespace fvaanalyses
