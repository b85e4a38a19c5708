// A test plug-in around bandwick's own conversion code (bandwick_inputs),
// with an entry point here that hands back exactly what the solver would
// receive.
//   [count, matbeg, matcnt, matind, matval] = probe(A)
//   copy = probe(v, 'copy')
//   lowerBounds = probe(LB, 'lower bounds', n)
// The index arrays come back as doubles; matind and matval hold count
// elements.
#include "bandwick_inputs.h"
#include "cplex.h"

extern "C" void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

template <typename T>
static mxArray *asColumn(const T *values, int count)
{
    mxArray *out = mxCreateDoubleMatrix((mwSize)count, 1, mxREAL);
    double *data = mxGetPr(out);
    for (int i = 0; i < count; i++)
        data[i] = values[i];
    return out;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    if (nrhs == 3) {
        int n = (int)mxGetScalar(prhs[2]);
        double *bounds = NULL;
        if (readBounds(prhs[0], n, -CPX_INFBOUND, "LB", "LB must be a real valued (%d x 1) column vector.",
                       &bounds)) {
            plhs[0] = asColumn(bounds, n);
            mxFree(bounds);
        }
        return;
    }
    if (nrhs == 2) {
        double *copy = copyDoubleVector(prhs[0]);
        plhs[0] = asColumn(copy, (int)(mxGetM(prhs[0]) * mxGetN(prhs[0])));
        mxFree(copy);
        return;
    }
    int *matbeg = NULL, *matcnt = NULL, *matind = NULL;
    double *matval = NULL;
    int n = (int)mxGetN(prhs[0]);
    int count = convertConstraintMatrix(prhs[0], &matbeg, &matcnt, &matind, &matval);
    plhs[0] = mxCreateDoubleScalar(count);
    if (nlhs > 1) {
        plhs[1] = asColumn(matbeg, n);
        plhs[2] = asColumn(matcnt, n);
        plhs[3] = asColumn(matind, count);
        plhs[4] = asColumn(matval, count);
    }
    mxFree(matbeg);
    mxFree(matcnt);
    mxFree(matind);
    mxFree(matval);
}
