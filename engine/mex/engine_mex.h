// Shared helpers of the engine's MEX entry: host arrays to the engine's
// model and options, the engine's result to a host struct, and progress
// and Ctrl-C from inside the call.
#ifndef FVA_ENGINE_MEX_H
#define FVA_ENGINE_MEX_H

#include "mex.h"
#include "fva_engine.h"

#include <exception>

// Inputs of r = fvaengine(c, S, b, csense, lb, ub, osense, reactions, options).
enum {
    ENGINE_IN_C = 0,
    ENGINE_IN_S,
    ENGINE_IN_B,
    ENGINE_IN_CSENSE,
    ENGINE_IN_LB,
    ENGINE_IN_UB,
    ENGINE_IN_OSENSE,
    ENGINE_IN_REACTIONS,
    ENGINE_IN_OPTIONS,
    ENGINE_INPUTS
};

// What the call keeps while the engine runs: the progress handle, the
// time of the last progress call, and a host error or interrupt met inside
// the progress call, passed on once the workers have stopped.
struct HostBridge {
    const mxArray *progressHandle = nullptr;
    double progressEvery = 1.0;
    double lastShown = -1;
    double started = 0;
    bool interrupted = false;
    // options.keepOnInterrupt: after Ctrl-C, hand over what was finished
    // (status 3) instead of raising the interrupt, where the host allows.
    bool keepOnInterrupt = false;
    bool autoSolver = false;      // options.solver 'auto': by the model's size
    std::exception_ptr hostError;
};

// A refused call: a host error with the given identifier and the text
// formatted as printf does (Octave puts the function's name before it).
void refuseMexCall(const char *identifier, const char *format, ...);

void checkEngineCall(int nlhs, int nrhs);
// options.progress (a handle or []), options.progressEvery (seconds) and
// options.keepOnInterrupt into bridge; false when field is none of them.
// Refusals carry identifier.
bool readProgressOption(const char *field, const mxArray *value, HostBridge &bridge,
                        const char *identifier);
// On the calling thread while workers run: false when the call must stop
// (Ctrl-C, or an error in the progress handle, kept in bridge).
bool onHostProgress(HostBridge &bridge, const fvaengine::Progress &now);
double hostSecondsNow();   // steady clock, seconds
// After Ctrl-C met in a call: whether the call may return what it
// finished instead of passing the interrupt on (options.keepOnInterrupt,
// and a host that lets a MEX call answer an interrupt itself).
bool keepAfterInterrupt(const HostBridge &bridge);
fvaengine::LpModel readEngineModel(const mxArray *prhs[]);
fvaengine::Options readEngineOptions(const mxArray *prhs[], int columns, HostBridge &bridge);
// Settles the solver of 'auto' in options, then runs.
fvaengine::Result runEngine(const fvaengine::LpModel &model, fvaengine::Options &options,
                            HostBridge &bridge);
mxArray *engineResultStruct(fvaengine::Result &result, const fvaengine::Options &options,
                            int columns);

#endif
