// A small MEX host for unit tests. It keeps the rules a real host keeps:
// a host error ends the call, memory a call did not free is reclaimed when
// the call ends (and counted), unassigned arrays are destroyed, the exit
// handler runs on unload. Array data is allocated at its exact size so that
// a sanitizer sees any read past a caller's array.
#include "testhost.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

// The host's own layout behind the opaque mxArray. A dense array without elements has null data
// pointers, while a sparse one has jc, ir and pr allocated even when nzmax is 0. jc and ir stay
// null for dense arrays.
struct mxArray_tag {
    mxClassID cls = mxDOUBLE_CLASS;
    bool complex = false;
    bool sparse = false;
    std::vector<mwSize> dims;
    void *pr = nullptr;  // real data (or stored values of a sparse array)
    void *pi = nullptr;  // imaginary data
    mwIndex *jc = nullptr;
    mwIndex *ir = nullptr;
    mwSize nzmax = 0;
};

namespace testhost {

// One loaded library. exitHandler points into that library's code, so it must run before the
// library is closed.
struct Plugin {
    void *handle = nullptr;
    void (*entry)(int, mxArray **, int, const mxArray **) = nullptr;
    void (*exitHandler)(void) = nullptr;
};

namespace {

// Thrown to leave a plug-in from inside a host function. It does not derive from std::exception,
// so a plug-in's handler for that type lets it pass through to call or unloadPlugin.
struct CallEnded {
    std::string message;
};

// State of the running call (or of the running exit handler).
bool inCall = false;
// These are plain globals shared by all host functions, so only one call can run at a time. call
// sets inCall and currentPlugin before it enters the plug-in and clears them afterwards.
Plugin *currentPlugin = nullptr;
std::string console;
// Collects broken host rules as text instead of ending the call; call clears it at the start and
// copies it into the outcome.
std::string misuse;
// Maps each block from mxCalloc or mxMalloc to its requested size until mxFree removes it; what
// remains at the end of the call was not freed.
std::unordered_map<void *, size_t> callBlocks;
// Arrays created during the call and not yet destroyed. Arrays made outside a call are not entered
// here and belong to whoever made them.
std::unordered_set<mxArray *> callArrays;
std::unordered_set<const mxArray *> callInputs;
// Countdowns set by a test before a call: 0 means off, and 1 means the very next request fails.
// call resets them when the plug-in returns.
int arrayCreationsToFailure = 0;
int allocationsToFailure = 0;
int pollsToInterrupt = 0;

void endCall(const std::string &message)
{
    // Outside a call no catch is waiting for CallEnded, so the message is printed and the process
    // stops.
    if (!inCall) {
        std::fprintf(stderr, "mexhost: host error outside a call: %s\n", message.c_str());
        std::abort();
    }
    throw CallEnded{message};
}

size_t elementSize(mxClassID cls)
{
    switch (cls) {
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS: case mxUINT16_CLASS: case mxCHAR_CLASS: return 2;
    case mxINT8_CLASS: case mxUINT8_CLASS: case mxLOGICAL_CLASS: return 1;
    // Classes without a fixed element size here, such as cells and structs, are given 8 bytes per
    // element.
    default: return 8;
    }
}

size_t countElements(const std::vector<mwSize> &dims)
{
    // The product starts at 1, so an empty dimension list counts as one element, and any zero
    // dimension makes the count zero.
    size_t count = 1;
    for (mwSize d : dims) count *= static_cast<size_t>(d);
    return count;
}

void *zeroedBytes(size_t bytes)
{
    // Exact size, so that any read past the end is caught by a sanitizer.
    void *p = std::malloc(bytes == 0 ? 1 : bytes);
    if (!p) endCall("Out of memory.");
    std::memset(p, 0, bytes == 0 ? 1 : bytes);
    return p;
}

void countArrayCreation()
{
    // With the countdown at 2, the first creation lowers it to 1 and succeeds; the second lowers
    // it to 0 and ends the call. At 0 the test is skipped, so later creations succeed.
    if (inCall && arrayCreationsToFailure > 0 && --arrayCreationsToFailure == 0)
        endCall("Out of memory. Type \"help memory\" for your options.");
}

mxArray *newArray(mxClassID cls, const std::vector<mwSize> &dims, bool complex)
{
    // Runs before anything is allocated, so a simulated failure leaves nothing behind.
    countArrayCreation();
    mxArray *a = new mxArray_tag;
    a->cls = cls;
    a->complex = complex;
    a->dims = dims;
    while (a->dims.size() < 2) a->dims.push_back(1);
    // The padding above gives every array at least two dimensions, which mxGetM and mxGetN rely
    // on: {3} becomes 3 by 1.
    size_t count = countElements(a->dims);
    if (count > 0) {
        a->pr = zeroedBytes(count * elementSize(cls));
        if (complex) a->pi = zeroedBytes(count * elementSize(cls));
    }
    // Registration makes the call responsible for the array: it is handed over as an output,
    // destroyed by the plug-in or freed at the end.
    if (inCall) callArrays.insert(a);
    return a;
}

void freeArray(mxArray *a)
{
    // Freeing a null pointer does nothing, so dense, sparse, real and empty arrays can share this
    // path.
    std::free(a->pr);
    std::free(a->pi);
    std::free(a->jc);
    std::free(a->ir);
    delete a;
}

size_t dataBytes(const mxArray *a)
{
    // A sparse array stores nzmax values whatever its dimensions, so a 1000 by 1000 array with
    // nzmax 3 has 24 bytes of doubles.
    if (a->sparse) return static_cast<size_t>(a->nzmax) * elementSize(a->cls);
    return countElements(a->dims) * elementSize(a->cls);
}

// FNV-1a over every byte that belongs to the array, to see writes to inputs.
uint64_t fingerprint(const mxArray *a)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void *p, size_t n) {
        const unsigned char *c = static_cast<const unsigned char *>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
    };
    if (a->pr) mix(a->pr, dataBytes(a));
    if (a->pi) mix(a->pi, dataBytes(a));
    if (a->sparse) {
        mwSize n = a->dims[1];
        // Column pointers number one more than the columns, the last one marking the end of the
        // final column.
        mix(a->jc, (static_cast<size_t>(n) + 1) * sizeof(mwIndex));
        mix(a->ir, static_cast<size_t>(a->nzmax) * sizeof(mwIndex));
    }
    return h;
}

void reclaimCallMemory(CallOutcome &outcome)
{
    // Counts the blocks and their bytes while freeing them, so the outcome reports a leak although
    // the memory is given back.
    for (auto &block : callBlocks) {
        outcome.bytesLeft += block.second;
        std::free(block.first);
    }
    outcome.blocksLeft = callBlocks.size();
    callBlocks.clear();
}

} // namespace

Plugin *loadPlugin(const std::string &path)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a call, and
    // RTLD_LOCAL keeps the mexFunction of one plug-in from being seen by another.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load plug-in: ") + dlerror());
    auto *plugin = new Plugin;
    plugin->handle = handle;
    plugin->entry = reinterpret_cast<void (*)(int, mxArray **, int, const mxArray **)>(
        dlsym(handle, "mexFunction"));
    if (!plugin->entry) {
        dlclose(handle);
        delete plugin;
        throw std::runtime_error("plug-in has no mexFunction: " + path);
    }
    return plugin;
}

std::string unloadPlugin(Plugin *plugin)
{
    std::string printed;
    // The handler runs under the same rules as a call, so it may print, allocate or raise a host
    // error. Its console text is returned.
    if (plugin->exitHandler) {
        console.clear();
        inCall = true;
        currentPlugin = plugin;
        CallOutcome ignored;
        try {
            plugin->exitHandler();
        } catch (CallEnded &e) {
            // An error in the handler does not stop the unload; its message is added to the
            // returned text.
            console += e.message;
        }
        inCall = false;
        currentPlugin = nullptr;
        // Leftovers of the handler are freed but not reported, since the counts go into a
        // discarded outcome.
        reclaimCallMemory(ignored);
        for (mxArray *a : callArrays) freeArray(a);
        callArrays.clear();
        printed = console;
    }
    // Must follow the handler, whose code lives in this library.
    dlclose(plugin->handle);
    delete plugin;
    return printed;
}

// Runs the plug-in once and gathers everything a test can check. Inputs are fingerprinted before
// and after, outputs are separated from leftovers, and leftovers are counted before they are
// freed.
CallOutcome call(Plugin *plugin, int nlhs, const std::vector<const mxArray *> &inputs)
{
    CallOutcome outcome;
    std::vector<uint64_t> before;
    for (const mxArray *a : inputs) before.push_back(a ? fingerprint(a) : 0);

    console.clear();
    misuse.clear();
    callInputs.clear();
    // May include null entries; mxDestroyArray returns on null before it looks here.
    callInputs.insert(inputs.begin(), inputs.end());
    inCall = true;
    currentPlugin = plugin;
    // A host always offers at least one slot, as for 'ans'.
    std::vector<mxArray *> slots(nlhs > 0 ? nlhs : 1, nullptr);
    std::vector<const mxArray *> args(inputs);
    try {
        plugin->entry(nlhs, slots.data(), static_cast<int>(args.size()),
                      args.empty() ? nullptr : args.data());
    } catch (CallEnded &e) {
        // Only host errors are caught; any other exception from the plug-in passes on to the test.
        outcome.ended = true;
        outcome.error = e.message;
    }
    inCall = false;
    currentPlugin = nullptr;
    // Disarms what the test set, so a countdown that was not reached cannot fire in a later call.
    arrayCreationsToFailure = 0;
    allocationsToFailure = 0;
    pollsToInterrupt = 0;

    // Hand the assigned outputs over; a call that ended hands nothing over.
    outcome.outputs.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        mxArray *a = slots[i];
        // After a host error, assigned outputs stay in callArrays, so they count in arraysLeft and
        // are freed below.
        if (!a || outcome.ended) continue;
        // Erasing succeeds once per array. An input placed in a slot, or the same array placed in
        // two slots, is therefore reported and not given a second owner.
        if (callArrays.erase(a)) {
            outcome.outputs[i].reset(a);
        } else {
            misuse += "output slot holds an array the call did not create; ";
        }
    }
    // Only arrays that were not handed over remain at this point.
    outcome.arraysLeft = callArrays.size();
    for (mxArray *a : callArrays) freeArray(a);
    callArrays.clear();
    reclaimCallMemory(outcome);

    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i] && fingerprint(inputs[i]) != before[i]) outcome.inputsChanged = true;
    callInputs.clear();
    // Copied out because the next call clears the globals.
    outcome.console = console;
    outcome.misuse = misuse;
    return outcome;
}

// Throws for a missing slot, an unassigned output, a class other than double or an index past the
// elements, so a wrong expectation fails the test rather than reading stray memory.
double CallOutcome::out(size_t slot, size_t element) const
{
    const mxArray *a = slot < outputs.size() ? outputs[slot].get() : nullptr;
    if (!a || a->cls != mxDOUBLE_CLASS || element >= countElements(a->dims))
        throw std::out_of_range("no such output element");
    return static_cast<const double *>(a->pr)[element];
}

void endCallAtArrayCreation(int n) { arrayCreationsToFailure = n; }
void endCallAtAllocation(int n) { allocationsToFailure = n; }
void interruptAtPoll(int n) { pollsToInterrupt = n; }

// This and the builders below are meant to run between calls: inCall is then false, so the new
// array is not tracked and the returned Array owns it.
Array column(const std::vector<double> &values)
{
    return matrix(static_cast<mwSize>(values.size()), 1, values);
}

Array matrix(mwSize rows, mwSize cols, const std::vector<double> &columnMajor)
{
    // Creation zero-fills, so an empty value list gives a matrix of zeros. Otherwise the list must
    // hold no more than rows times cols values.
    mxArray *a = mxCreateDoubleMatrix(rows, cols, mxREAL);
    if (!columnMajor.empty())
        std::memcpy(a->pr, columnMajor.data(), columnMajor.size() * sizeof(double));
    return Array(a);
}

Array scalar(double value) { return Array(mxCreateDoubleScalar(value)); }

Array empty() { return Array(mxCreateDoubleMatrix(0, 0, mxREAL)); }

Array sparse(mwSize rows, mwSize cols, const std::vector<double> &columnMajor)
{
    // Scans column by column, so row indices ascend within each column. For 2 by 2 values {0, 5,
    // 7, 0} the result is jc {0, 1, 2}, ir {1, 0} and pr {5, 7}.
    std::vector<mwIndex> jc(1, 0), ir;
    std::vector<double> pr;
    for (mwSize j = 0; j < cols; ++j) {
        for (mwSize i = 0; i < rows; ++i) {
            double v = columnMajor[static_cast<size_t>(j) * rows + i];
            if (v != 0.0) {
                ir.push_back(i);
                pr.push_back(v);
            }
        }
        jc.push_back(static_cast<mwIndex>(ir.size()));
    }
    return sparseStored(rows, cols, jc, ir, pr);
}

// Stores the three lists as given, without checking them, so a test can build stored zeros or
// unsorted rows. jc must hold cols + 1 entries and ir as many as pr, because the allocation is
// sized from cols and pr alone.
Array sparseStored(mwSize rows, mwSize cols, const std::vector<mwIndex> &jc,
                   const std::vector<mwIndex> &ir, const std::vector<double> &pr)
{
    mxArray *a = mxCreateSparse(rows, cols, static_cast<mwSize>(pr.size()), mxREAL);
    std::memcpy(a->jc, jc.data(), jc.size() * sizeof(mwIndex));
    if (!ir.empty()) std::memcpy(a->ir, ir.data(), ir.size() * sizeof(mwIndex));
    if (!pr.empty()) std::memcpy(a->pr, pr.data(), pr.size() * sizeof(double));
    return Array(a);
}

Array text(const std::string &chars, bool asColumn)
{
    mwSize len = static_cast<mwSize>(chars.size());
    mwSize dims[2] = {asColumn ? len : 1, asColumn ? 1 : len};
    // Empty text becomes 0 by 0, whichever direction was asked for.
    if (chars.empty()) dims[0] = dims[1] = 0;
    mxArray *a = mxCreateCharArray(2, dims);
    for (size_t i = 0; i < chars.size(); ++i)
        static_cast<mxChar *>(a->pr)[i] = static_cast<unsigned char>(chars[i]);
    // Going through unsigned char keeps bytes above 127 from being sign-extended: byte 0xE9 is
    // stored as 233, not 0xFFE9.
    return Array(a);
}

Array numeric(mxClassID cls, const std::vector<mwSize> &dims, bool complex)
{
    return Array(mxCreateNumericArray(static_cast<mwSize>(dims.size()), dims.data(), cls,
                                      complex ? mxCOMPLEX : mxREAL));
}

} // namespace testhost

using namespace testhost;

extern "C" {

int mexPrintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up an argument list, so the first pass works on a copy and the second on the
    // original.
    va_copy(copy, args);
    int len = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (len > 0) {
        // The extra place holds the terminator vsnprintf writes; the resize then drops it.
        std::string text(static_cast<size_t>(len) + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(len));
        console += text;
    }
    va_end(args);
    return len;
}

// MATLAB's interrupt query, as a plug-in asks it between solves: the
// n-th question of a call finds Ctrl-C pressed, and so does every later one.
bool utIsInterruptPending(void)
{
    if (!inCall || pollsToInterrupt == 0)
        return false;
    // The count stops at 1 instead of reaching 0, which would mean off. With 3, two questions
    // answer false and the third and later ones answer true.
    if (pollsToInterrupt > 1) {
        --pollsToInterrupt;
        return false;
    }
    return true;
}

void mexErrMsgTxt(const char *message) { endCall(message ? message : ""); }

// The identifier is dropped, and the text is cut to 4095 characters by the buffer.
void mexErrMsgIdAndTxt(const char *, const char *format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    // Must precede endCall, which does not return.
    va_end(args);
    endCall(buffer);
}

int mexAtExit(void (*handler)(void))
{
    // One handler per plug-in; registering again replaces it.
    if (currentPlugin) currentPlugin->exitHandler = handler;
    return 0;
}

mwSize mxGetM(const mxArray *a) { return a->dims[0]; }

mwSize mxGetN(const mxArray *a)
{
    // Folds all dimensions after the first into one: a 2 by 3 by 4 array has 12 columns.
    mwSize n = 1;
    for (size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
    return n;
}

mwSize mxGetNumberOfDimensions(const mxArray *a) { return static_cast<mwSize>(a->dims.size()); }
const mwSize *mxGetDimensions(const mxArray *a) { return a->dims.data(); }
size_t mxGetNumberOfElements(const mxArray *a) { return countElements(a->dims); }
// For a dense array the answer is its element count.
mwSize mxGetNzmax(const mxArray *a) { return a->sparse ? a->nzmax : static_cast<mwSize>(countElements(a->dims)); }
mxClassID mxGetClassID(const mxArray *a) { return a->cls; }

// As the separate-complex API does, the data pointer of any class.
double *mxGetPr(const mxArray *a) { return static_cast<double *>(a->pr); }
double *mxGetPi(const mxArray *a) { return static_cast<double *>(a->pi); }
void *mxGetData(const mxArray *a) { return a->pr; }
mwIndex *mxGetJc(const mxArray *a) { return a->sparse ? a->jc : nullptr; }
mwIndex *mxGetIr(const mxArray *a) { return a->sparse ? a->ir : nullptr; }

bool mxIsSparse(const mxArray *a) { return a->sparse; }
bool mxIsEmpty(const mxArray *a) { return countElements(a->dims) == 0; }
bool mxIsChar(const mxArray *a) { return a->cls == mxCHAR_CLASS; }
bool mxIsComplex(const mxArray *a) { return a->complex; }
bool mxIsDouble(const mxArray *a) { return a->cls == mxDOUBLE_CLASS; }
bool mxIsLogical(const mxArray *a) { return a->cls == mxLOGICAL_CLASS; }

bool mxIsNumeric(const mxArray *a)
{
    // Relies on the enum order, where double to uint64 are consecutive; logical and char come
    // earlier and are excluded.
    return a->cls >= mxDOUBLE_CLASS && a->cls <= mxUINT64_CLASS;
}

int mxGetString(const mxArray *a, char *buffer, mwSize length)
{
    // With 32-bit sizes mwSize is signed, so a negative length is refused here too.
    if (!buffer || length <= 0) return 1;
    if (a->cls != mxCHAR_CLASS) {
        buffer[0] = '\0';
        return 1;
    }
    size_t count = countElements(a->dims);
    // One place is kept for the terminator. With length 5 and ten characters, four are copied and
    // 1 is returned to signal the cut.
    size_t room = static_cast<size_t>(length) - 1;
    size_t copied = count < room ? count : room;
    const mxChar *chars = static_cast<const mxChar *>(a->pr);
    for (size_t i = 0; i < copied; ++i) buffer[i] = static_cast<char>(chars[i]);
    buffer[copied] = '\0';
    return count > room ? 1 : 0;
}

double mxGetScalar(const mxArray *a)
{
    // An array without data gives 0. For a sparse array the result is the first stored value,
    // whatever its position.
    if (!a->pr || (a->sparse ? a->nzmax == 0 : countElements(a->dims) == 0)) return 0.0;
    switch (a->cls) {
    case mxDOUBLE_CLASS: return *static_cast<const double *>(a->pr);
    case mxSINGLE_CLASS: return *static_cast<const float *>(a->pr);
    case mxINT8_CLASS: return *static_cast<const int8_t *>(a->pr);
    case mxUINT8_CLASS: return *static_cast<const uint8_t *>(a->pr);
    case mxINT16_CLASS: return *static_cast<const int16_t *>(a->pr);
    case mxUINT16_CLASS: return *static_cast<const uint16_t *>(a->pr);
    case mxCHAR_CLASS: return *static_cast<const mxChar *>(a->pr);
    case mxINT32_CLASS: return *static_cast<const int32_t *>(a->pr);
    case mxUINT32_CLASS: return *static_cast<const uint32_t *>(a->pr);
    // Integers beyond 2^53 may be rounded when converted to double.
    case mxINT64_CLASS: return static_cast<double>(*static_cast<const int64_t *>(a->pr));
    case mxUINT64_CLASS: return static_cast<double>(*static_cast<const uint64_t *>(a->pr));
    case mxLOGICAL_CLASS: return *static_cast<const bool *>(a->pr) ? 1.0 : 0.0;
    default: return 0.0;
    }
}

double mxGetInf(void) { return std::numeric_limits<double>::infinity(); }
double mxGetNaN(void) { return std::numeric_limits<double>::quiet_NaN(); }
bool mxIsInf(double x) { return std::isinf(x); }
bool mxIsNaN(double x) { return std::isnan(x); }
bool mxIsFinite(double x) { return std::isfinite(x); }

void *mxCalloc(size_t count, size_t size)
{
    if (inCall && allocationsToFailure > 0 && --allocationsToFailure == 0)
        endCall("Out of memory. Type \"help memory\" for your options.");
    size_t bytes = count * size;
    // Dividing back reveals a product that wrapped around; the zero test avoids dividing by zero.
    if (size != 0 && bytes / size != count) endCall("Out of memory. Type \"help memory\" for your options.");
    void *p = zeroedBytes(bytes);
    // Only blocks handed out during a call are tracked, and mxFree accepts only tracked ones.
    if (inCall) callBlocks[p] = bytes;
    return p;
}

// Shares mxCalloc's countdown and tracking, so both kinds of request count towards
// endCallAtAllocation, and the memory is zero-filled.
void *mxMalloc(size_t size) { return mxCalloc(size, 1); }

void mxFree(void *p)
{
    if (!p) return;
    auto it = callBlocks.find(p);
    // A second mxFree of the same block also lands here, because the first removed its entry; it
    // is noted and nothing is freed twice.
    if (it == callBlocks.end()) {
        misuse += "mxFree of memory the host did not give this call; ";
        return;
    }
    callBlocks.erase(it);
    std::free(p);
}

mxArray *mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity)
{
    return newArray(mxDOUBLE_CLASS, {m, n}, complexity == mxCOMPLEX);
}

mxArray *mxCreateDoubleScalar(double value)
{
    mxArray *a = newArray(mxDOUBLE_CLASS, {1, 1}, false);
    *static_cast<double *>(a->pr) = value;
    return a;
}

mxArray *mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID cls, mxComplexity complexity)
{
    return newArray(cls, {m, n}, complexity == mxCOMPLEX);
}

mxArray *mxCreateNumericArray(mwSize ndim, const mwSize *dims, mxClassID cls, mxComplexity complexity)
{
    return newArray(cls, std::vector<mwSize>(dims, dims + ndim), complexity == mxCOMPLEX);
}

mxArray *mxCreateLogicalMatrix(mwSize m, mwSize n) { return newArray(mxLOGICAL_CLASS, {m, n}, false); }

mxArray *mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity complexity)
{
    // Sparse arrays do not go through newArray, so the creation countdown and the registration are
    // repeated here.
    countArrayCreation();
    mxArray *a = new mxArray_tag;
    a->sparse = true;
    a->complex = complexity == mxCOMPLEX;
    a->dims = {m, n};
    a->nzmax = nzmax;
    // The zero fill makes a valid empty matrix from the start: every column begins and ends at 0.
    a->jc = static_cast<mwIndex *>(zeroedBytes((static_cast<size_t>(n) + 1) * sizeof(mwIndex)));
    a->ir = static_cast<mwIndex *>(zeroedBytes(static_cast<size_t>(nzmax) * sizeof(mwIndex)));
    a->pr = zeroedBytes(static_cast<size_t>(nzmax) * sizeof(double));
    if (a->complex) a->pi = zeroedBytes(static_cast<size_t>(nzmax) * sizeof(double));
    if (inCall) callArrays.insert(a);
    return a;
}

mxArray *mxCreateString(const char *chars)
{
    size_t len = std::strlen(chars);
    // An empty string becomes 0 by 0, as in text; other strings become one row.
    mwSize dims[2] = {static_cast<mwSize>(len ? 1 : 0), static_cast<mwSize>(len)};
    mxArray *a = mxCreateCharArray(2, dims);
    for (size_t i = 0; i < len; ++i)
        static_cast<mxChar *>(a->pr)[i] = static_cast<unsigned char>(chars[i]);
    return a;
}

mxArray *mxCreateCharArray(mwSize ndim, const mwSize *dims)
{
    return newArray(mxCHAR_CLASS, std::vector<mwSize>(dims, dims + ndim), false);
}

void mxDestroyArray(mxArray *a)
{
    if (!a) return;
    if (inCall) {
        // Inputs belong to the test, and call fingerprints them again afterwards, so the request
        // is noted and refused.
        if (callInputs.count(a)) {
            misuse += "mxDestroyArray of an input; ";
            return;
        }
        // Removed before freeing, so the end of the call does not free it again.
        callArrays.erase(a);
    }
    freeArray(a);
}

} // extern "C"
