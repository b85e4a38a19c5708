// Every refusal is a host error with the identifier fvaloopless:badInput
// naming the option and the value.
#include "loopless_mex.h"

#include "host_interrupt.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// The checks below count on control not coming back from here: they go straight on to use the
// value they have just tested.
template <typename... Values>
void refuse(const char *format, Values... values)
{
    refuseMexCall("fvaloopless:badInput", format, values...);
}

// Logical values pass as well as doubles, so a switch such as options.reference may be given as
// true or as 1.
double readScalar(const mxArray *a, const std::string &name)
{
    if (!(mxIsDouble(a) || mxIsLogical(a)) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1)
        refuse("%s must be a real scalar.", name.c_str());
    return mxGetScalar(a);
}

std::string readText(const mxArray *a, const std::string &name)
{
    // At most 64 elements leaves room in the 80-byte buffer for the terminating zero that
    // mxGetString writes.
    if (!mxIsChar(a) || mxGetNumberOfElements(a) > 64)
        refuse("%s must be a short text.", name.c_str());
    char text[80];
    mxGetString(a, text, sizeof text);
    return text;
}

std::vector<int> readReactions(const mxArray *a, int columns)
{
    if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a))
        refuse("reactions must be a real, full double vector.");
    size_t k = mxGetNumberOfElements(a);
    const double *data = mxGetPr(a);
    std::vector<int> list(k);
    for (size_t p = 0; p < k; p++) {
        double v = data[p];
        // The range test is written in the negative so that NaN, which fails every comparison, is
        // refused too. It also comes before the cast to int, which is undefined for values out of
        // range.
        if (!(v >= 1 && v <= columns) || v != std::floor(v))
            refuse("reactions(%zu) = %g is not a reaction number from 1 to %d.", p + 1, v, columns);
        // Reaction 3 becomes column 2. Order and repeats are kept, so the results line up with the
        // list as it was given.
        list[p] = (int)v - 1;
    }
    return list;
}

std::vector<char> readInternal(const mxArray *a, int columns)
{
    // An empty array passes whatever the number of reactions and gives an empty vector; otherwise
    // there must be exactly one value per reaction.
    if (!(mxIsLogical(a) || mxIsDouble(a)) || mxIsComplex(a) || mxIsSparse(a) ||
        (!mxIsEmpty(a) && mxGetNumberOfElements(a) != (size_t)columns))
        refuse("options.internal must be [] or %d logical values, one per reaction.", columns);
    std::vector<char> internal(mxGetNumberOfElements(a));
    for (size_t j = 0; j < internal.size(); j++)
        internal[j] = mxIsLogical(a) ? mxGetLogicals(a)[j] : mxGetPr(a)[j] != 0;
    return internal;
}

// Sets one option from one struct field. A name not matched here is offered to readProgressOption,
// which fills the bridge instead of the options; a name it does not take either is refused, so a
// misspelt option cannot pass unnoticed.
void readOption(const char *field, const mxArray *value, loopless::Options &options, int columns,
                HostBridge &bridge)
{
    std::string name = std::string("options.") + field;
    if (std::strcmp(field, "percent") == 0) {
        options.percent = readScalar(value, name);
        if (!(options.percent >= 0 && options.percent <= 100))
            refuse("options.percent is %g; it must be from 0 to 100.", options.percent);
    } else if (std::strcmp(field, "threads") == 0) {
        double v = readScalar(value, name);
        // Refuses NaN and fractions as well, and the upper limit keeps the cast to int in range.
        if (!(v >= 0 && v <= 4096) || v != std::floor(v))
            refuse("options.threads is %g; it must be a whole number from 0 to 4096.", v);
        options.threads = (int)v;
    } else if (std::strcmp(field, "solver") == 0) {
        std::string text = readText(value, name);
        if (text != "glpk" && text != "clp")
            refuse("options.solver is '%s'; use 'glpk' or 'clp'.", text.c_str());
        // Any text other than the two names was refused above, so the other branch can only mean
        // glpk. The milp option works the same way.
        options.lpSolver = text == "clp" ? fvaengine::SolverKind::Clp : fvaengine::SolverKind::Glpk;
    } else if (std::strcmp(field, "milp") == 0) {
        std::string text = readText(value, name);
        if (text != "cbc" && text != "glpk")
            refuse("options.milp is '%s'; use 'cbc' or 'glpk'.", text.c_str());
        options.milp = text == "glpk" ? loopless::MilpSolver::Glpk : loopless::MilpSolver::Cbc;
    } else if (std::strcmp(field, "fluxVectors") == 0) {
        options.fluxVectors = readScalar(value, name) != 0;
    } else if (std::strcmp(field, "reference") == 0) {
        options.reference = readScalar(value, name) != 0;
    } else if (std::strcmp(field, "milpEveryEnd") == 0) {
        options.milpForEveryEnd = readScalar(value, name) != 0;
    } else if (std::strcmp(field, "internal") == 0) {
        options.internal = readInternal(value, columns);
    } else if (std::strcmp(field, "milpSeconds") == 0) {
        options.milpSecondsPerReaction = readScalar(value, name);
        // NaN fails this test and is refused, while Inf passes and sets no real limit.
        if (!(options.milpSecondsPerReaction > 0))
            refuse("options.milpSeconds is %g; it must be positive.", options.milpSecondsPerReaction);
    } else if (std::strcmp(field, "runSeconds") == 0) {
        options.runSeconds = readScalar(value, name);
        if (!(options.runSeconds > 0))
            refuse("options.runSeconds is %g; it must be positive.", options.runSeconds);
    } else if (std::strcmp(field, "milpNodes") == 0) {
        double v = readScalar(value, name);
        // Up to 1e15 a double holds every whole number exactly (that ends near 9e15), so the cast
        // to long long loses nothing.
        if (!(v >= 0 && v <= 1e15) || v != std::floor(v))
            refuse("options.milpNodes is %g; it must be a whole number, 0 for no limit.", v);
        options.milpNodes = (long long)v;
    } else if (!readProgressOption(field, value, bridge, "fvaloopless:badInput")) {
        refuse("options has an unknown field '%s'; the fields are percent, threads, solver, milp, "
               "fluxVectors, reference, milpEveryEnd, internal, milpSeconds, runSeconds, milpNodes, "
               "progress, progressEvery and keepOnInterrupt.", field);
    }
}

// values must hold rows * cols numbers column by column, as the host stores matrices; for flux
// vectors that means one whole vector per listed reaction. An empty vector is not copied and
// leaves the zeros that mxCreateDoubleMatrix fills in.
mxArray *matrix(const std::vector<double> &values, size_t rows, size_t cols)
{
    mxArray *a = mxCreateDoubleMatrix(rows, cols, mxREAL);
    if (!values.empty())
        std::memcpy(mxGetPr(a), values.data(), rows * cols * sizeof(double));
    return a;
}

// 0-based columns as a column of 1-based reaction numbers.
mxArray *oneBased(const std::vector<int> &columns)
{
    // An empty list gives a 0 x 0 matrix, the host's [], rather than 0 x 1.
    mxArray *a = mxCreateDoubleMatrix(columns.size(), columns.empty() ? 0 : 1, mxREAL);
    for (size_t t = 0; t < columns.size(); t++)
        mxGetPr(a)[t] = columns[t] + 1;
    return a;
}

// Two columns of k values as one k x 2 matrix; NaN where a run that
// ended early left them out.
mxArray *sideBySide(const std::vector<double> &first, const std::vector<double> &second, size_t k)
{
    mxArray *a = mxCreateDoubleMatrix(k, 2, mxREAL);
    std::fill(mxGetPr(a), mxGetPr(a) + 2 * k, NAN);
    // Both vectors must have the full length, or the whole matrix stays NaN. Storage is by column:
    // with k = 3, first fills elements 0 to 2 and second 3 to 5.
    if (first.size() == k && second.size() == k) {
        std::copy(first.begin(), first.end(), mxGetPr(a));
        std::copy(second.begin(), second.end(), mxGetPr(a) + k);
    }
    return a;
}

fvaengine::Progress counted(const loopless::Progress &progress)
{
    fvaengine::Progress now;
    now.total = progress.total;
    now.done = progress.done;
    return now;
}

mxArray *countsStruct(const loopless::Counts &c)
{
    // Names and values are paired by position, and count is taken from this list: a new count
    // needs an entry at the same place in both arrays.
    const char *fields[] = {"internalReactions", "loopReactions", "lps", "endsByInspection",
                            "endsByCycleRemoval", "endsByMilp", "reactionsWithMilp", "endsSteppedBack",
                            "endsOverBudget"};
    const int count = sizeof fields / sizeof fields[0];
    mxArray *s = mxCreateStructMatrix(1, 1, count, fields);
    double values[] = {(double)c.internalReactions, (double)c.loopReactions, (double)c.lps,
                       (double)c.endsByInspection, (double)c.endsByCycleRemoval, (double)c.endsByMilp,
                       (double)c.reactionsWithMilp, (double)c.endsSteppedBack, (double)c.endsOverBudget};
    for (int f = 0; f < count; f++)
        mxSetField(s, 0, fields[f], mxCreateDoubleScalar(values[f]));
    return s;
}

}  // namespace

// Starts from the defaults, reads the reaction list, then lets each field of the options struct
// overwrite one setting. Fields are read in the order the caller's struct has them.
loopless::Options readLooplessOptions(const mxArray *prhs[], int columns, HostBridge &bridge)
{
    loopless::Options options;
    // The default of fva and fvaengine: the optimum itself.
    options.percent = 100;
    options.reactions = readReactions(prhs[ENGINE_IN_REACTIONS], columns);
    const mxArray *given = prhs[ENGINE_IN_OPTIONS];
    // A plain [] means the defaults. A struct array without elements is empty too, but goes on to
    // the next check and is refused there.
    if (mxIsEmpty(given) && !mxIsStruct(given))
        return options;
    if (!mxIsStruct(given) || mxGetNumberOfElements(given) != 1)
        refuse("options must be one struct (or []).");
    for (int f = 0; f < mxGetNumberOfFields(given); f++)
        readOption(mxGetFieldNameByNumber(given, f), mxGetFieldByNumber(given, 0, f), options, columns,
                   bridge);
    return options;
}

// Runs the analysis on a worker thread while the calling thread polls the host for Ctrl-C and
// progress. Whatever goes wrong on either side is held until the worker is joined and raised only
// then, because the worker uses this function's local variables by reference.
loopless::Result runLoopless(const loopless::LpModel &model, const loopless::Options &options,
                              HostBridge &bridge)
{
    std::atomic<bool> cancel{false}, finished{false};
    loopless::Progress progress;
    // The pointers to the local flag and counter go into a copy, so the caller's options never
    // hold addresses that die with this call.
    loopless::Options run = options;
    run.cancel = &cancel;
    run.progress = &progress;
    loopless::Result result;
    std::exception_ptr failure;
    bridge.started = hostSecondsNow();
    std::thread worker([&]() {
        try {
            result = loopless::runLooplessFva(model, run);
        } catch (...) {
            // An exception that left a std::thread would end the whole host process. It is kept
            // here and rethrown on the calling thread, which may raise host errors.
            failure = std::current_exception();
        }
        // Set last, after result or failure is in place, and on both paths; without it the polling
        // loop would never end.
        finished = true;
    });
    // This thread alone may call the host: Ctrl-C and progress, until the
    // run ends, then the last count once.
    while (!finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Once cancel is set the host is not asked again, but the loop goes on until the worker
        // has noticed the flag and returned.
        if (!cancel && !onHostProgress(bridge, counted(progress)))
            cancel = true;
    }
    worker.join();
    // A run shorter than one 20 ms wait may finish with its last ends unreported, hence one more
    // call. It is left out after a cancel or a failure, and when there was nothing to count.
    if (!cancel && !failure && progress.total > 0)
        onHostProgress(bridge, counted(progress));
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::invalid_argument &bad) {
            refuse("%s.", bad.what());
        } catch (const std::bad_alloc &) {
            mexErrMsgIdAndTxt("fvaloopless:outOfMemory", "out of memory.");
        } catch (const std::exception &other) {
            mexErrMsgIdAndTxt("fvaloopless:failed", "%s.", other.what());
        }
    }
    // A failure of the run has been raised by now, so it takes precedence over an error met while
    // calling the host, and that over an interrupt.
    if (bridge.hostError)
        std::rethrow_exception(bridge.hostError);
    // When the bridge says to keep what was found, an interrupted run returns its partial result
    // like any other; otherwise the interrupt is passed on and the result dropped.
    if (bridge.interrupted && !keepAfterInterrupt(bridge))
        passInterruptOn("fvaloopless");
    return result;
}

// Why a run with status 1 has no optimum, as the engine's entry says it:
// "infeasible", "unbounded" or "failed"; read from the run's message, the
// one place where loopless FVA tells the three apart.
namespace {
std::string noOptimum(const loopless::Result &result)
{
    if (result.status != loopless::STATUS_INITIAL_FAILED)
        return "";
    // Tied to the wording of the run's messages: if either phrase changes where the message is
    // written, this answer silently turns into "failed".
    if (result.message.find("no feasible flux vector") != std::string::npos)
        return "infeasible";
    if (result.message.find("unbounded") != std::string::npos)
        return "unbounded";
    return "failed";
}
}  // namespace

mxArray *looplessResultStruct(const loopless::Result &result, const loopless::Options &options, int columns)
{
    size_t k = options.reactions.size(), n = (size_t)columns;
    // A flux matrix of the wrong size, as when a run stopped before filling it, becomes [] instead
    // of being read past its end: 100 reactions and 3 listed ones need exactly 300 values.
    auto orEmpty = [](const std::vector<double> &values, size_t rows, size_t cols) {
        return values.size() == rows * cols ? matrix(values, rows, cols) : mxCreateDoubleMatrix(0, 0, mxREAL);
    };
    std::vector<std::pair<const char *, mxArray *>> fields = {
        {"min", matrix(result.minimum, k, 1)},
        {"max", matrix(result.maximum, k, 1)},
        {"objective", mxCreateDoubleScalar(result.objective)},
        {"heldTarget", mxCreateDoubleScalar(result.heldTarget)},
        {"status", mxCreateDoubleScalar(result.status)},
        {"message", mxCreateString(result.message.c_str())},
        {"noOptimum", mxCreateString(noOptimum(result).c_str())},
        {"failedReaction", mxCreateDoubleScalar(result.failedReaction + 1)},
        {"minBy", mxCreateString(result.minimumBy.c_str())},
        {"maxBy", mxCreateString(result.maximumBy.c_str())},
        {"steppedBack", oneBased(result.steppedBackReactions)},
        {"unsettled", oneBased(result.unsettledReactions)},
        {"minBounds", sideBySide(result.minimumFound, result.minimumLimit, k)},
        {"maxBounds", sideBySide(result.maximumFound, result.maximumLimit, k)},
        {"counts", countsStruct(result.counts)}};
    // These fields exist only when flux vectors were asked for, so callers must test for them
    // before reading.
    if (options.fluxVectors) {
        fields.push_back({"fba", orEmpty(result.fba, n, 1)});
        fields.push_back({"minFluxes", orEmpty(result.minimumFluxes, n, k)});
        fields.push_back({"maxFluxes", orEmpty(result.maximumFluxes, n, k)});
    }
    // The names come from the same list that fills the struct, so every mxSetField below finds its
    // field. The pointers stay valid because they refer to string literals.
    std::vector<const char *> names;
    for (auto &field : fields)
        names.push_back(field.first);
    mxArray *r = mxCreateStructMatrix(1, 1, (int)names.size(), names.data());
    for (auto &field : fields)
        mxSetField(r, 0, field.first, field.second);
    return r;
}
