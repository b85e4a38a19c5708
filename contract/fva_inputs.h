/* How both plug-ins read a scalar input of the call contract (percent,
 * objSense): its first element. The host's scalar read gives a sparse
 * array's first stored element instead, which is another element whenever
 * the first one is zero (sparse([0 90]) would read as 90). Include after
 * the host's mex.h. */
#ifndef FVA_INPUTS_H
#define FVA_INPUTS_H

/* The first element of a non-empty numeric array, as a double. */
inline double firstElement(const mxArray *a)
{
    if (!mxIsSparse(a))
        return mxGetScalar(a);
    const mwIndex *jc = mxGetJc(a), *ir = mxGetIr(a);
    bool firstIsStored = mxGetN(a) > 0 && jc[1] > 0 && ir[0] == 0;
    return firstIsStored ? mxGetPr(a)[0] : 0.0;
}

#endif
