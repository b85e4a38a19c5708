// p = fvaanalyses('pfba', c, S, b, csense, lb, ub, osense, factor, options):
// the model whose flux vectors hold the objective at its optimum and the
// total absolute flux at most factor times its least there, as a model
// that fvaengine takes.
#include "analyses_mex.h"

#include "pfba_model.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// The model already stores its matrix by compressed columns, as MATLAB does, so the three arrays
// are copied straight across. With columnStarts 0, 2, 3 there are three entries, and the first
// column owns entries 0 and 1.
mxArray *sparseMatrix(const fvaengine::LpModel &model)
{
    size_t count = (size_t)model.columnStarts[model.columns];
    // At least one entry is allocated, even for a matrix with no nonzeros.
    mxArray *S = mxCreateSparse(model.rows, model.columns, std::max<size_t>(count, 1), mxREAL);
    mwIndex *jc = mxGetJc(S), *ir = mxGetIr(S);
    // The loop runs to columns inclusive because jc has one more element than there are columns;
    // the last holds the entry count.
    for (int j = 0; j <= model.columns; j++)
        jc[j] = (mwIndex)model.columnStarts[j];
    // MATLAB needs ascending rows within a column. pfbaBoundedModel appends its split, held and
    // total rows after the model's own and pushes them in that order, so ascending input stays
    // ascending.
    std::copy(model.rowIndices.begin(), model.rowIndices.end(), ir);
    std::copy(model.values.begin(), model.values.end(), mxGetPr(S));
    return S;
}

mxArray *modelStruct(const fvaanalyses::PfbaBounded &bounded)
{
    const fvaengine::LpModel &model = bounded.model;
    const char *fields[] = {"c", "S", "b", "csense", "lb", "ub", "osense", "optimum",
                            "minimumTotal"};
    mxArray *p = mxCreateStructMatrix(1, 1, 9, fields);
    // The objective is all zero here, since both holds are rows of S. The split columns follow the
    // original ones, so reaction numbers keep their meaning.
    mxSetField(p, 0, "c", columnOfNumbers(model.objective));
    mxSetField(p, 0, "S", sparseMatrix(model));
    mxSetField(p, 0, "b", columnOfNumbers(model.rhs));
    mxSetField(p, 0, "csense", mxCreateString(model.rowSenses.c_str()));
    mxSetField(p, 0, "lb", columnOfNumbers(model.lower));
    mxSetField(p, 0, "ub", columnOfNumbers(model.upper));
    mxSetField(p, 0, "osense", mxCreateDoubleScalar(model.objectiveSense));
    mxSetField(p, 0, "optimum", mxCreateDoubleScalar(bounded.optimum));
    mxSetField(p, 0, "minimumTotal", mxCreateDoubleScalar(bounded.minimumTotal));
    return p;
}

}  // namespace

void pfbaModelCall(int nrhs, const mxArray *prhs[], mxArray *plhs[])
{
    if (nrhs != ANALYSIS_MODEL_INPUTS + 2)
        refuseAnalysis("'pfba' takes 10 inputs: fvaanalyses('pfba', c, S, b, csense, lb, ub, "
                       "osense, factor, options); it was given %d.", nrhs);
    fvaengine::LpModel model = readEngineModel(prhs + 1);
    double factor = readRealScalar(prhs[ANALYSIS_MODEL_INPUTS], "factor");
    HostBridge bridge;
    ThreadSettings settings;
    double percent = 100;
    // The callback claims percent and returns false for other fields. Without that field percent
    // stays at 100, which holds the objective at its optimum.
    readAnalysisOptions(prhs[ANALYSIS_MODEL_INPUTS + 1], settings, bridge,
                        [&percent](const char *field, const mxArray *value) {
                            if (std::strcmp(field, "percent") != 0)
                                return false;
                            percent = readRealScalar(value, "options.percent");
                            // Written as a negated range so that NaN, which fails both
                            // comparisons, is refused too. 0 and 100 themselves are accepted.
                            if (!(percent >= 0 && percent <= 100))
                                refuseAnalysis("options.percent is %g; it must be from 0 to 100.",
                                               percent);
                            return true;
                        },
                        "percent and solver");
    fvaanalyses::PfbaBounded bounded;
    try {
        // A factor below 1 or not finite is refused inside this call with std::invalid_argument.
        // That is not a runtime_error, so it passes the first handler and reaches the general one.
        bounded = fvaanalyses::pfbaBoundedModel(model, factor, percent, settings.solver);
    } catch (const std::runtime_error &none) {
        // The model itself has no optimum: "infeasible" or "unbounded".
        mexErrMsgIdAndTxt("fvaanalyses:noOptimum", "%s", none.what());
    } catch (...) {
        refuseCaughtFailure();
    }
    plhs[0] = modelStruct(bounded);
}
