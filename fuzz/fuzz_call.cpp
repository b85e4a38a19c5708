// libFuzzer harness around a plug-in's mexFunction on the test host. The
// fuzzer's bytes become one call (call_format.h); the call must end in a
// refusal or in outputs of the contract's shapes, leave no host memory
// behind on the normal path and change no input. Any breach aborts, so that
// libFuzzer keeps the input.
//
// Built once per plug-in and build: PLUGIN_PATH names the plug-in,
// PLUGIN_RAISES_HOST_ERRORS is 1 for a plug-in that refuses with host
// errors (else it refuses with console text and may leave its buffers to
// the host), USE_GLPK_FAULT lets the bytes fail a chosen GLPK solve,
// SETUP_FAILURE_TEXT ends the console text of a failed setup, which frees
// every buffer, and RES1_STORES_NOTHING is 1 for a plug-in whose RES 1
// leaves every output zero.
#include "call_format.h"
#include "fva_contract.h"
#include "testhost.h"
#include "toy_network.h"

#if USE_GLPK_FAULT
#include "glpk_fault.h"
#include <glpk.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace testhost;
using namespace callformat;

namespace {

// ---------------------------------------------------------------------------
// Reading the bytes.

struct Bytes {
    const uint8_t *data;
    size_t size, at;
};

unsigned nextByte(Bytes &in)
{
    return in.at < in.size ? in.data[in.at++] : 0;
}

double nextValue(Bytes &in)
{
    unsigned token = nextByte(in);
    if (token < VALUE_COUNT) return VALUES[token];
    if (token == RAW_DOUBLE) {
        uint8_t raw[8] = {0};
        for (uint8_t &b : raw) b = static_cast<uint8_t>(nextByte(in));
        double value;
        std::memcpy(&value, raw, sizeof value);
        return value;
    }
    return static_cast<int>(token) + SMALL_INTEGER_BASE;
}

char nextChar(Bytes &in)
{
    unsigned token = nextByte(in);
    return token < CHAR_COUNT ? CHARS[token] : static_cast<char>(token);
}

// ---------------------------------------------------------------------------
// The model a call is built around.

using Model = ToyNetwork;

std::vector<double> nextValues(Bytes &in, size_t count)
{
    std::vector<double> values(count);
    for (double &v : values) v = nextValue(in);
    return values;
}

Model modelFromBytes(Bytes &in)
{
    Model model;
    model.m = nextByte(in) % MAX_ROWS;
    model.n = nextByte(in) % MAX_COLUMNS;
    model.f = nextValues(in, model.n);
    model.A = nextValues(in, static_cast<size_t>(model.m) * model.n);
    model.b = nextValues(in, model.m);
    model.csense.clear();
    for (mwSize i = 0; i < model.m; ++i) model.csense += nextChar(in);
    model.lb = nextValues(in, model.n);
    model.ub = nextValues(in, model.n);
    model.percent = nextValue(in);
    model.objSense = nextValue(in);
    model.reactions = nextValues(in, nextByte(in) % MAX_LISTED);
    return model;
}

Model chooseModel(Bytes &in)
{
    Model model;
    switch (nextByte(in) % MODEL_COUNT) {
    case INFEASIBLE_MODEL:
        return infeasibleToy();
    case UNBOUNDED_MODEL:
        return unboundedToy();
    case CYCLING_MODEL:
        model = cyclingToy();
        model.reactions = {2, 4, 5};
        break;
    case MODEL_FROM_BYTES:
        return modelFromBytes(in);
    default:
        break;
    }
    return model;
}

// ---------------------------------------------------------------------------
// Building arrays.

// Values to a class's element type, saturating so that no cast is undefined.
template <typename T>
T saturated(double v, double lo, double hi)
{
    if (std::isnan(v)) return 0;
    if (v <= lo) return static_cast<T>(lo);
    if (v >= hi) return static_cast<T>(hi);
    return static_cast<T>(v);
}

void storeElement(mxArray *a, void *data, size_t i, double v)
{
    switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: static_cast<double *>(data)[i] = v; break;
    case mxSINGLE_CLASS:
        static_cast<float *>(data)[i] = std::isfinite(v) ? saturated<float>(v, -FLT_MAX, FLT_MAX)
                                                         : static_cast<float>(v);
        break;
    case mxINT8_CLASS: static_cast<int8_t *>(data)[i] = saturated<int8_t>(v, -128, 127); break;
    case mxUINT8_CLASS: static_cast<uint8_t *>(data)[i] = saturated<uint8_t>(v, 0, 255); break;
    case mxINT16_CLASS: static_cast<int16_t *>(data)[i] = saturated<int16_t>(v, -32768, 32767); break;
    case mxUINT16_CLASS: static_cast<uint16_t *>(data)[i] = saturated<uint16_t>(v, 0, 65535); break;
    case mxINT32_CLASS: static_cast<int32_t *>(data)[i] = saturated<int32_t>(v, -2147483648.0, 2147483647.0); break;
    case mxUINT32_CLASS: static_cast<uint32_t *>(data)[i] = saturated<uint32_t>(v, 0, 4294967295.0); break;
    case mxINT64_CLASS: static_cast<int64_t *>(data)[i] = saturated<int64_t>(v, -9.2e18, 9.2e18); break;
    case mxUINT64_CLASS: static_cast<uint64_t *>(data)[i] = saturated<uint64_t>(v, 0, 1.8e19); break;
    case mxLOGICAL_CLASS: static_cast<bool *>(data)[i] = v != 0; break;
    case mxCHAR_CLASS: static_cast<mxChar *>(data)[i] = saturated<mxChar>(v, 0, 65535); break;
    default: break;
    }
}

const mxClassID CLASSES[CLASS_COUNT] = {
    mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS, mxUINT8_CLASS, mxINT16_CLASS, mxUINT16_CLASS,
    mxINT32_CLASS, mxUINT32_CLASS, mxINT64_CLASS, mxUINT64_CLASS, mxLOGICAL_CLASS, mxCHAR_CLASS};

// Sparse double with the elements of a dense picture; zeros are stored too
// when asked, and spare room left after the stored ones.
Array sparseArray(mwSize rows, mwSize cols, const std::vector<double> &re,
                  const std::vector<double> *im, bool storeZeros, bool spareRoom)
{
    std::vector<mwIndex> jc(1, 0), ir;
    std::vector<size_t> picked;
    for (mwSize j = 0; j < cols; ++j) {
        for (mwSize i = 0; i < rows; ++i) {
            size_t at = static_cast<size_t>(j) * rows + i;
            bool nonzero = re[at] != 0 || (im && (*im)[at] != 0);
            if (nonzero || storeZeros) {
                ir.push_back(i);
                picked.push_back(at);
            }
        }
        jc.push_back(static_cast<mwIndex>(ir.size()));
    }
    mwSize nzmax = static_cast<mwSize>(picked.size() + (spareRoom ? 2 : 0));
    mxArray *a = mxCreateSparse(rows, cols, nzmax, im ? mxCOMPLEX : mxREAL);
    std::memcpy(mxGetJc(a), jc.data(), jc.size() * sizeof(mwIndex));
    for (size_t t = 0; t < picked.size(); ++t) {
        mxGetIr(a)[t] = ir[t];
        mxGetPr(a)[t] = re[picked[t]];
        if (im) mxGetPi(a)[t] = (*im)[picked[t]];
    }
    return Array(a);
}

Array denseArray(mxClassID cls, const std::vector<mwSize> &dims, const std::vector<double> &re,
                 const std::vector<double> *im)
{
    mxArray *a = mxCreateNumericArray(static_cast<mwSize>(dims.size()), dims.data(), cls,
                                      im ? mxCOMPLEX : mxREAL);
    for (size_t i = 0; i < re.size(); ++i) {
        storeElement(a, mxGetData(a), i, re[i]);
        if (im) storeElement(a, mxGetPi(a), i, (*im)[i]);
    }
    return Array(a);
}

Array arbitraryArray(Bytes &in)
{
    mxClassID cls = CLASSES[nextByte(in) % CLASS_COUNT];
    unsigned flags = nextByte(in);
    bool numeric = cls != mxLOGICAL_CLASS && cls != mxCHAR_CLASS;
    bool sparse = (flags & FLAG_SPARSE) && cls == mxDOUBLE_CLASS;
    bool complex = (flags & FLAG_COMPLEX) && numeric;
    std::vector<mwSize> dims(sparse || !(flags & FLAG_THREE_D) ? 2 : 3);
    size_t count = 1;
    for (mwSize &d : dims) {
        d = nextByte(in) % MAX_DIM;
        count *= d;
    }
    std::vector<double> re = nextValues(in, count), im;
    if (complex) im = nextValues(in, count);
    if (sparse)
        return sparseArray(dims[0], dims[1], re, complex ? &im : nullptr,
                           flags & FLAG_STORE_ZEROS, flags & FLAG_SPARE_ROOM);
    return denseArray(cls, dims, re, complex ? &im : nullptr);
}

// The model's own array for an input position, in a form.
Array vectorInput(const std::vector<double> &values, unsigned form)
{
    mwSize count = static_cast<mwSize>(values.size());
    switch (form) {
    case AS_ROW: return denseArray(mxDOUBLE_CLASS, {1, count}, values, nullptr);
    case AS_SPARSE: return sparseArray(count, 1, values, nullptr, false, false);
    case AS_STORED: return denseArray(mxDOUBLE_CLASS, {count, 1, 1}, values, nullptr);
    default: return denseArray(mxDOUBLE_CLASS, {count, 1}, values, nullptr);
    }
}

Array matrixInput(const Model &model, unsigned form)
{
    switch (form) {
    case AS_SPARSE: return denseArray(mxDOUBLE_CLASS, {model.m, model.n}, model.A, nullptr);
    case AS_STORED: return sparseArray(model.m, model.n, model.A, nullptr, true, true);
    default: return sparseArray(model.m, model.n, model.A, nullptr, false, false);
    }
}

Array textInput(const std::string &chars, unsigned form)
{
    return text(chars, form != AS_ROW);
}

Array modelInput(const Model &model, int position, unsigned form)
{
    switch (position) {
    case IN_F: return vectorInput(model.f, form);
    case IN_A: return matrixInput(model, form);
    case IN_B: return vectorInput(model.b, form);
    case IN_CSENSE: return textInput(model.csense, form);
    case IN_LB: return vectorInput(model.lb, form);
    case IN_UB: return vectorInput(model.ub, form);
    case IN_PERCENT: return vectorInput({model.percent}, form);
    case IN_OBJSENSE: return vectorInput({model.objSense}, form);
    case IN_REACTION_IDX: return vectorInput(model.reactions, form);
    default: return scalar(1);
    }
}

// Edits go to the element at a position byte of the stored data.
void editElement(mxArray *a, unsigned position, double value)
{
    size_t count = mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
    if (count == 0) return;
    storeElement(a, mxGetData(a), position % count, value);
}

Array nextInput(Bytes &in, const Model &model, int position)
{
    unsigned kind = nextByte(in);
    if (kind >= ARBITRARY_KIND) return arbitraryArray(in);
    Array a = modelInput(model, position, kind & 3);
    for (unsigned e = (kind >> 2) & 3; e > 0; --e) {
        unsigned at = nextByte(in);
        double value = mxIsChar(a.get()) ? static_cast<unsigned char>(nextChar(in)) : nextValue(in);
        editElement(a.get(), at, value);
    }
    return a;
}

// ---------------------------------------------------------------------------
// Judging the outcome.

void violation(const char *what, const CallOutcome &out)
{
    std::fprintf(stderr, "fuzz_call: %s\n  error: %s\n  console: %s\n  misuse: %s\n", what,
                 out.error.c_str(), out.console.c_str(), out.misuse.c_str());
    std::abort();
}

bool isDoubleMatrix(const mxArray *a, mwSize rows, mwSize cols)
{
    return a && mxIsDouble(a) && !mxIsComplex(a) && !mxIsSparse(a) &&
           mxGetNumberOfDimensions(a) == 2 && mxGetM(a) == rows && mxGetN(a) == cols;
}

bool allZero(const mxArray *a)
{
    const double *p = mxGetPr(a);
    for (size_t i = 0; i < mxGetNumberOfElements(a); ++i)
        if (p[i] != 0) return false;
    return true;
}

size_t assignedOutputs(const CallOutcome &out)
{
    size_t count = 0;
    for (const Array &a : out.outputs) count += a != nullptr;
    return count;
}

// Outputs of a call that ran: every slot asked for, in the contract's shape.
void checkResults(const CallOutcome &out, int nlhs, const std::vector<const mxArray *> &inputs)
{
    if (nlhs != NUM_PLAIN_OUTPUTS && !(FVA_FLUX_VECTOR_MODE && nlhs == NUM_FLUX_VECTOR_OUTPUTS))
        violation("a call with an output count outside the contract ran", out);
    if (inputs.size() != NUM_INPUTS) violation("a call without nine inputs ran", out);
    if (assignedOutputs(out) != static_cast<size_t>(nlhs)) violation("outputs missing", out);
    const mxArray *list = inputs[IN_REACTION_IDX];
    mwSize n = mxGetN(inputs[IN_A]), k = mxIsEmpty(list) ? 0 : mxGetM(list);
    const mwSize shapes[NUM_FLUX_VECTOR_OUTPUTS][2] = {{n, 1}, {n, 1}, {1, 1}, {1, 1},
                                                       {n, 1}, {n, k}, {n, k}};
    for (int slot = 0; slot < nlhs; ++slot)
        if (!isDoubleMatrix(out.outputs[slot].get(), shapes[slot][0], shapes[slot][1]))
            violation("an output has the wrong class or shape", out);
    double res = out.out(OUT_RES);
    if (res != RES_DONE && res != RES_INITIAL_FAILED && res != RES_REACTION_FAILED)
        violation("RES is not 0, 1 or 2", out);
    if (res == RES_INITIAL_FAILED && RES1_STORES_NOTHING)
        for (int slot = 0; slot < nlhs; ++slot)
            if (!allZero(out.outputs[slot].get()) && slot != OUT_RES)
                violation("RES 1 with an output that is not zero", out);
}

void judge(const CallOutcome &out, int nlhs, const std::vector<const mxArray *> &inputs)
{
    if (out.inputsChanged) violation("an input was changed", out);
    if (!out.misuse.empty()) violation("host API misuse", out);
    if (out.ended) {
        if (!PLUGIN_RAISES_HOST_ERRORS) violation("a host error from a plug-in that raises none", out);
        if (out.error.empty()) violation("a host error without text", out);
        // bandmoor survives GLPK's fatal errors with a host error of its
        // own. On badly conditioned data (1e19 beside 1 in A) GLPK's
        // presolver and ratio tests fail their own assertions, which no
        // check of the inputs can rule out, so that refusal counts too.
        if (assignedOutputs(out) != 0) violation("an ended call handed outputs over", out);
        return;
    }
    if (out.arraysLeft != 0) violation("arrays left behind", out);
    if (PLUGIN_RAISES_HOST_ERRORS && !out.console.empty()) violation("console text", out);
    if (assignedOutputs(out) == 0 && !PLUGIN_RAISES_HOST_ERRORS) {
        if (out.console.empty()) violation("a refusal without console text", out);
#ifdef SETUP_FAILURE_TEXT
        if (out.console.find(SETUP_FAILURE_TEXT) != std::string::npos && out.blocksLeft != 0)
            violation("host memory left behind by a failed setup", out);
#endif
        return;
    }
    if (out.blocksLeft != 0) violation("host memory left behind", out);
    checkResults(out, nlhs, inputs);
}

// ---------------------------------------------------------------------------
// One call.

int inputCount(unsigned byte) { return byte < ODD_INPUT_COUNT ? NUM_INPUTS : byte % 12; }

int outputCount(unsigned byte)
{
    if (byte < FLUX_VECTOR_OUTPUTS) return NUM_PLAIN_OUTPUTS;
    if (byte < ODD_OUTPUT_COUNT) return NUM_FLUX_VECTOR_OUTPUTS;
    return byte % 10;
}

void armSolverFault(unsigned byte)
{
#if USE_GLPK_FAULT
    const int results[FAULT_RESULT_COUNT] = {GLP_EFAIL, GLP_ETMLIM, GLP_ENODFS, GLP_EBOUND};
    glpkFaultArm(byte & 15, results[(byte >> 4) % FAULT_RESULT_COUNT]);
#else
    (void)byte;
#endif
}

// With FUZZ_CALL_SHOW set, each call is described on stderr: a way to read
// what a seed or a reproducer does.
void showInput(const mxArray *a)
{
    std::fprintf(stderr, "  class %d%s%s dims", static_cast<int>(mxGetClassID(a)),
                 mxIsSparse(a) ? " sparse" : "", mxIsComplex(a) ? " complex" : "");
    for (mwSize d = 0; d < mxGetNumberOfDimensions(a); ++d)
        std::fprintf(stderr, " %zu", static_cast<size_t>(mxGetDimensions(a)[d]));
    if (mxIsDouble(a)) {
        size_t count = mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
        std::fprintf(stderr, ":");
        for (size_t i = 0; i < count; ++i) std::fprintf(stderr, " %g", mxGetPr(a)[i]);
    }
    std::fprintf(stderr, "\n");
}

void show(const CallOutcome &out, size_t nrhs, int nlhs)
{
    std::fprintf(stderr, "nrhs %zu nlhs %d: ", nrhs, nlhs);
    if (out.ended)
        std::fprintf(stderr, "host error \"%s\"\n", out.error.c_str());
    else if (assignedOutputs(out) == 0)
        std::fprintf(stderr, "refused \"%s\"\n", out.console.c_str());
    else
        std::fprintf(stderr, "RES %g objValue %g\n", out.out(OUT_RES), out.out(OUT_OBJ_VALUE));
}

Plugin *plugin = nullptr;
bool showCalls = false;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The plug-ins print nothing on stdout (bandmoor keeps GLPK's terminal
    // output off, bandwick prints through the host); should a solver print
    // after all, it stays out of libFuzzer's report on stderr unless the
    // calls are shown.
    showCalls = std::getenv("FUZZ_CALL_SHOW") != nullptr;
    if (!showCalls && !std::freopen("/dev/null", "w", stdout)) return 1;
    plugin = loadPlugin(PLUGIN_PATH);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in{data, size, 0};
    int nrhs = inputCount(nextByte(in));
    int nlhs = outputCount(nextByte(in));
    Model model = chooseModel(in);
    armSolverFault(nextByte(in));
    std::vector<Array> arrays;
    std::vector<const mxArray *> inputs;
    for (int position = 0; position < nrhs; ++position) {
        arrays.push_back(nextInput(in, model, position));
        inputs.push_back(arrays.back().get());
    }
    if (showCalls)
        for (const mxArray *a : inputs) showInput(a);
    CallOutcome out = call(plugin, nlhs, inputs);
    if (showCalls) show(out, inputs.size(), nlhs);
    judge(out, nlhs, inputs);
    return 0;
}
