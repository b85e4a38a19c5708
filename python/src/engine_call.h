// One analysis on the engine or on loopless FVA, called from Python: the
// GIL is released while the threads solve, and the calling thread, every
// tenth of a second, takes it back to pass progress on and to look for
// Ctrl-C, which cancels the run and is raised once the threads stopped.
#ifndef QUARVEL_PYTHON_ENGINE_CALL_H
#define QUARVEL_PYTHON_ENGINE_CALL_H

#include "fva_engine.h"
#include "loopless_fva.h"

#include <pybind11/pybind11.h>

#include <functional>

namespace py = pybind11;

// What a long run calls on the calling thread between its waits, with the
// work done so far: false when the run must stop.
using CheckIn = std::function<bool(long long done, long long total)>;

// Runs work with the GIL released. The check-in it hands work takes the
// GIL back to pass progress on and to look for Ctrl-C; an exception there
// (KeyboardInterrupt included) cancels the run and is raised once work
// returned. work's own failures are raised as ValueError (invalid_argument)
// or RuntimeError, their message led by what ("the engine").
void runWatchedCall(const std::function<void(const CheckIn &checkIn)> &work, const py::object &progress,
                    const char *what);

// progress is None or a callable progress(done, total) whose exception
// (KeyboardInterrupt included) cancels the run and is raised after it.
fvaengine::Result runEngineCall(const fvaengine::LpModel &model, const fvaengine::Options &options,
                                const py::object &progress);

loopless::Result runLooplessCall(const loopless::LpModel &model, const loopless::Options &options,
                                 const py::object &progress);

#endif
