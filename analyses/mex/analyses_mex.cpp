// The helpers that every analysis of fvaanalyses shares: its options,
// vectors and texts, progress and Ctrl-C, and failures as host errors.
#include "analyses_mex.h"

#include "host_interrupt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>

// NaN and infinity pass as real scalars, so a caller that needs a range must test it, as
// readThreads does.
double readRealScalar(const mxArray *a, const char *name)
{
    if (!(mxIsDouble(a) || mxIsLogical(a)) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1)
        refuseAnalysis("%s must be a real scalar.", name);
    return mxGetScalar(a);
}

// A double is accepted as well as a logical, and any nonzero value counts as true.
bool readTrueFalse(const mxArray *a, const char *name)
{
    if (!(mxIsDouble(a) || mxIsLogical(a)) || mxIsComplex(a) || mxGetNumberOfElements(a) != 1)
        refuseAnalysis("%s must be true or false.", name);
    return mxGetScalar(a) != 0;
}

std::vector<int> readNumbers(const mxArray *a, int count, const char *name, const char *what)
{
    // [] is a valid empty list and must be let through before the checks below.
    if (mxIsEmpty(a) && mxIsDouble(a))
        return {};
    if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a))
        refuseAnalysis("%s must be a real, full double vector of %s numbers.", name, what);
    size_t k = mxGetNumberOfElements(a);
    const double *data = mxGetPr(a);
    std::vector<int> list(k);
    for (size_t p = 0; p < k; p++) {
        double v = data[p];
        // The range test is written negated so that NaN, for which every comparison is false, is
        // refused too; the floor test refuses 2.5. What passes lies within 1 to count, so the cast
        // to int is exact.
        if (!(v >= 1 && v <= count) || v != std::floor(v))
            refuseAnalysis("%s(%zu) = %g is not a %s number from 1 to %d.", name, p + 1, v, what,
                           count);
        list[p] = (int)v - 1;
    }
    return list;
}

std::vector<std::string> readTexts(const mxArray *a, const char *name)
{
    if (!mxIsCell(a))
        refuseAnalysis("%s must be a cell of texts.", name);
    size_t k = mxGetNumberOfElements(a);
    std::vector<std::string> texts(k);
    for (size_t i = 0; i < k; i++) {
        const mxArray *cell = mxGetCell(a, i);
        // The text stays empty but keeps its place, so texts[i] still belongs to cell i.
        if (cell == nullptr || (mxIsEmpty(cell) && !mxIsChar(cell) && mxIsDouble(cell)))
            continue;   // [] in a cell: no text, as COBRA files leave empty rules
        if (!mxIsChar(cell))
            refuseAnalysis("%s{%zu} must be text.", name, i + 1);
        size_t length = mxGetNumberOfElements(cell);
        // mxGetString writes a closing zero, so the buffer is one longer than the text and is cut
        // back afterwards.
        std::string text(length + 1, '\0');
        mxGetString(cell, &text[0], (mwSize)(length + 1));
        text.resize(length);
        texts[i] = text;
    }
    return texts;
}

namespace {

void readThreads(const mxArray *value, ThreadSettings &settings)
{
    // 0 is allowed and stands for every core; the negated test refuses NaN as well.
    double v = readRealScalar(value, "options.threads");
    if (!(v >= 0 && v <= 4096) || v != std::floor(v))
        refuseAnalysis("options.threads is %g; it must be a whole number from 0 to 4096.", v);
    settings.threads = (int)v;
}

void readSolver(const mxArray *value, ThreadSettings &settings)
{
    char text[16] = "";
    // A text of 16 or more characters is refused before the copy, which leaves room for the
    // closing zero.
    if (!mxIsChar(value) || mxGetNumberOfElements(value) >= sizeof text)
        refuseAnalysis("options.solver must be 'glpk' or 'clp'.");
    mxGetString(value, text, sizeof text);
    if (std::strcmp(text, "glpk") != 0 && std::strcmp(text, "clp") != 0)
        refuseAnalysis("options.solver is '%s'; use 'glpk' or 'clp'.", text);
    settings.solver = std::strcmp(text, "clp") == 0 ? fvaengine::SolverKind::Clp
                                                     : fvaengine::SolverKind::Glpk;
}

}  // namespace

void readAnalysisOptions(const mxArray *given, ThreadSettings &settings, HostBridge &bridge,
                         const std::function<bool(const char *, const mxArray *)> &readOther,
                         const char *known)
{
    // [] keeps the defaults already in settings and bridge. An empty struct is not taken for []
    // and is refused by the next test, as it has no element.
    if (mxIsEmpty(given) && !mxIsStruct(given))
        return;
    if (!mxIsStruct(given) || mxGetNumberOfElements(given) != 1)
        refuseAnalysis("options must be one struct (or []).");
    // Each field is offered in turn to threads, solver, the progress reader and the analysis's own
    // reader, stopping at the first that knows it. A field none of them takes is refused, so a
    // misspelt option does not pass unnoticed.
    for (int f = 0; f < mxGetNumberOfFields(given); f++) {
        const char *field = mxGetFieldNameByNumber(given, f);
        const mxArray *value = mxGetFieldByNumber(given, 0, f);
        if (std::strcmp(field, "threads") == 0)
            readThreads(value, settings);
        else if (std::strcmp(field, "solver") == 0)
            readSolver(value, settings);
        else if (!readProgressOption(field, value, bridge, "fvaanalyses:badInput") &&
                 !readOther(field, value))
            refuseAnalysis("options has an unknown field '%s'; the fields are %s.", field, known);
    }
}

bool onItemsDone(HostBridge &bridge, long long done, long long total)
{
    fvaengine::Progress now;
    // Both counts are doubled, so the fraction done is unchanged: 3 of 10 items become 6 of 20.
    now.done = 2 * done;
    now.total = 2 * total;
    return onHostProgress(bridge, now);
}

void passOnHostEvents(const HostBridge &bridge)
{
    // A stored host error goes first and leaves by exception, so an interrupt met in the same run
    // is then not looked at.
    if (bridge.hostError)
        std::rethrow_exception(bridge.hostError);
    if (bridge.interrupted && !keepAfterInterrupt(bridge))
        passInterruptOn("fvaanalyses");
}

void refuseCaughtFailure()
{
    // Throwing the current exception again lets its type choose the identifier. The special types
    // must stand before std::exception, their base, which would otherwise catch them; with no
    // exception in flight the bare throw ends the program.
    try {
        throw;
    } catch (const std::invalid_argument &bad) {
        mexErrMsgIdAndTxt("fvaanalyses:badInput", "%s.", bad.what());
    } catch (const std::bad_alloc &) {
        mexErrMsgIdAndTxt("fvaanalyses:outOfMemory", "out of memory.");
    } catch (const std::exception &other) {
        mexErrMsgIdAndTxt("fvaanalyses:failed", "%s.", other.what());
    }
}

mxArray *columnOfNumbers(const std::vector<double> &values)
{
    // An empty vector gives a 0-by-1 matrix, so the result is a column in every case.
    mxArray *a = mxCreateDoubleMatrix(values.size(), 1, mxREAL);
    std::copy(values.begin(), values.end(), mxGetPr(a));
    return a;
}

// Undoes the shift of readNumbers: columns 0 and 4 become 1 and 5.
mxArray *oneBasedColumn(const std::vector<int> &columns)
{
    std::vector<double> numbers(columns.begin(), columns.end());
    for (double &v : numbers)
        v += 1;
    return columnOfNumbers(numbers);
}
