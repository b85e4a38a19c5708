// fvaengine: flux variability analysis on every core, as a MEX entry.
//   r = fvaengine(c, S, b, csense, lb, ub, osense, reactions, options)
// The help is in fvaengine.m; the work in the engine (engine/).
#include "engine_mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    checkEngineCall(nlhs, nrhs);
    HostBridge bridge;
    fvaengine::LpModel model = readEngineModel(prhs);
    fvaengine::Options options = readEngineOptions(prhs, model.columns, bridge);
    fvaengine::Result result = runEngine(model, options, bridge);
    plhs[0] = engineResultStruct(result, options, model.columns);
}
