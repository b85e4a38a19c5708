// fvaloopless: loopless flux variability analysis, as a MEX entry.
//   r = fvaloopless(c, S, b, csense, lb, ub, osense, reactions, options)
// The help is in fvaloopless.m; the work in loopless/.
#include "loopless_mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    checkEngineCall(nlhs, nrhs);
    loopless::LpModel model = readEngineModel(prhs);
    HostBridge bridge;
    loopless::Options options = readLooplessOptions(prhs, model.columns, bridge);
    loopless::Result result = runLoopless(model, options, bridge);
    plhs[0] = looplessResultStruct(result, options, model.columns);
}
