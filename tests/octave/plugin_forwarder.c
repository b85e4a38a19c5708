/* A stand-in for the plug-ins in the front door's tests: built as
 * bandmoor.mex or bandwick.mex, it hands every call to the M function
 * fake_plugin_body, with its own name first. An answer whose first output
 * is text leaves every output unassigned, as bandwick does when it refuses
 * a call. */
#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    mxArray *args[10];
    mxArray *outs[7] = {0};
    int want = nlhs > 0 ? nlhs : 1;
    int i;
    if (nrhs > 9 || nlhs > 7)
        mexErrMsgTxt("fake plug-in: at most nine inputs and seven outputs");
    args[0] = mxCreateString(mexFunctionName());
    for (i = 0; i < nrhs; ++i)
        args[i + 1] = (mxArray *)prhs[i];
    mexCallMATLAB(want, outs, nrhs + 1, args, "fake_plugin_body");
    if (mxIsChar(outs[0]))
        return;
    for (i = 0; i < nlhs; ++i)
        plhs[i] = outs[i];
}
