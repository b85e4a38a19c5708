// Helpers of the engine's MEX entry. Every refusal is a host error with
// the identifier fvaengine:badInput that names the argument and the value.
#include "engine_mex.h"

#include "host_interrupt.h"

#if !defined(MATLAB_MEX_FILE) && !defined(MEXHOST_MEX_H)
#include <octave/quit.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

using fvaengine::LpModel;
using fvaengine::Options;
using fvaengine::Result;

// The message is formatted here first and then passed on as the argument of "%s", so a percent
// sign in a caller's field name or text is not read as a format a second time. Text past 299
// characters is cut off. mexErrMsgIdAndTxt does not return, so code after a refusal can rely on
// the condition it tested.
void refuseMexCall(const char *identifier, const char *format, ...)
{
    char message[300];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    mexErrMsgIdAndTxt(identifier, "%s", message);
}

namespace {

// Indexed by the ENGINE_IN_ slot numbers, so the order here must stay that of the inputs, or a
// refusal names the wrong argument.
const char *const kInputNames[ENGINE_INPUTS] = {"c", "S", "b", "csense", "lb", "ub",
                                                "osense", "reactions", "options"};

// Each refusal of the engine's own inputs.
template <typename... Values>
void refuse(const char *format, Values... values)
{
    refuseMexCall("fvaengine:badInput", format, values...);
}

}  // namespace

double hostSecondsNow()
{
    using namespace std::chrono;
    // The steady clock has no fixed starting point but never runs backwards, so only differences
    // between two readings mean anything, and a change of the system time cannot upset them.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// A real, dense double vector of count elements, copied.
std::vector<double> readVector(const mxArray *a, int slot, size_t count)
{
    const char *name = kInputNames[slot];
    // The type is tested before mxGetPr is used: the copy below reads count plain doubles, which a
    // sparse, complex or integer array does not hold.
    if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a))
        refuse("%s must be a real, full double vector.", name);
    // A row or a column is taken alike, but a matrix with the right number of elements is not: for
    // count 4, a 2 x 2 input has neither side equal to 4 and is refused. With count 0 every empty
    // shape passes.
    if (mxGetNumberOfElements(a) != count || (count > 0 && mxGetM(a) != count && mxGetN(a) != count))
        refuse("%s must hold %zu values; it holds %zu.", name, count,
               (size_t)mxGetNumberOfElements(a));
    const double *data = mxGetPr(a);
    return std::vector<double>(data, data + count);
}

double readScalar(const mxArray *a, const char *name)
{
    // Logicals pass too, so a switch such as options.couple can be given as true or as 1. NaN and
    // Inf are not stopped here; a caller with a range to keep tests it on the returned value.
    if (!(mxIsDouble(a) || mxIsLogical(a)) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1)
        refuse("%s must be a real scalar.", name);
    return mxGetScalar(a);
}

void readMatrix(const mxArray *S, LpModel &model)
{
    if (!mxIsSparse(S) || !mxIsDouble(S) || mxIsComplex(S))
        refuse("S must be a real sparse double matrix.");
    // Tested before the casts to int below, which could not hold larger sizes. The comparison is
    // done in double, where 2147483647 is exact.
    if ((double)mxGetM(S) >= 2147483647.0 || (double)mxGetN(S) >= 2147483647.0)
        refuse("S has %zu x %zu entries; the solvers take fewer than 2^31 rows and columns.",
               (size_t)mxGetM(S), (size_t)mxGetN(S));
    model.rows = (int)mxGetM(S);
    model.columns = (int)mxGetN(S);
    if (model.columns < 1)
        refuse("S must have at least one column (reaction).");
    const mwIndex *jc = mxGetJc(S), *ir = mxGetIr(S);
    const double *pr = mxGetPr(S);
    // The last column start is the number of entries in use. The host may have allocated more room
    // than that for ir and pr, so their allocated size is not what is to be copied.
    size_t count = (size_t)jc[model.columns];
    // One start more than there are columns, so that column j's entries run from start j up to,
    // but not including, start j + 1. The assign calls also convert the host's index type to the
    // model's.
    model.columnStarts.assign(jc, jc + model.columns + 1);
    model.rowIndices.assign(ir, ir + count);
    model.values.assign(pr, pr + count);
}

std::string readText(const mxArray *a, const char *name)
{
    if (!mxIsChar(a))
        refuse("%s must be text.", name);
    size_t length = mxGetNumberOfElements(a);
    // mxGetString writes a terminating zero and reports failure when there is no room for it,
    // hence the extra character, which the resize below drops again.
    std::string text(length + 1, '\0');
    if (mxGetString(a, &text[0], (mwSize)(length + 1)) != 0)
        refuse("%s could not be read as text.", name);
    text.resize(length);
    return text;
}

std::vector<int> readReactions(const mxArray *a, int columns)
{
    // Both [] and '' give an empty list. An empty array of another type, such as a cell, goes on
    // to readVector and is refused there for its type.
    if (mxIsEmpty(a) && (mxIsDouble(a) || mxIsChar(a)))
        return {};
    std::vector<double> numbers = readVector(a, ENGINE_IN_REACTIONS, mxGetNumberOfElements(a));
    std::vector<int> list(numbers.size());
    for (size_t p = 0; p < numbers.size(); ++p) {
        double v = numbers[p];
        // Written as a negation so that NaN, which fails every comparison, is refused as well. The
        // range is settled before the cast to int below, and the floor test turns away values such
        // as 2.5.
        if (!(v >= 1 && v <= columns) || v != std::floor(v))
            refuse("reactions(%zu) = %g is not a reaction number from 1 to %d.", p + 1, v,
                   columns);
        // The caller counts from 1 and the engine from 0: reaction 1 becomes 0. Order and repeats
        // are kept, so position p of the list still answers to position p of the input.
        list[p] = (int)v - 1;
    }
    return list;
}

// 'auto' is settled once the model is read (bridge.autoSolver).
fvaengine::SolverKind readSolver(const mxArray *a, HostBridge &bridge)
{
    std::string name = readText(a, "options.solver");
    // GLPK is only a placeholder for 'auto': runEngine puts the chosen solver in its place before
    // the inputs are checked.
    bridge.autoSolver = name == "auto";
    if (name == "glpk" || name == "auto")
        return fvaengine::SolverKind::Glpk;
    if (name == "clp")
        return fvaengine::SolverKind::Clp;
    refuse("options.solver is '%s'; use 'glpk', 'clp' or 'auto'.", name.c_str());
    // Not reached, as refuse ends the call; it only gives each path a return value.
    return fvaengine::SolverKind::Glpk;
}

int readCount(const mxArray *a, const char *name)
{
    double v = readScalar(a, name);
    // The negated range also catches NaN, and testing it first keeps the cast to int below within
    // range. 0 is accepted and passed on as it is.
    if (!(v >= 0 && v <= 4096) || v != std::floor(v))
        refuse("%s is %g; it must be a whole number from 0 to 4096.", name, v);
    return (int)v;
}

void readOption(const char *field, const mxArray *value, Options &options, HostBridge &bridge)
{
    std::string name = std::string("options.") + field;
    if (std::strcmp(field, "percent") == 0) {
        options.percent = readScalar(value, name.c_str());
    } else if (std::strcmp(field, "target") == 0) {
        // An empty target counts as not given and leaves the hold rule alone. Any other value
        // switches the rule to Given, and targetFor then no longer looks at percent.
        if (!mxIsEmpty(value)) {
            options.hold = fvaengine::HoldRule::Given;
            options.heldTarget = readScalar(value, name.c_str());
        }
    } else if (std::strcmp(field, "threads") == 0) {
        options.threads = readCount(value, name.c_str());
    } else if (std::strcmp(field, "chunk") == 0) {
        options.chunkSize = readCount(value, name.c_str());
    } else if (std::strcmp(field, "solver") == 0) {
        options.solver = readSolver(value, bridge);
    } else if (std::strcmp(field, "fluxVectors") == 0) {
        options.fluxVectors = readScalar(value, name.c_str()) != 0;
    } else if (std::strcmp(field, "inspect") == 0) {
        options.inspectSolutions = readScalar(value, name.c_str()) != 0;
    } else if (std::strcmp(field, "couple") == 0) {
        // The progress fields come last because their reader answers false only for a name it does
        // not know. A known name with a bad value raises its own error there and never reaches the
        // refusal below.
        options.coupleColumns = readScalar(value, name.c_str()) != 0;
    } else if (!readProgressOption(field, value, bridge, "fvaengine:badInput")) {
        refuse("options has an unknown field '%s'; the fields are percent, target, threads, "
               "solver, fluxVectors, progress, progressEvery, keepOnInterrupt, inspect, couple "
               "and chunk.", field);
    }
}

// Copies the values into a new host matrix, column by column as the host stores them. There must
// be no more than rows x cols values. An empty vector leaves the zeros that mxCreateDoubleMatrix
// fills in.
mxArray *column(const std::vector<double> &values, size_t rows, size_t cols)
{
    mxArray *a = mxCreateDoubleMatrix(rows, cols, mxREAL);
    if (!values.empty())
        std::memcpy(mxGetPr(a), values.data(), values.size() * sizeof(double));
    return a;
}

// Draw progress through the caller's handle: feval(handle, done, total,
// seconds), reaction ends counted as halves of reactions.
void showProgress(HostBridge &bridge, const fvaengine::Progress &now)
{
    mxArray *args[4];
    // The handle belongs to the caller, so the clean-up loops below start at 1 and free only the
    // three numbers created here. The cast is needed because the call takes non-const arrays.
    args[0] = const_cast<mxArray *>(bridge.progressHandle);
    // An odd end is rounded down, so a reaction counts once both its ends are done: 7 of 10 ends
    // are shown as 3 of 5 reactions.
    args[1] = mxCreateDoubleScalar(std::floor(now.done / 2.0));
    args[2] = mxCreateDoubleScalar((double)(now.total / 2));
    args[3] = mxCreateDoubleScalar(hostSecondsNow() - bridge.started);
#if defined(MATLAB_MEX_FILE)
    // MATLAB: an error in the handle comes back as an exception object
    // instead of ending the call while the threads run.
    mxArray *failure = mexCallMATLABWithTrap(0, nullptr, 4, args, "feval");
    for (int i = 1; i < 4; ++i)
        mxDestroyArray(args[i]);
    // The arguments are already freed at this point, so the throw leaks nothing. onHostProgress
    // catches it and stores it for later.
    if (failure) {
        mxDestroyArray(failure);
        throw std::runtime_error("the progress function failed");
    }
#else
    // Octave: an error in the handle is a C++ exception, caught above.
    mexCallMATLAB(0, nullptr, 4, args, "feval");
    for (int i = 1; i < 4; ++i)
        mxDestroyArray(args[i]);
#endif
}

}  // namespace

// On the calling thread while the workers run: Ctrl-C, then progress.
// Nothing may leave this function by an exception: the workers still run.
bool onHostProgress(HostBridge &bridge, const fvaengine::Progress &now)
{
    // Asked before the time test below, so that Ctrl-C is noticed at every call, also when there
    // is no progress function or nothing is due to be drawn. Returning false asks the run to stop.
    if (hostInterruptPending()) {
        bridge.interrupted = true;
        return false;
    }
    double t = hostSecondsNow();
    bool last = now.done == now.total;
    // The last call is drawn however little time has passed, so the display ends on the full
    // count. With progressEvery 1, a call 0.4 s after the last drawing is skipped unless it is
    // that one.
    if (!bridge.progressHandle || (!last && t - bridge.lastShown < bridge.progressEvery))
        return true;
    bridge.lastShown = t;
    try {
        showProgress(bridge, now);
    } catch (...) {
        // The exception is kept whole rather than as text, so that runEngine can throw the same
        // one again once runFva has returned.
        bridge.hostError = std::current_exception();
        return false;
    }
    return true;
}

// True means the field was one of the three handled here and its value is stored; false means the
// name is unknown and nothing was changed. The identifier comes from the caller, so that a refusal
// carries that caller's own.
bool readProgressOption(const char *field, const mxArray *value, HostBridge &bridge,
                        const char *identifier)
{
    if (std::strcmp(field, "progress") == 0) {
        if (!mxIsEmpty(value) && mxGetClassID(value) != mxFUNCTION_CLASS)
            refuseMexCall(identifier, "options.progress must be a function handle or [].");
        // Only the pointer is kept, not a copy of the handle. The bridge must therefore not be
        // used after the MEX call that owns the input has returned.
        bridge.progressHandle = mxIsEmpty(value) ? nullptr : value;
        return true;
    }
    if (std::strcmp(field, "keepOnInterrupt") == 0) {
        if (!(mxIsDouble(value) || mxIsLogical(value)) || mxIsComplex(value) ||
            mxGetNumberOfElements(value) != 1)
            refuseMexCall(identifier, "options.keepOnInterrupt must be true or false.");
        bridge.keepOnInterrupt = mxGetScalar(value) != 0;
        return true;
    }
    if (std::strcmp(field, "progressEvery") != 0)
        return false;
    if (!(mxIsDouble(value) || mxIsLogical(value)) || mxIsComplex(value) || mxGetNumberOfElements(value) != 1)
        refuseMexCall(identifier, "options.progressEvery must be a real scalar.");
    bridge.progressEvery = mxGetScalar(value);
    // The negated test refuses NaN along with negative values. With 0 every call draws; with Inf
    // only the last one does.
    if (!(bridge.progressEvery >= 0))
        refuseMexCall(identifier, "options.progressEvery is %g; it must be seconds, 0 or more.",
                      bridge.progressEvery);
    return true;
}

bool keepAfterInterrupt(const HostBridge &bridge)
{
    // False leaves the interrupt pending, and runEngine then passes it on instead of returning a
    // result.
    if (!bridge.keepOnInterrupt)
        return false;
#if !defined(MATLAB_MEX_FILE) && !defined(MEXHOST_MEX_H)
    // Answer Octave's interrupt as its interpreter does after one: handle
    // the pending signal (which throws) and clear the interrupt state, so
    // that no later check raises it again.
    try {
        octave_quit();
    } catch (const octave::interrupt_exception &) {
    }
    octave_interrupt_state = 0;
    return true;
#else
    return false;   // MATLAB offers no documented way to take it
#endif
}

// To be called before the readers below: they index prhs by slot without looking at its length.
// Zero outputs are accepted, since a call without an assignment asks for none.
void checkEngineCall(int nlhs, int nrhs)
{
    if (nrhs != ENGINE_INPUTS)
        refuse("takes 9 inputs: r = fvaengine(c, S, b, csense, lb, ub, osense, reactions, "
               "options); it was given %d.", nrhs);
    if (nlhs > 1)
        refuse("returns one struct r; %d outputs were asked for.", nlhs);
}

LpModel readEngineModel(const mxArray *prhs[])
{
    LpModel model;
    // The matrix has to be read first, because its size sets the lengths that c, b, lb and ub are
    // checked against.
    readMatrix(prhs[ENGINE_IN_S], model);
    model.objective = readVector(prhs[ENGINE_IN_C], ENGINE_IN_C, (size_t)model.columns);
    model.rhs = readVector(prhs[ENGINE_IN_B], ENGINE_IN_B, (size_t)model.rows);
    model.rowSenses = readText(prhs[ENGINE_IN_CSENSE], "csense");
    model.lower = readVector(prhs[ENGINE_IN_LB], ENGINE_IN_LB, (size_t)model.columns);
    model.upper = readVector(prhs[ENGINE_IN_UB], ENGINE_IN_UB, (size_t)model.columns);
    double osense = readScalar(prhs[ENGINE_IN_OSENSE], "osense");
    // NaN differs from both values, so it is refused here too and the cast below sees only 1 or
    // -1.
    if (osense != 1 && osense != -1)
        refuse("osense is %g; use -1 (maximise) or 1 (minimise).", osense);
    model.objectiveSense = (int)osense;
    return model;
}

Options readEngineOptions(const mxArray *prhs[], int columns, HostBridge &bridge)
{
    // The default for percent is set before the fields are read, so that a percent in the struct
    // replaces it.
    Options options;
    // The default of fva and fvaloopless: the optimum itself.
    options.percent = 100;
    options.reactions = readReactions(prhs[ENGINE_IN_REACTIONS], columns);
    const mxArray *given = prhs[ENGINE_IN_OPTIONS];
    if (!mxIsStruct(given) || mxGetNumberOfElements(given) != 1)
        refuse("options must be one struct (struct() for the defaults).");
    // Every field is visited rather than the known ones looked up, which is how a misspelt name
    // gets noticed and refused instead of being silently ignored.
    for (int f = 0; f < mxGetNumberOfFields(given); ++f)
        readOption(mxGetFieldNameByNumber(given, f), mxGetFieldByNumber(given, 0, f), options,
                   bridge);
    return options;
}

Result runEngine(const LpModel &model, Options &options, HostBridge &bridge)
{
    // The choice is written to the caller's options, not just to the copy made below:
    // engineResultStruct later reports the solver from there.
    if (bridge.autoSolver)
        options.solver = fvaengine::fasterSolverFor(model);
    // The engine's own refusals name the argument as the caller gave it.
    std::string problem = fvaengine::checkInputs(model, options);
    if (!problem.empty())
        refuse("%s.", problem.c_str());

    // The callback goes into a copy, so the caller's options never hold a function that refers to
    // the bridge. The bridge itself must live until runFva returns.
    Options run = options;
    run.progressSeconds = 0.05;
    // Taken just before the run, so the seconds shown to the progress function leave out the
    // reading and checking of the inputs.
    bridge.started = hostSecondsNow();
    run.progress = [&bridge](const fvaengine::Progress &now) { return onHostProgress(bridge, now); };
    Result result;
    try {
        result = fvaengine::runFva(model, run);
    } catch (const std::bad_alloc &) {
        mexErrMsgIdAndTxt("fvaengine:outOfMemory", "fvaengine: out of memory.");
    } catch (const std::exception &failure) {
        mexErrMsgIdAndTxt("fvaengine:failed", "fvaengine: %s.", failure.what());
    }
    // Every thread has stopped and freed its solver: now pass on what
    // the calling thread met meanwhile.
    if (bridge.hostError)
        std::rethrow_exception(bridge.hostError);
    // An error from the progress function goes before an interrupt. keepAfterInterrupt may clear
    // the host's interrupt state, so it is asked only when an interrupt was really seen; if it
    // answers true, the result is returned as it stands.
    if (bridge.interrupted && !keepAfterInterrupt(bridge))
        passInterruptOn();
    return result;
}

mxArray *engineResultStruct(Result &result, const Options &options, int columns)
{
    const char *fields[] = {"min", "max", "objective", "heldTarget", "status", "message",
                            "noOptimum", "failedReaction", "failedAtMaximum", "failures",
                            "lpsSolved", "endsSettled", "endsCoupled", "threads", "solver", "fba",
                            "minFluxes", "maxFluxes"};
    // The flux fields are the last three names, so a count of 15 simply leaves them out. A new
    // field that is always present must be inserted before "fba", and both counts raised.
    int count = options.fluxVectors ? 18 : 15;
    size_t k = options.reactions.size(), n = (size_t)columns;
    mxArray *r = mxCreateStructMatrix(1, 1, count, fields);
    // Each array set here belongs to the struct from then on and is freed with it.
    mxSetField(r, 0, "min", column(result.minimum, k, 1));
    mxSetField(r, 0, "max", column(result.maximum, k, 1));
    mxSetField(r, 0, "objective", mxCreateDoubleScalar(result.objective));
    mxSetField(r, 0, "heldTarget", mxCreateDoubleScalar(result.heldTarget));
    mxSetField(r, 0, "status", mxCreateDoubleScalar(result.status));
    mxSetField(r, 0, "message", mxCreateString(result.message.c_str()));
    mxSetField(r, 0, "noOptimum", mxCreateString(result.noOptimum.c_str()));
    // Back to the caller's numbering from 1: the engine's 0 is reported as 1, and -1 would come
    // out as 0.
    mxSetField(r, 0, "failedReaction", mxCreateDoubleScalar(result.failedReaction + 1));
    mxSetField(r, 0, "failedAtMaximum", mxCreateDoubleScalar(result.failedAtMaximum));
    mxSetField(r, 0, "failures", mxCreateDoubleScalar(result.failures));
    mxSetField(r, 0, "lpsSolved", mxCreateDoubleScalar((double)result.lpsSolved));
    mxSetField(r, 0, "endsSettled", mxCreateDoubleScalar((double)result.endsSettled));
    mxSetField(r, 0, "endsCoupled", mxCreateDoubleScalar((double)result.endsCoupled));
    mxSetField(r, 0, "threads", mxCreateDoubleScalar(result.threadsUsed));
    // Spelt as options.solver takes it, in lower case, so the value can be passed straight back
    // in; solverName gives upper case.
    mxSetField(r, 0, "solver", mxCreateString(options.solver == fvaengine::SolverKind::Clp ? "clp" : "glpk"));
    if (options.fluxVectors) {
        // Hand each flux matrix over and release the engine's copy at once.
        mxSetField(r, 0, "fba", column(result.optimumFlux, n, 1));
        // One column of n fluxes for each requested reaction, in the order of the request.
        mxSetField(r, 0, "minFluxes", column(result.minimumFlux, n, k));
        // Swapping with an empty vector gives the memory back, where clear() would keep it
        // allocated. Doing so before the next matrix is copied means only one of the two large
        // ones exists twice at a time.
        std::vector<double>().swap(result.minimumFlux);
        mxSetField(r, 0, "maxFluxes", column(result.maximumFlux, n, k));
        std::vector<double>().swap(result.maximumFlux);
    }
    return r;
}
