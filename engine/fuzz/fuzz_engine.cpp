// libFuzzer harness of the engine's entry, runFva. The fuzzer's bytes
// become one small model and one set of options; the call must either be
// refused by checkInputs (and then throw std::invalid_argument with that
// text) or end with results of the right shapes and a consistent status.
// Any breach aborts, so that libFuzzer keeps the input.
//
// Byte layout: rows, columns, then per matrix entry one value token, per
// row a sense byte and a right-hand side token, per column objective,
// lower and upper tokens, then objective sense, percent token, hold byte
// (and target token), threads, solver, flux vectors, inspection, chunk,
// list length and one column byte per entry, then a byte that may turn
// the coupled columns off. Missing bytes read as 0.
//
// A finished run on a well-scaled model is run again with the coupled
// columns the other way: the ranges must agree.
#include "fva_engine.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

using namespace fvaengine;

namespace {

struct Bytes {
    const uint8_t *data;
    size_t size, at;
};

unsigned nextByte(Bytes &in)
{
    return in.at < in.size ? in.data[in.at++] : 0;
}

// Values that real models hold and values that must be refused.
double nextValue(Bytes &in)
{
    static const double values[] = {0,     1,      -1,    2,    0.5,  -0.5,   10,  1000,
                                    -1000, 1e-9,   1e6,   3.25, INFINITY, -INFINITY, NAN,
                                    1e-40, 1e31,   -1e31, 1e-30, 1e30, 0.1,  7};
    const unsigned count = sizeof values / sizeof values[0];
    unsigned token = nextByte(in);
    if (token < count)
        return values[token];
    return (double)((int)token - 160) / 4.0;
}

void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "fuzz_engine: %s (%s)\n", what, detail.c_str());
    std::abort();
}

LpModel readModel(Bytes &in)
{
    LpModel model;
    model.rows = (int)(nextByte(in) % 6);
    model.columns = (int)(nextByte(in) % 8);
    model.columnStarts.push_back(0);
    for (int j = 0; j < model.columns; ++j) {
        for (int i = 0; i < model.rows; ++i) {
            double v = nextValue(in);
            if (v != 0) {
                model.rowIndices.push_back(i);
                model.values.push_back(v);
            }
        }
        model.columnStarts.push_back((long long)model.values.size());
    }
    for (int i = 0; i < model.rows; ++i) {
        static const char senses[] = {'E', 'G', 'L', 'E', 'X', '\0'};
        model.rowSenses.push_back(senses[nextByte(in) % 6]);
        model.rhs.push_back(nextValue(in));
    }
    for (int j = 0; j < model.columns; ++j) {
        model.objective.push_back(nextValue(in));
        model.lower.push_back(nextValue(in));
        model.upper.push_back(nextValue(in));
    }
    static const int objectiveSenses[] = {-1, 1, -1, 0};
    model.objectiveSense = objectiveSenses[nextByte(in) % 4];
    return model;
}

Options readOptions(Bytes &in, int columns)
{
    Options options;
    static const double percents[] = {90, 100, 0, 50, 99.5, -1, 101, NAN};
    options.percent = percents[nextByte(in) % 8];
    if (nextByte(in) % 4 == 1) {
        options.hold = HoldRule::Given;
        options.heldTarget = nextValue(in);
    }
    options.threads = (int)(nextByte(in) % 5);
    options.solver = nextByte(in) % 2 ? SolverKind::Clp : SolverKind::Glpk;
    options.fluxVectors = nextByte(in) % 2;
    options.inspectSolutions = nextByte(in) % 4 != 0;
    options.chunkSize = (int)(nextByte(in) % 4);
    unsigned k = nextByte(in) % 12;
    for (unsigned p = 0; p < k; ++p)
        options.reactions.push_back((int)(nextByte(in) % (unsigned)(columns + 2)) - 1);
    options.coupleColumns = nextByte(in) % 4 != 3;
    return options;
}

// Coefficients and bounds of the sizes real models hold (1e-3 to 1e4). On
// such a model a finished run's ranges must keep to the bounds within the
// solvers' tolerance; beyond them (1e6 beside 1e-12, say) an LP solver's
// tolerances scale with the model and a range may cross by more, so only
// the shape and the status are checked there.
bool wellScaled(const LpModel &model)
{
    auto ordinary = [](double v) {
        double size = std::fabs(v);
        return v == 0 || (size >= 1e-3 && size <= 1e4);
    };
    for (double v : model.values)
        if (!ordinary(v)) return false;
    for (double v : model.objective)
        if (!ordinary(v)) return false;
    for (size_t j = 0; j < model.lower.size(); ++j)
        if (std::fabs(model.lower[j]) > 1e4 && std::isfinite(model.lower[j])) return false;
    for (size_t j = 0; j < model.upper.size(); ++j)
        if (std::fabs(model.upper[j]) > 1e4 && std::isfinite(model.upper[j])) return false;
    return true;
}

void checkResult(const LpModel &model, const Options &options, const Result &r)
{
    size_t k = options.reactions.size(), n = (size_t)model.columns;
    if (r.minimum.size() != k || r.maximum.size() != k)
        fail("result sizes", std::to_string(r.minimum.size()));
    if (r.status < STATUS_DONE || r.status > STATUS_CANCELLED)
        fail("status out of range", std::to_string(r.status));
    if (r.message.empty())
        fail("no message", std::to_string(r.status));
    if (options.fluxVectors && (r.minimumFlux.size() != k * n || r.maximumFlux.size() != k * n ||
                                r.optimumFlux.size() != n))
        fail("flux vector sizes", std::to_string(r.minimumFlux.size()));
    if (r.status == STATUS_REACTION_FAILED && (r.failures < 1 || r.failedReaction < 0))
        fail("a failure without its reaction", r.message);
    if (r.status != STATUS_DONE || !wellScaled(model))
        return;
    for (size_t p = 0; p < k; ++p) {
        double lo = r.minimum[p], hi = r.maximum[p];
        if (std::isnan(lo) || std::isnan(hi))
            fail("NaN in a finished run", r.message);
        int j = options.reactions[p];
        // Within the solvers' tolerances as S passes them on: CLP's minimum
        // and maximum of one column crossed by 1.0e-6 on one model.
        double slack = 1e-5 * std::max(1.0, std::fabs(hi));
        if (lo > hi + slack || lo < model.lower[j] - slack || hi > model.upper[j] + slack)
            fail("a range outside its bounds or crossed", std::to_string(j));
    }
}

// The same ranges within the solvers' tolerance, list position p of r
// against position p + offset of s. A wrong reduction or a wrong settle
// moves a range by far more than this. The solvers keep rows within 1e-7,
// and where the optimum is 0 the held row has only that much room; through
// chains of coefficients that moved ranges by up to 5e-6 on the fuzzer's
// models (a flux that S holds at zero at 2.5e-6 on the full model, where
// the reduced LP settles it at 0).
void checkSameRanges(const char *what, const Options &options, const Result &r, const Result &s, size_t offset)
{
    const double tolerance = 1e-4;
    for (size_t p = 0; p < r.minimum.size(); ++p) {
        for (int end = 0; end < 2; ++end) {
            double a = end ? r.maximum[p] : r.minimum[p];
            double b = end ? s.maximum[p + offset] : s.minimum[p + offset];
            bool same = a == b || std::fabs(a - b) <= tolerance * std::max(1.0, std::fabs(b));
            if (!same)
                fail(what, std::to_string(options.reactions[p]) + (end ? " max " : " min ") + std::to_string(a) +
                               " against " + std::to_string(b));
        }
    }
}

// Linear pathways solved once per pathway or each column alone: the same
// ranges.
void checkCoupledAgainstAlone(const LpModel &model, const Options &options, const Result &r)
{
    if (r.status != STATUS_DONE || !wellScaled(model))
        return;
    Options other = options;
    other.coupleColumns = !options.coupleColumns;
    Result s = runFva(model, other);
    if (s.status == STATUS_DONE)
        checkSameRanges("coupled columns changed a range", options, r, s, 0);
}

// The list's second half, settled in part from the bounds that its first
// half's solutions reached, from one optimum: the whole list's ranges.
void checkSharedBounds(const LpModel &model, const Options &options, const Result &r)
{
    if (r.status != STATUS_DONE || !wellScaled(model) || options.reactions.size() < 2)
        return;
    Options whole = options;
    whole.fluxVectors = true;
    Result solved = runFva(model, whole);
    if (solved.status != STATUS_DONE)
        return;
    KnownOptimum known = knownOptimumOf(solved, options.solver);
    size_t half = options.reactions.size() / 2;
    Options first = options;
    first.fluxVectors = false;
    first.cooperation.knownOptimum = &known;
    first.cooperation.reportBoundsReached = true;
    first.reactions.resize(half);
    Result a = runFva(model, first);
    if (a.status != STATUS_DONE)
        return;
    Options second = first;
    second.cooperation.reportBoundsReached = false;
    second.cooperation.boundsReached = a.boundsReached;
    second.reactions.assign(options.reactions.begin() + half, options.reactions.end());
    Result b = runFva(model, second);
    if (b.status == STATUS_DONE)
        checkSameRanges("bounds reached by an earlier call changed a range", second, b, solved, half);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Bytes in{data, size, 0};
    LpModel model = readModel(in);
    Options options = readOptions(in, model.columns);
    std::string refused = checkInputs(model, options);
    try {
        Result r = runFva(model, options);
        if (!refused.empty())
            fail("ran a model that checkInputs refuses", refused);
        checkResult(model, options, r);
        checkCoupledAgainstAlone(model, options, r);
        checkSharedBounds(model, options, r);
    } catch (const std::invalid_argument &e) {
        if (refused.empty() || refused != e.what())
            fail("refused without checkInputs' text", e.what());
    }
    return 0;
}
