// r = fvaanalyses('blocked', c, S, b, csense, lb, ub, osense, reactions, options):
// which of the listed reactions no feasible flux vector moves off 0.
#include "analyses_mex.h"

#include "blocked_reactions.h"

#include <cmath>
#include <cstring>

namespace {

// Returning false tells readAnalysisOptions that the field is unknown here, and it then refuses
// the call.
bool readBlockedOption(const char *field, const mxArray *value, fvaanalyses::BlockedOptions &options)
{
    if (std::strcmp(field, "zeroCutoff") == 0) {
        options.zeroCutoff = readRealScalar(value, "options.zeroCutoff");
        // NaN fails the first comparison and infinity the second test, so neither reaches the
        // analysis as a cutoff.
        if (!(options.zeroCutoff >= 0 && std::isfinite(options.zeroCutoff)))
            refuseAnalysis("options.zeroCutoff is %g; it must be a finite number, 0 or more.",
                           options.zeroCutoff);
        return true;
    }
    if (std::strcmp(field, "openExchanges") == 0) {
        options.openExchanges = readTrueFalse(value, "options.openExchanges");
        return true;
    }
    return false;
}

// Both column lists go back as 1-based numbers, matching the reactions input.
mxArray *blockedStruct(const fvaanalyses::BlockedResult &result)
{
    const char *fields[] = {"blocked", "lpsSolved", "status", "failed"};
    mxArray *r = mxCreateStructMatrix(1, 1, 4, fields);
    mxSetField(r, 0, "blocked", oneBasedColumn(result.blocked));
    mxSetField(r, 0, "lpsSolved", mxCreateDoubleScalar((double)result.lpsSolved));
    mxSetField(r, 0, "status", mxCreateDoubleScalar(result.status));
    mxSetField(r, 0, "failed", oneBasedColumn(result.failedColumns));
    return r;
}

}  // namespace

void blockedCall(int nrhs, const mxArray *prhs[], mxArray *plhs[])
{
    // The count is checked before any input is read, since the code below indexes prhs up to
    // ANALYSIS_MODEL_INPUTS + 1.
    if (nrhs != ANALYSIS_MODEL_INPUTS + 2)
        refuseAnalysis("'blocked' takes 10 inputs: fvaanalyses('blocked', c, S, b, csense, "
                       "lb, ub, osense, reactions, options); it was given %d.", nrhs);
    // prhs[0] is the analysis's name, so the model's inputs start one later. The model is read
    // first because its column count bounds the reaction numbers.
    fvaengine::LpModel model = readEngineModel(prhs + 1);
    std::vector<int> columns =
        readNumbers(prhs[ANALYSIS_MODEL_INPUTS], model.columns, "reactions", "reaction");
    HostBridge bridge;
    ThreadSettings settings;
    fvaanalyses::BlockedOptions options;
    readAnalysisOptions(prhs[ANALYSIS_MODEL_INPUTS + 1], settings, bridge,
                        [&options](const char *field, const mxArray *value) {
                            return readBlockedOption(field, value, options);
                        },
                        "zeroCutoff, openExchanges, threads, solver, progress, progressEvery "
                        "and keepOnInterrupt");
    // The blocked options were filled directly by the callback above; threads and solver were read
    // into settings and must be copied over before the run.
    options.threads = settings.threads;
    options.solver = settings.solver;
    // bridge is captured by reference and lives in this function, so it outlasts the run that
    // calls this.
    options.progress = [&bridge](long long done, long long total) {
        return onItemsDone(bridge, done, total);
    };
    bridge.started = hostSecondsNow();
    fvaanalyses::BlockedResult result;
    try {
        result = fvaanalyses::findBlockedReactions(model, columns, options);
    } catch (...) {
        refuseCaughtFailure();
    }
    // This stands before the output is set: a host error or an interrupt that is not kept leaves
    // here, while a kept interrupt falls through and returns the result with its status.
    passOnHostEvents(bridge);
    plhs[0] = blockedStruct(result);
}
