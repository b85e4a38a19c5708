// r = fvaanalyses('deletions', c, S, b, csense, lb, ub, osense, knockouts, options):
// the optimum of the model with each knock-out's reactions fixed at 0.
#include "analyses_mex.h"

#include "deletions.h"

#include <cstdio>

namespace {

// A cell of reaction-number vectors, one per knock-out.
std::vector<std::vector<int>> readKnockouts(const mxArray *a, int columns)
{
    if (!mxIsCell(a))
        refuseAnalysis("knockouts must be a cell of reaction-number vectors, one per knock-out.");
    size_t k = mxGetNumberOfElements(a);
    // Sized up front so that knock-out i keeps its place even when its cell is skipped below.
    std::vector<std::vector<int>> knockouts(k);
    for (size_t i = 0; i < k; i++) {
        const mxArray *cell = mxGetCell(a, i);
        // A cell that was never assigned comes back null. Its knock-out stays an empty list, which
        // fixes no reaction, and is not an error.
        if (cell == nullptr)
            continue;
        char name[40];
        // The name counts from 1, so a bad entry in the first cell is reported as knockouts{1}.
        std::snprintf(name, sizeof name, "knockouts{%zu}", i + 1);
        knockouts[i] = readNumbers(cell, columns, name, "reaction");
    }
    return knockouts;
}

mxArray *deletionStruct(const fvaanalyses::DeletionResult &result)
{
    const char *fields[] = {"wildType", "wildTypeStatus", "growth", "status", "lpsSolved",
                            "settledByWildType", "threads", "cancelled"};
    // The 8 is the length of fields and must change with it, because mxCreateStructMatrix cannot
    // see the array's size.
    mxArray *r = mxCreateStructMatrix(1, 1, 8, fields);
    // columnOfNumbers is given doubles, so the statuses are converted to their numeric codes
    // first.
    std::vector<double> status(result.status.begin(), result.status.end());
    mxSetField(r, 0, "wildType", mxCreateDoubleScalar(result.wildType));
    mxSetField(r, 0, "wildTypeStatus", mxCreateDoubleScalar(result.wildTypeStatus));
    mxSetField(r, 0, "growth", columnOfNumbers(result.growth));
    mxSetField(r, 0, "status", columnOfNumbers(status));
    mxSetField(r, 0, "lpsSolved", mxCreateDoubleScalar((double)result.lpsSolved));
    mxSetField(r, 0, "settledByWildType", mxCreateDoubleScalar((double)result.settledByWildType));
    mxSetField(r, 0, "threads", mxCreateDoubleScalar(result.threadsUsed));
    // The flag goes out as a double scalar, not as a MATLAB logical.
    mxSetField(r, 0, "cancelled", mxCreateDoubleScalar(result.cancelled));
    return r;
}

}  // namespace

void deletionsCall(int nrhs, const mxArray *prhs[], mxArray *plhs[])
{
    // The name and seven model inputs make 8, so knockouts is prhs[8] and options prhs[9], ten in
    // all.
    if (nrhs != ANALYSIS_MODEL_INPUTS + 2)
        refuseAnalysis("'deletions' takes 10 inputs: fvaanalyses('deletions', c, S, b, csense, "
                       "lb, ub, osense, knockouts, options); it was given %d.", nrhs);
    fvaengine::LpModel model = readEngineModel(prhs + 1);
    std::vector<std::vector<int>> knockouts = readKnockouts(prhs[ANALYSIS_MODEL_INPUTS], model.columns);
    HostBridge bridge;
    ThreadSettings settings;
    // The callback is offered fields beyond the common ones and returns true for those it takes.
    // This analysis has none of its own, so it always returns false; the last argument lists the
    // names that are allowed.
    readAnalysisOptions(prhs[ANALYSIS_MODEL_INPUTS + 1], settings, bridge,
                        [](const char *, const mxArray *) { return false; },
                        "threads, solver, progress, progressEvery and keepOnInterrupt");
    fvaanalyses::DeletionOptions options;
    options.threads = settings.threads;
    options.solver = settings.solver;
    options.progressSeconds = 0.05;
    // The callback's return value goes back to runDeletions. It uses bridge by reference, so
    // bridge has to live until the run returns.
    options.progress = [&bridge](long long done, long long total) {
        return onItemsDone(bridge, done, total);
    };
    bridge.started = hostSecondsNow();
    fvaanalyses::DeletionResult result;
    try {
        result = fvaanalyses::runDeletions(model, knockouts, options);
    } catch (...) {
        refuseCaughtFailure();
    }
    // Reached only when the run returned normally, and done before the result struct is built.
    passOnHostEvents(bridge);
    plhs[0] = deletionStruct(result);
}
