// One analysis on the engine or on loopless FVA, called from Python: the
// GIL is released while the threads solve, and the calling thread, every
// tenth of a second, takes it back to pass progress on and to look for
// Ctrl-C, which cancels the run and is raised once the threads stopped.
#ifndef QUARVEL_PYTHON_ENGINE_CALL_H
#define QUARVEL_PYTHON_ENGINE_CALL_H

#include "fva_engine.h"
#include "loopless_fva.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

// progress is None or a callable progress(done, total) whose exception
// (KeyboardInterrupt included) cancels the run and is raised after it.
fvaengine::Result runEngineCall(const fvaengine::LpModel &model, const fvaengine::Options &options,
                                const py::object &progress);

loopless::Result runLooplessCall(const loopless::LpModel &model, const loopless::Options &options,
                                 const py::object &progress);

#endif
