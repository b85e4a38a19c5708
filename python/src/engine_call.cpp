#include "engine_call.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

namespace {

// What the calling thread found while the run went on: a Python error
// (Ctrl-C, or one raised by the progress callable), kept to be raised
// once the run has stopped.
struct CallWatch {
    py::object progress;
    std::exception_ptr raised;
};

// With the GIL held: false when the run must stop.
bool checkIn(CallWatch &watch, long long done, long long total)
{
    if (watch.raised)
        return false;
    // Nothing may leave here: the engine's threads are still running.
    try {
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();
        if (!watch.progress.is_none())
            watch.progress(done, total);
    } catch (...) {
        watch.raised = std::current_exception();
        return false;
    }
    return true;
}

// The engine's refusals as Python's ValueError; running out of memory as
// MemoryError (pybind11's own translation); other failures as RuntimeError.
[[noreturn]] void raiseFailure(std::exception_ptr failure, const char *what)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::invalid_argument &bad) {
        throw py::value_error(std::string(what) + " refused the model: " + bad.what());
    } catch (const std::bad_alloc &) {
        throw;
    } catch (const std::exception &other) {
        throw std::runtime_error(std::string(what) + " failed: " + other.what());
    }
}

}  // namespace

void runWatchedCall(const std::function<void(const CheckIn &checkIn)> &work, const py::object &progress,
                    const char *what)
{
    CallWatch watch;
    watch.progress = progress;
    CheckIn checkInLocked = [&watch](long long done, long long total) {
        py::gil_scoped_acquire locked;
        return checkIn(watch, done, total);
    };
    std::exception_ptr failure;
    {
        py::gil_scoped_release unlocked;
        try {
            work(checkInLocked);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (watch.raised)
        std::rethrow_exception(watch.raised);
    if (failure)
        raiseFailure(failure, what);
}

fvaengine::Result runEngineCall(const fvaengine::LpModel &model, const fvaengine::Options &options,
                                const py::object &progress)
{
    fvaengine::Result result;
    runWatchedCall(
        [&](const CheckIn &checkIn) {
            fvaengine::Options run = options;
            run.progressSeconds = 0.1;
            // runFva calls this on the calling thread, between its waits.
            run.progress = [&checkIn](const fvaengine::Progress &now) { return checkIn(now.done, now.total); };
            result = fvaengine::runFva(model, run);
        },
        progress, "the engine");
    return result;
}

loopless::Result runLooplessCall(const loopless::LpModel &model, const loopless::Options &options,
                                 const py::object &progress)
{
    CallWatch watch;
    watch.progress = progress;
    std::atomic<bool> cancel{false}, finished{false};
    loopless::Progress counts;
    loopless::Options run = options;
    run.cancel = &cancel;
    run.progress = &counts;
    loopless::Result result;
    std::exception_ptr failure;
    // runLooplessFva does not call back, so it runs on a thread of its own
    // while this one watches.
    std::thread worker([&]() {
        try {
            result = loopless::runLooplessFva(model, run);
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    while (!finished) {
        {
            py::gil_scoped_release unlocked;
            for (int wait = 0; wait < 5 && !finished; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!cancel && !checkIn(watch, counts.done.load(), counts.total.load()))
            cancel = true;
    }
    {
        py::gil_scoped_release unlocked;
        worker.join();
    }
    if (watch.raised)
        std::rethrow_exception(watch.raised);
    if (failure)
        raiseFailure(failure, "loopless FVA");
    if (!watch.progress.is_none() && counts.total > 0)
        watch.progress(counts.done.load(), counts.total.load());
    return result;
}
