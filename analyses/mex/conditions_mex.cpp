// R = fvaanalyses('conditions', c, S, b, csense, lb, ub, osense, reactions,
// options, conditions): FVA of the model under each condition, a cell of
// fvaengine's results in the conditions' order. options as fvaengine's.
#include "analyses_mex.h"

#include "conditions.h"

#include <cmath>
#include <cstdio>

namespace {

// mxGetField gives null both when the field is absent and when this element's field was never set.
// Both are refused here, so the readers below use the pointer without testing it again.
const mxArray *conditionField(const mxArray *conditions, size_t i, const char *field)
{
    const mxArray *value = mxGetField(conditions, i, field);
    if (value == nullptr)
        refuseAnalysis("conditions has no field %s; it needs name, reactions, lower and upper.",
                       field);
    return value;
}

// Bounds pair with reactions by position, so count is the length of the condition's reaction list.
// A scalar is not spread: three reactions need three values even when all are equal.
std::vector<double> readBounds(const mxArray *a, size_t count, size_t i, const char *field)
{
    // These tests come before mxGetPr because the copy reads count consecutive real doubles, and a
    // sparse array stores only its nonzeros. Only the element count is checked, so a row and a
    // column both pass.
    if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) != count)
        refuseAnalysis("conditions(%zu).%s must hold %zu real numbers, one per reaction it names.",
                       i + 1, field, count);
    const double *data = mxGetPr(a);
    return std::vector<double>(data, data + count);
}

fvaanalyses::Condition readCondition(const mxArray *conditions, size_t i, int columns)
{
    fvaanalyses::Condition condition;
    const mxArray *name = conditionField(conditions, i, "name");
    if (!mxIsChar(name))
        refuseAnalysis("conditions(%zu).name must be text.", i + 1);
    // mxArrayToString allocates its result, so the text is copied into the string before mxFree
    // releases it. A null result becomes an empty name.
    char *text = mxArrayToString(name);
    condition.name = text ? text : "";
    mxFree(text);
    char label[48];
    std::snprintf(label, sizeof label, "conditions(%zu).reactions", i + 1);
    // The reactions are read before the bounds because their number fixes how long lower and upper
    // must be. The label counts from 1 as MATLAB does: i = 2 gives conditions(3).reactions.
    std::vector<int> listed = readNumbers(conditionField(conditions, i, "reactions"), columns, label,
                                          "reaction");
    std::vector<double> lower = readBounds(conditionField(conditions, i, "lower"), listed.size(), i,
                                           "lower");
    std::vector<double> upper = readBounds(conditionField(conditions, i, "upper"), listed.size(), i,
                                           "upper");
    for (size_t t = 0; t < listed.size(); t++) {
        // NaN needs its own test because lower > upper is false when either is NaN. The infinity
        // tests catch [Inf, Inf] and [-Inf, -Inf], which pass the order test. Equal finite bounds
        // such as [0, 0] are accepted and fix the flux.
        if (std::isnan(lower[t]) || std::isnan(upper[t]) || lower[t] > upper[t] ||
            lower[t] == INFINITY || upper[t] == -INFINITY)
            refuseAnalysis("conditions(%zu) gives reaction %d the bounds [%g, %g], which allow no "
                           "flux.", i + 1, listed[t] + 1, lower[t], upper[t]);
        condition.changes.push_back({listed[t], lower[t], upper[t]});
    }
    return condition;
}

std::vector<fvaanalyses::Condition> readConditions(const mxArray *a, int columns)
{
    if (!mxIsStruct(a))
        refuseAnalysis("conditions must be a struct array with the fields name, reactions, "
                       "lower and upper.");
    std::vector<fvaanalyses::Condition> conditions;
    // Linear indexing takes a struct array of any shape in MATLAB's element order, and an empty
    // one gives no conditions.
    for (size_t i = 0; i < mxGetNumberOfElements(a); i++)
        conditions.push_back(readCondition(a, i, columns));
    return conditions;
}

}  // namespace

void conditionsCall(int nrhs, const mxArray *prhs[], mxArray *plhs[])
{
    // The count includes the analysis name: the name and seven model inputs make 8, and three more
    // make 11. Reactions, options and conditions are therefore prhs[8], prhs[9] and prhs[10].
    if (nrhs != ANALYSIS_MODEL_INPUTS + 3)
        refuseAnalysis("'conditions' takes 11 inputs: fvaanalyses('conditions', c, S, b, csense, "
                       "lb, ub, osense, reactions, options, conditions); it was given %d.", nrhs);
    const mxArray **engineInputs = prhs + 1;
    fvaengine::LpModel model = readEngineModel(engineInputs);
    HostBridge bridge;
    fvaengine::Options options = readEngineOptions(engineInputs, model.columns, bridge);
    std::vector<fvaanalyses::Condition> conditions =
        readConditions(prhs[ANALYSIS_MODEL_INPUTS + 2], model.columns);
    // An automatic choice is settled before checkInputs, so the check sees the solver that will
    // run. It is made once, from the model without any condition's changes.
    if (bridge.autoSolver)
        options.solver = fvaengine::fasterSolverFor(model);
    std::string problem = fvaengine::checkInputs(model, options);
    if (!problem.empty())
        refuseAnalysis("%s.", problem.c_str());
    // The progress settings go into a copy, and the result structs below are still built from the
    // options as read. The callback holds bridge by reference, so bridge must outlive the run.
    fvaengine::Options run = options;
    run.progressSeconds = 0.05;
    bridge.started = hostSecondsNow();
    run.progress = [&bridge](const fvaengine::Progress &now) { return onHostProgress(bridge, now); };
    std::vector<fvaengine::Result> results;
    // No C++ exception may leave a MEX function, so anything thrown by the run is turned into a
    // MATLAB error here.
    try {
        results = fvaanalyses::runConditions(model, conditions, run);
    } catch (...) {
        refuseCaughtFailure();
    }
    passOnHostEvents(bridge);
    // Each cell takes over the struct put into it. No conditions give a 1 by 0 cell.
    mxArray *all = mxCreateCellMatrix(1, results.size());
    for (size_t i = 0; i < results.size(); i++)
        mxSetCell(all, i, engineResultStruct(results[i], options, model.columns));
    plhs[0] = all;
}
