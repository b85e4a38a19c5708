// Helpers of the loopless MEX entry. The model arrives as the engine's MEX
// entry takes it (same nine inputs, read by the engine's helpers); the
// options and the result are loopless FVA's own.
#ifndef LOOPLESS_MEX_H
#define LOOPLESS_MEX_H

#include "engine_mex.h"
#include "loopless_fva.h"

loopless::Options readLooplessOptions(const mxArray *prhs[], int columns, HostBridge &bridge);
// Runs on worker threads while the calling thread shows progress through
// the bridge's handle and watches for Ctrl-C.
loopless::Result runLoopless(const loopless::LpModel &model, const loopless::Options &options,
                             HostBridge &bridge);
mxArray *looplessResultStruct(const loopless::Result &result, const loopless::Options &options, int columns);

#endif
