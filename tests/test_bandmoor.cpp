// bandmoor on the test host, in both builds (BANDMOOR_PATH names the one
// under test; MX_COMPAT_32 marks the build without flux-vector mode).
#include "call_inputs.h"
#include "fva_contract.h"
#include "glpk_probe.h"
#include "testhost.h"
#include "toy_network.h"
#ifdef MODELS_DIR
#include "model_files.h"
#endif

#include <glpk.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <csignal>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace testhost;

namespace {

const double inf = INFINITY;
// Declared inside the unnamed namespace, so code in here finds this constant before the nan
// function that the maths header may put in the global namespace.
const double nan = NAN;

using Model = ToyNetwork;

// The nine inputs of a call, built from a model; a test may replace any.
struct Inputs {
    // A test that wants a different input replaces an element here first and calls list()
    // afterwards, because the plain pointers are taken afresh on each list() call.
    std::vector<Array> arrays;
    // The arrays are built from the model as it stands now. A test that edits the model later must
    // also replace the matching array, as the refusal cases do.
    explicit Inputs(const Model &model) : arrays(modelInputs(model, true)) {}
    // count is the nrhs that the plugin sees. It may differ from nine: the case with ten inputs
    // pushes a tenth array before it asks for ten.
    std::vector<const mxArray *> list(size_t count = NUM_INPUTS) const
    {
        return inputList(arrays, count);
    }
};

// Loads the plugin once for the whole suite and resets the solver probe before each test. Because
// the loaded plugin is shared, whatever one call leaves behind in it or in GLPK would be met by
// the next test, which is why several tests check the state after a call that ended early.
class Bandmoor : public ::testing::Test {
public:
    // Public, because expectRefusal is a free function outside the fixture and calls the plugin
    // through this pointer.
    static Plugin *plugin;

protected:
    static void SetUpTestSuite() { plugin = loadPlugin(BANDMOOR_PATH); }
    static void TearDownTestSuite() { unloadPlugin(plugin); }
    // Solve numbers and counts start again here. A test that makes several calls and looks at the
    // probe after each must call probeReset itself between them, or the counts add up.
    void SetUp() override { probeReset(); }

    // Four outputs is the default since both builds accept it; seven is accepted by the
    // flux-vector build alone.
    CallOutcome run(const Inputs &in, int nlhs = 4) { return call(plugin, nlhs, in.list()); }
    // The temporary Inputs lives until the whole return expression is done, so its arrays outlast
    // the plugin call that reads them.
    CallOutcome run(const Model &model, int nlhs = 4) { return run(Inputs(model), nlhs); }
};
Plugin *Bandmoor::plugin = nullptr;

// Copies an output's elements in storage order, so a matrix comes out column by column. Use it on
// calls that ran to their end: after a refusal the output slots are null.
std::vector<double> outputVector(const CallOutcome &c, int slot)
{
    const mxArray *a = c.outputs[slot].get();
    const double *p = mxGetPr(a);
    return std::vector<double>(p, p + mxGetNumberOfElements(a));
}

// Checks that a call ended normally and left nothing behind. It says nothing about the analysis
// itself: a call whose solves failed still passes here and reports the failure through OUT_RES, so
// tests check that separately.
void expectClean(const CallOutcome &c)
{
    EXPECT_FALSE(c.ended) << c.error;
    EXPECT_EQ(c.blocksLeft, 0u);
    EXPECT_EQ(c.arraysLeft, 0u);
    EXPECT_FALSE(c.inputsChanged);
    EXPECT_EQ(c.misuse, "");
    // The console has to stay empty even though the initial solve runs at message level
    // GLP_MSG_ALL, as ControlBlockOfEveryStage shows.
    EXPECT_EQ(c.console, "");
}

// ---------------------------------------------------------------------------
// Refusals: each is a host error, prints nothing and returns nothing.

struct Refusal {
    const char *what;
    // Runs after the Inputs were built, so changing the model alone has no effect on the call. A
    // case edits the model for its values and then puts a rebuilt array into the inputs.
    std::function<void(Model &, Inputs &, int &nrhs, int &nlhs)> change;
    std::string message;
};

#if FVA_FLUX_VECTOR_MODE
// In this build fewer than four outputs get this message, while five, six and eight get the next
// one. The refusal table names the two strings and so serves both builds.
const char *fewOutputs = "At least four output arguments required.";
const char *oddOutputs = "Exactly seven output arguments are required to get flux values.";
#else
// Without flux-vector mode there is a single accepted count, so both names carry the same text.
const char *fewOutputs = "Four output arguments required.";
const char *oddOutputs = "Four output arguments required.";
#endif

// position is one of the IN_ indices. The array is taken by value and moved in, so the caller's
// array is used up and the one it replaces is released.
void setArray(Inputs &in, int position, Array a) { in.arrays[position] = std::move(a); }

// A refused call: a host error with the case's message, no console text,
// no output, no solve.
void expectRefusal(const Refusal &c)
{
    SCOPED_TRACE(c.what);
    Model model;
    // Built before the change is applied, so the case starts from nine valid inputs and differs
    // from them just where it says.
    Inputs in(model);
    int nrhs = NUM_INPUTS, nlhs = 4;
    c.change(model, in, nrhs, nlhs);
    // One test runs many refusals in a row; with the reset, the solve count at the end belongs to
    // this call.
    probeReset();
    CallOutcome out = call(Bandmoor::plugin, nlhs, in.list(nrhs));
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.error, c.message);
    EXPECT_EQ(out.console, "");
    // Outputs must be null as well as the call ended, so a refusal cannot hand back half-filled
    // results.
    for (const Array &o : out.outputs) EXPECT_EQ(o, nullptr);
    EXPECT_EQ(probeSolveCount(), 0);
}

// The messages also pin the order of the checks. Where a case breaks two rules at once, the
// expected text shows which check comes first: eight inputs with two outputs is reported as a
// wrong number of inputs.
TEST_F(Bandmoor, RefusesMalformedCallsInOrder)
{
    // A csense of the wrong length gets one of two messages. With the toy's two rows, "E" is too
    // short and fails the shape check, while "EEE" passes that check and fails later, when the
    // string is copied.
    const std::vector<Refusal> cases = {
        {"eight inputs, two outputs", [](Model &, Inputs &, int &r, int &l) { r = 8; l = 2; },
         "Nine input arguments required."},
        {"ten inputs", [](Model &, Inputs &in, int &r, int &) { in.arrays.push_back(scalar(1)); r = 10; },
         "Nine input arguments required."},
        {"no outputs", [](Model &, Inputs &, int &, int &l) { l = 0; }, fewOutputs},
        {"three outputs and a full A", [](Model &m, Inputs &in, int &, int &l) {
             // Two faults at once: the output count is reported, so it is checked before A is
             // looked at.
             l = 3; setArray(in, IN_A, matrix(m.m, m.n, m.A)); }, fewOutputs},
        {"five outputs", [](Model &, Inputs &, int &, int &l) { l = 5; }, oddOutputs},
        {"six outputs", [](Model &, Inputs &, int &, int &l) { l = 6; }, oddOutputs},
        {"eight outputs", [](Model &, Inputs &, int &, int &l) { l = 8; }, oddOutputs},
        {"full A and numeric csense", [](Model &m, Inputs &in, int &, int &) {
             // Both A and csense are wrong here and A's message wins, so sparsity is checked
             // before the type of csense.
             setArray(in, IN_A, matrix(m.m, m.n, m.A)); setArray(in, IN_CSENSE, column({1, 1})); },
         "The matrix A must be sparse."},
        {"empty csense", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_CSENSE, text("")); },
         "csense must be a character array with N_CONSTR columns"},
        {"numeric csense", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_CSENSE, column({1, 1})); },
         "csense must be a character array with N_CONSTR columns"},
        {"csense longer than m", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_CSENSE, text("EEE")); },
         "error copying csense string\n"},
        {"csense shorter than m", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_CSENSE, text("E")); },
         "csense must be a character array with N_CONSTR columns"},
        {"csense shorter than m, as a row", [](Model &, Inputs &in, int &, int &) {
             // Turning the text into a row does not help: one character is still fewer than two
             // rows.
             setArray(in, IN_CSENSE, text("E", false)); },
         "csense must be a character array with N_CONSTR columns"},
        {"A without rows", [](Model &, Inputs &in, int &, int &) {
             // With zero rows the single character is one too many, so this ends in the same
             // message as three characters against two rows.
             setArray(in, IN_A, sparse(0, 4, {})); setArray(in, IN_CSENSE, text("E")); },
         "error copying csense string\n"},
        // What the contract leaves unchecked, refused before anything is built.
        {"complex A", [](Model &, Inputs &in, int &, int &) {
             Array a(mxCreateSparse(2, 4, 1, mxCOMPLEX)); setArray(in, IN_A, std::move(a)); },
         "The matrix A must be real double."},
        {"A without columns", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_A, sparse(2, 0, {})); },
         "The matrix A must have at least one column."},
        // GLPK's own limits, with the row and the elements the sweep adds.
        {"10^8 rows", [](Model &, Inputs &in, int &, int &) {
             // The objective needs a row of its own, so 100000000 rows plus one exceeds the limit
             // by one. The matrix stays small in memory since sparse storage grows with columns
             // and stored elements, not rows. csense still has two characters, so the limit is
             // checked before its length.
             setArray(in, IN_A, sparseStored(100000000, 4, {0, 1, 1, 1, 1}, {0}, {1.0})); },
         "The matrix A has 100000000 rows; GLPK takes at most 100000000, one of which holds the objective."},
        {"10^8 + 1 rows", [](Model &, Inputs &in, int &, int &) {
             // Too many rows even before the objective row is added; the same message covers it.
             setArray(in, IN_A, sparseStored(100000001, 1, {0, 1}, {0}, {1.0})); },
         "The matrix A has 100000001 rows; GLPK takes at most 100000000, one of which holds the objective."},
        // Stands for a matrix with that many stored elements; only jc is read.
        {"5 * 10^8 - 3 stored elements and four columns", [](Model &, Inputs &in, int &, int &) {
             // The objective row may hold an element in each of the four columns: 499999997 + 4 =
             // 500000001, one more than the limit. The last entry of jc alone gives the count, and
             // the empty index and value lists must not be touched.
             setArray(in, IN_A, sparseStored(2, 4, {0, 0, 0, 0, 499999997}, {}, {})); },
         "The matrix A has 499999997 stored elements; GLPK takes at most 500000000, 4 of which hold the objective."},
        {"NaN in A", [](Model &m, Inputs &in, int &, int &) {
             // Elements run column by column with two rows, so index 5 = 2 * 2 + 1 is row 2 of
             // column 3, which the message names counting from 1.
             m.A[5] = nan; setArray(in, IN_A, sparse(m.m, m.n, m.A)); }, "A(2,3) is NaN."},
        {"infinity in A", [](Model &m, Inputs &in, int &, int &) {
             m.A[0] = -inf; setArray(in, IN_A, sparse(m.m, m.n, m.A)); }, "A(1,1) is infinite."},
        {"short f", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_F, column({0, 0, 1})); },
         "f must have at least 4 elements."},
        {"single f", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_F, numeric(mxSINGLE_CLASS, {4, 1})); },
         "f must be a real double vector."},
        {"NaN in f", [](Model &m, Inputs &in, int &, int &) { m.f[1] = nan; setArray(in, IN_F, column(m.f)); },
         "f(2) is NaN."},
        {"infinity in f", [](Model &m, Inputs &in, int &, int &) { m.f[3] = inf; setArray(in, IN_F, column(m.f)); },
         "f(4) is infinite."},
        {"short b", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_B, column({0})); },
         "b must have at least 2 elements."},
        {"int32 b", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_B, numeric(mxINT32_CLASS, {2, 1})); },
         "b must be a real double vector."},
        {"infinite b", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_B, column({0, inf})); },
         "b(2) is infinite."},
        {"b before csense", [](Model &, Inputs &in, int &, int &) {
             // b holds a NaN and csense is one character too long. b is named, so its values are
             // scanned before the csense string is copied.
             setArray(in, IN_B, column({nan, 0})); setArray(in, IN_CSENSE, text("EEE")); }, "b(1) is NaN."},
        {"complex LB", [](Model &, Inputs &in, int &, int &) {
             // The size is right and the class is double; the last argument makes it complex,
             // which is the one thing wrong.
             setArray(in, IN_LB, numeric(mxDOUBLE_CLASS, {4, 1}, true)); }, "LB must be a real double vector."},
        {"logical UB", [](Model &, Inputs &in, int &, int &) {
             setArray(in, IN_UB, numeric(mxLOGICAL_CLASS, {4, 1})); }, "UB must be a real double vector."},
        {"short UB", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_UB, column({1, 1, 1})); },
         "UB must have at least 4 elements."},
        {"NaN in LB", [](Model &m, Inputs &in, int &, int &) { m.lb[2] = nan; setArray(in, IN_LB, column(m.lb)); },
         "LB(3) is NaN."},
        {"NaN in UB", [](Model &m, Inputs &in, int &, int &) { m.ub[0] = nan; setArray(in, IN_UB, column(m.ub)); },
         "UB(1) is NaN."},
        {"lower bound +Inf", [](Model &m, Inputs &in, int &, int &) {
             // LB equals UB here, so a plain check that LB is not above UB would let the pair
             // through. Infinities of the other sign, LB = -Inf and UB = +Inf, are ordinary
             // missing bounds and are accepted.
             m.lb[1] = inf; m.ub[1] = inf; setArray(in, IN_LB, column(m.lb)); setArray(in, IN_UB, column(m.ub)); },
         "Reaction 2 has bounds LB = inf, UB = inf, which leave it no finite flux."},
        {"upper bound -Inf", [](Model &m, Inputs &in, int &, int &) {
             m.lb[3] = -inf; m.ub[3] = -inf; setArray(in, IN_LB, column(m.lb)); setArray(in, IN_UB, column(m.ub)); },
         "Reaction 4 has bounds LB = -inf, UB = -inf, which leave it no finite flux."},
        {"lower bound +Inf alone", [](Model &m, Inputs &in, int &, int &) {
             // An infinite lower bound is refused whatever the upper one is; the 10 in the message
             // is the toy's own bound.
             m.lb[0] = inf; setArray(in, IN_LB, column(m.lb)); },
         "Reaction 1 has bounds LB = inf, UB = 10, which leave it no finite flux."},
        {"NaN percent", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_PERCENT, scalar(nan)); },
         "percent must be a finite number."},
        {"infinite percent", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_PERCENT, scalar(inf)); },
         "percent must be a finite number."},
        {"empty percent", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_PERCENT, empty()); },
         "percent must be a numeric scalar."},
        {"text percent", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_PERCENT, text("90")); },
         "percent must be a numeric scalar."},
        {"empty objSense", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_OBJSENSE, empty()); },
         "objSense must be a numeric scalar."},
        {"int32 reactionIdx", [](Model &, Inputs &in, int &, int &) {
             // The shape is fine and the class is wrong: whole reaction numbers still have to
             // arrive as doubles.
             setArray(in, IN_REACTION_IDX, numeric(mxINT32_CLASS, {2, 1})); },
         "reactionIdx must be a real double vector."},
    };
    for (const Refusal &c : cases) expectRefusal(c);
}

TEST_F(Bandmoor, RefusesReactionNumbersOutsideTheModel)
{
    // The numbers sit in second place behind a valid 2, so the message must name the position as
    // well. 0.99 is refused because it truncates to 0, yet it is printed as given.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0"}, {0.99, "0.99"}, {5, "5"}, {-1, "-1"}, {nan, "nan"}, {inf, "inf"}, {-inf, "-inf"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.second);
        Model model;
        model.reactions = {2, c.first};
        CallOutcome out = run(model);
        EXPECT_TRUE(out.ended);
        EXPECT_EQ(out.error, "reactionIdx(2) = " + c.second + " is not a reaction number from 1 to 4.");
    }
}

#if !FVA_FLUX_VECTOR_MODE
TEST_F(Bandmoor, BuildWithoutFluxVectorsRefusesSevenOutputs)
{
    // The count that the other build accepts is refused here with the ordinary message about
    // outputs.
    CallOutcome out = run(Model(), 7);
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.error, "Four output arguments required.");
}
#endif

// ---------------------------------------------------------------------------
// Results.

TEST_F(Bandmoor, AnalysesTheToyNetwork)
{
    struct Case {
        double percent;
        std::vector<double> min, max;
    };
    // The optimum is 10. At 100 percent, reactions 1 and 4 must carry all of it, while 2 and 3 can
    // each take anything from none to the whole. At 90 percent the minima of 1 and 4 drop to 9,
    // and at 0 percent to 0.
    const std::vector<Case> cases = {
        {100, {10, 0, 0, 10}, {10, 10, 10, 10}},
        {90, {9, 0, 0, 9}, {10, 10, 10, 10}},
        {0, {0, 0, 0, 0}, {10, 10, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        Model model;
        model.percent = c.percent;
        CallOutcome out = run(model);
        expectClean(out);
        ASSERT_EQ(out.outputs.size(), 4u);
        // Compared exactly, without a tolerance, so a bound of 9 that came back as 8.9999999 would
        // fail.
        EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), c.min);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), c.max);
        EXPECT_EQ(out.out(OUT_OBJ_VALUE), 10);
        EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    }
}

// Sparse inputs read as the arrays they represent: the scalars by their
// first element, not their first stored one.
TEST_F(Bandmoor, ReadsSparseInputsAsTheArraysTheyRepresent)
{
    struct Case {
        const char *what;
        std::function<void(Inputs &)> change;
        double objValue;
        std::vector<double> min, max;
    };
    // Reactions 4 and 1 are listed, so rows 2 and 3 stay 0 throughout. The two-element cases tell
    // apart reading the first element and reading the first stored one.
    const std::vector<Case> cases = {
        {"dense scalars", [](Inputs &) {}, 10, {9, 0, 0, 9}, {10, 0, 0, 10}},
        {"sparse percent of one element", [](Inputs &in) {
             setArray(in, IN_PERCENT, sparse(1, 1, {90})); }, 10, {9, 0, 0, 9}, {10, 0, 0, 10}},
        {"sparse percent [0 90]", [](Inputs &in) {
             // The first element is a zero that is not stored, so percent is 0 and the minimum
             // falls to the lower bound of 1. Taking the first stored value, 90, would give 9.
             setArray(in, IN_PERCENT, sparse(1, 2, {0, 90})); }, 10, {1, 0, 0, 1}, {10, 0, 0, 10}},
        {"sparse objSense [0 1]", [](Inputs &in) {
             // The first element, 0, means maximise and gives 10. Reading the stored 1 instead
             // would minimise.
             setArray(in, IN_OBJSENSE, sparse(1, 2, {0, 1})); }, 10, {9, 0, 0, 9}, {10, 0, 0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Model model;
        model.percent = 90;
        // A lower bound above zero shows up as the minimum at 0 percent, which proves that the
        // sparse LB was read.
        model.lb = {1, 0, 0, 0};
        Inputs in(model);
        setArray(in, IN_F, sparse(4, 1, model.f));
        setArray(in, IN_B, sparse(2, 1, model.b));
        setArray(in, IN_LB, sparse(4, 1, model.lb));
        setArray(in, IN_UB, sparse(4, 1, model.ub));
        // Listed out of order on purpose: the bounds are still stored by reaction number, not by
        // place in the list.
        setArray(in, IN_REACTION_IDX, sparse(2, 1, {0.0 + 4, 1}));
        c.change(in);
        CallOutcome out = run(in);
        expectClean(out);
        EXPECT_EQ(out.out(OUT_OBJ_VALUE), c.objValue);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), c.min);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), c.max);
    }
}

TEST_F(Bandmoor, ObjectiveSenseIsTruncatedAndOnlyOneMinimises)
{
    // 1.9 truncates to 1 and minimises, to 0; 0.5 truncates to 0 and maximises, to 10. NaN and
    // 1e300 do not fit an integer, where a bare cast is undefined in C++, and must still come out
    // as maximise.
    const std::vector<std::pair<double, double>> cases = {
        {1, 0}, {1.9, 0}, {-1, 10}, {0, 10}, {2, 10}, {0.5, 10}, {nan, 10}, {1e300, 10}, {-1e300, 10}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        // Without this, the direction read below could belong to an earlier case's call.
        probeReset();
        Model model;
        model.objSense = c.first;
        CallOutcome out = run(model);
        expectClean(out);
        EXPECT_EQ(out.out(OUT_OBJ_VALUE), c.second);
        // The expected optimum doubles as the flag for the direction: the toy gives 0 when
        // minimised and 10 when maximised.
        EXPECT_EQ(probeFirstModel().direction, c.second == 0 ? GLP_MIN : GLP_MAX);
    }
}

TEST_F(Bandmoor, ReactionListRules)
{
    Model model;
    model.percent = 90;

    // Listed twice: solved twice in each pass; unlisted rows stay 0.
    model.reactions = {4, 4};
    CallOutcome twice = run(model);
    expectClean(twice);
    EXPECT_EQ(outputVector(twice, OUT_FLUX_MIN), (std::vector<double>{0, 0, 0, 9}));
    // One initial solve, then two list entries in each of the two passes: 1 + 2 * 2 = 5.
    EXPECT_EQ(probeSolveCount(), 5);

    // Empty: the initial solve only.
    probeReset();
    model.reactions = {};
    CallOutcome none = run(model);
    expectClean(none);
    EXPECT_EQ(outputVector(none, OUT_FLUX_MAX), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(none.out(OUT_OBJ_VALUE), 10);
    EXPECT_EQ(probeSolveCount(), 1);

    // A row scans its first entry only.
    probeReset();
    Inputs in(model);
    // The list is a 1 x 3 row, of which reaction 2 alone is analysed. That makes three solves: the
    // optimum, one minimum and one maximum.
    setArray(in, IN_REACTION_IDX, matrix(1, 3, {2, 3, 4}));
    CallOutcome row = run(in);
    expectClean(row);
    EXPECT_EQ(outputVector(row, OUT_FLUX_MAX), (std::vector<double>{0, 10, 0, 0}));
    EXPECT_EQ(probeSolveCount(), 3);

    // Fractions truncate toward zero.
    model.reactions = {4.7};
    // 4.7 is taken as reaction 4, whose minimum at 90 percent is 9. Truncation comes before the
    // range check's verdict, so this is accepted although it is above 4.
    CallOutcome fraction = run(model);
    EXPECT_EQ(outputVector(fraction, OUT_FLUX_MIN), (std::vector<double>{0, 0, 0, 9}));
}

#if FVA_FLUX_VECTOR_MODE
TEST_F(Bandmoor, FluxVectorsFollowTheListOrder)
{
    Model model;
    model.percent = 90;
    // Reaction 4 appears twice to show that the flux-vector outputs have a column for each list
    // entry, not for each reaction: three columns of four rows.
    model.reactions = {4, 2, 4};
    CallOutcome out = run(model, 7);
    expectClean(out);
    ASSERT_EQ(out.outputs.size(), 7u);
    const mxArray *minSol = out.outputs[OUT_FVA_SOL_MIN].get();
    ASSERT_EQ(mxGetM(minSol), 4u);
    ASSERT_EQ(mxGetN(minSol), 3u);
    std::vector<double> fba = outputVector(out, OUT_FBA_SOL);
    // Reaction 4 carries the objective, so its flux in the initial solution equals the optimum.
    EXPECT_EQ(fba[3], 10);
    std::vector<double> mins = outputVector(out, OUT_FVA_SOL_MIN);
    std::vector<double> maxs = outputVector(out, OUT_FVA_SOL_MAX);
    // Column p holds a flux vector at which reaction p reached its bound.
    const int listed[3] = {4, 2, 4};
    for (int p = 0; p < 3; ++p) {
        // The list counts from 1 and the arrays from 0. For p = 1 the reaction is 2, j is 1, and
        // its flux is element 1 * 4 + 1 = 5 of the matrix.
        int j = listed[p] - 1;
        EXPECT_EQ(mins[p * 4 + j], out.out(OUT_FLUX_MIN, j));
        EXPECT_EQ(maxs[p * 4 + j], out.out(OUT_FLUX_MAX, j));
        EXPECT_NEAR(mins[p * 4 + 0], mins[p * 4 + 3], 1e-9);  // uptake equals export
    }

    // An empty list gives n x 0 flux-vector outputs.
    model.reactions = {};
    CallOutcome none = run(model, 7);
    expectClean(none);
    // The row count survives an empty list; the columns are what go to zero.
    EXPECT_EQ(mxGetM(none.outputs[OUT_FVA_SOL_MAX].get()), 4u);
    EXPECT_EQ(mxGetN(none.outputs[OUT_FVA_SOL_MAX].get()), 0u);
}
#endif

// ---------------------------------------------------------------------------
// Model loading.

TEST_F(Bandmoor, LoadsTripletsAndBoundTypes)
{
    Model model;
    model.m = 2;
    model.n = 6;
    model.f = {0, 0, 0, 1, 0, 0};
    // Stored elements (0,0) = 1, (1,0) = -1, (1,2) = 2, (0,3) = -1; column 1 empty.
    model.A = {1, -1, 0, 0, 0, 2, -1, 0, 0, 0, 0, 0};
    model.csense = "EG";
    // Read with the line below, the pairs cover the five GLPK types: 0..0 and 5..5 are fixed, both
    // infinite is free, both finite is double-bounded, and one infinite side leaves a lower or an
    // upper bound alone.
    model.lb = {0, -inf, -1000, 0, -inf, 5};
    model.ub = {0, inf, 1000, inf, 3, 5};
    // With nothing listed, the call makes the initial solve and no others.
    model.reactions = {};
    CallOutcome out = run(model);
    expectClean(out);
    const ProbeModel &p = probeFirstModel();
    ASSERT_EQ(p.columns.size(), 6u);
    const int types[6] = {GLP_FX, GLP_FR, GLP_DB, GLP_LO, GLP_UP, GLP_FX};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(p.columns[j].type, types[j]) << "column " << j + 1;
    EXPECT_EQ(p.columns[2].lb, -1000);
    EXPECT_EQ(p.columns[2].ub, 1000);
    EXPECT_EQ(p.columns[4].ub, 3);
    EXPECT_EQ(p.objective, model.f);
    // Four elements, so the objective row is not yet part of the matrix when the initial solve
    // sees it.
    ASSERT_EQ(p.entries.size(), 4u);
    // GLPK counts rows and columns from 1, so the stored element (1,2) = 2 becomes row 2, column
    // 3. The order is column by column, and the empty second column adds nothing.
    const ProbeEntry expected[4] = {{1, 1, 1}, {2, 1, -1}, {2, 3, 2}, {1, 4, -1}};
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(p.entries[t].row, expected[t].row);
        EXPECT_EQ(p.entries[t].column, expected[t].column);
        EXPECT_EQ(p.entries[t].value, expected[t].value);
    }
}

TEST_F(Bandmoor, RowSensesByExactByte)
{
    Model model;
    model.m = 6;
    model.n = 1;
    model.f = {1};
    model.A = {1, 1, 1, 1, 1, 1};
    // Six different values, so a right-hand side attached to the wrong row would show.
    model.b = {1, 2, 3, 4, 5, 6};
    // E fixes a row and G makes it a lower bound. L, the small letters and the blank all become
    // upper bounds, so a small e is not an equality.
    model.csense = "EGLeg ";
    model.lb = {-100};
    model.ub = {100};
    model.reactions = {};
    // The outcome is dropped on purpose: the rows ask for x = 1 and x >= 2 at once, so there is no
    // solution. The test looks at the problem as loaded.
    run(model);
    const ProbeModel &p = probeFirstModel();
    ASSERT_EQ(p.rows.size(), 6u);
    const int types[6] = {GLP_FX, GLP_LO, GLP_UP, GLP_UP, GLP_UP, GLP_UP};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(p.rows[i].type, types[i]) << "row " << i + 1;
        // A GLP_LO row keeps its number in lb; the other rows here are compared through ub.
        EXPECT_EQ(types[i] == GLP_LO ? p.rows[i].lb : p.rows[i].ub, i + 1.0);
    }
}

// ---------------------------------------------------------------------------
// The objective row.

// One reaction x with fixed optimum z: maximising puts z at its upper
// bound, minimising at its lower one. The objective row is what the first
// warm solve sees as the last row.
TEST_F(Bandmoor, RoundsTheOptimumTowardTheLooserSide)
{
    struct Case {
        double objSense, z, percent, target;
    };
    // The optimum is first brought to a multiple of 1e-6, down when maximising and up when
    // minimising, and then scaled by percent. 0.1234567 becomes 0.123456 and, times 0.9,
    // 0.1111104; minimising gives 0.123457 and 0.1111113. Even 1.1 moves up to 1.100001, because
    // 1.1 / 1e-6 comes out just above 1100000 in doubles.
    const std::vector<Case> cases = {
        {-1, 0.1234567, 90, 0.1111104}, {1, 0.1234567, 90, 0.1111113},
        {1, 2.5e-7, 100, 1e-6},         {-1, 2.5e-7, 100, 0},
        {-1, -3.2, 50, -1.6000005},     {1, -3.2, 50, -1.6},
        {1, 1.1, 100, 1.100001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "objSense " << c.objSense << " z " << c.z);
        probeReset();
        Model model;
        model.m = 1;
        model.n = 2;
        model.f = {1, 0};
        model.A = {1, -1};
        model.b = {0};
        model.csense = "E";
        // Minimising, x runs from z to 1000; maximising, from -1000 to z. Either way the optimum
        // is exactly z.
        model.lb = {c.objSense == 1 ? c.z : -1000, -1000};
        model.ub = {c.objSense == 1 ? 1000 : c.z, 1000};
        model.objSense = c.objSense;
        model.percent = c.percent;
        // The sweep needs a listed reaction, or there would be no warm solve in which to see the
        // objective row.
        model.reactions = {2};
        CallOutcome out = run(model);
        // RES is not checked, since some targets cannot be met: maximising with z = -3.2, x is at
        // most -3.2 while the row asks for at least -1.6000005. The optimum is reported all the
        // same.
        EXPECT_EQ(out.out(OUT_OBJ_VALUE), c.z);
        // Stops the test if the sweep did not start, as the next line reads the second solve. The
        // count can be higher when a target is out of reach and the solve is repeated cold.
        ASSERT_GE(probeSolveCount(), 2);
        // Index 0 is the initial solve, so 1 is the first warm one.
        ProbeBounds row = probeSolve(1).lastRow;
        if (c.objSense == 1) {
            EXPECT_EQ(row.type, GLP_UP);
            EXPECT_DOUBLE_EQ(row.ub, c.target);
        } else {
            EXPECT_EQ(row.type, GLP_LO);
            EXPECT_DOUBLE_EQ(row.lb, c.target);
        }
    }
}

// ---------------------------------------------------------------------------
// Solver settings, cold restarts and failures.

void expectControl(int index, int presolve, int msgLevel, int timeLimit)
{
    // Indices here count from 0, whereas probeFailSolve counts from 1: failing solve 3 concerns
    // index 2.
    SimplexCall c = probeSolve(index);
    EXPECT_EQ(c.presolve, presolve) << "solve " << index;
    EXPECT_EQ(c.msgLevel, msgLevel) << "solve " << index;
    EXPECT_EQ(c.timeLimit, timeLimit) << "solve " << index;
}

TEST_F(Bandmoor, ControlBlockOfEveryStage)
{
    Model model;
    model.percent = 90;
    probeFailSolve(3, GLP_EFAIL);  // the warm solve of reaction 2 in pass 0
    CallOutcome out = run(model);
    expectClean(out);
    // One initial solve, four minima, four maxima and one cold restart.
    ASSERT_EQ(probeSolveCount(), 10);
    expectControl(0, GLP_ON, GLP_MSG_ALL, 600000);   // initial, limited against cycling
    expectControl(1, GLP_OFF, GLP_MSG_OFF, 60000);   // warm
    expectControl(2, GLP_OFF, GLP_MSG_OFF, 60000);   // warm, fails
    // The restart switches the presolver on and gets ten times the warm time limit.
    expectControl(3, GLP_ON, GLP_MSG_OFF, 600000);   // cold restart, limited against cycling
    // The settings of the restart must not stick: the solves after it are warm again, with the
    // presolver off and the short limit.
    for (int i = 4; i < 10; ++i) expectControl(i, GLP_OFF, GLP_MSG_OFF, 60000);
    // The restart stands in for the failed solve.
    EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), (std::vector<double>{9, 0, 0, 9}));
    EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), (std::vector<double>{10, 10, 10, 10}));
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
}

// Where the presolved solve from scratch gives no answer (GLPK's presolver
// on bounds of 1e8 cannot recover the model's solution), the simplex alone
// tries, then the simplex on GLPK's scaling, then glp_exact, each from a
// fresh basis; the solve that answers ends the chain, and the presolver is
// off for the warm solves after it.
TEST_F(Bandmoor, SolveFromScratchTriesWithoutPresolverThenScaledThenExact)
{
    Model model;
    model.percent = 90;
    // R2 consumes 1024 A for one B, so that GLPK's scaling has factors to
    // set.
    model.A = {1, 0, -1024, 1024, -1, 1, 0, -1};
    for (int s : {1, 2, 3}) probeFailSolve(s, s == 1 ? GLP_ENOPFS : GLP_EFAIL);
    CallOutcome out = run(model);
    expectClean(out);
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    ASSERT_EQ(probeSolveCount(), 4 + 8);
    struct Try {
        int presolve;
        bool scaled, exact;
    };
    const Try tries[] = {{GLP_ON, false, false}, {GLP_OFF, false, false}, {GLP_OFF, true, false},
                         {GLP_OFF, false, true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(probeSolve(i).presolve, tries[i].presolve);
        EXPECT_EQ(probeSolve(i).scaled, tries[i].scaled);
        EXPECT_EQ(probeSolve(i).exact, tries[i].exact);
        EXPECT_EQ(probeSolve(i).timeLimit, 600000);
    }
    // The scaling was undone: the warm solves run on the model as loaded.
    for (int i = 4; i < 12; ++i) {
        EXPECT_FALSE(probeSolve(i).scaled) << "solve " << i;
        EXPECT_EQ(probeSolve(i).presolve, GLP_OFF) << "solve " << i;
    }
    EXPECT_EQ(out.out(OUT_OBJ_VALUE), 10);
    EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), (std::vector<double>{9, 0, 0, 9}));
    EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), (std::vector<double>{10, 10.0 / 1024, 10, 10}));
}

TEST_F(Bandmoor, FailuresShowInRes)
{
    struct Case {
        const char *what;
        std::vector<int> failedSolves;
        double res;
        std::vector<double> min, max;
    };
    // A solve from scratch has four tries: presolved, simplex alone, scaled,
    // exact.
    const std::vector<Case> cases = {
        {"initial solve, every try", {1, 2, 3, 4}, RES_INITIAL_FAILED, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"initial solve, all but the exact one", {1, 2, 3}, RES_DONE, {9, 0, 0, 9}, {10, 10, 10, 10}},
        {"warm and every cold try in pass 0", {2, 3, 4, 5, 6}, RES_REACTION_FAILED, {0, 0, 0, 0},
         {0, 0, 0, 0}},
        // Solve 7 is the warm solve of list position 1 in pass 1.
        {"warm and every cold try in pass 1", {7, 8, 9, 10, 11}, RES_REACTION_FAILED, {9, 0, 0, 9},
         {10, 0, 0, 0}},
        {"warm and the presolved cold try in pass 1", {7, 8}, RES_DONE, {9, 0, 0, 9},
         {10, 10, 10, 10}},
        {"time limit of a warm solve", {4}, RES_DONE, {9, 0, 0, 9}, {10, 10, 10, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        probeReset();
        for (int s : c.failedSolves) probeFailSolve(s, s == 4 ? GLP_ETMLIM : GLP_EFAIL);
        Model model;
        model.percent = 90;
        CallOutcome out = run(model, FVA_FLUX_VECTOR_MODE ? 7 : 4);
        expectClean(out);
        EXPECT_EQ(out.out(OUT_RES), c.res);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), c.min);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), c.max);
        if (c.res == RES_INITIAL_FAILED) {
            EXPECT_EQ(out.out(OUT_OBJ_VALUE), 0);
        }
    }
}

TEST_F(Bandmoor, InitialProblemWithoutOptimumGivesRes1)
{
    Model infeasible = infeasibleToy(), unbounded = unboundedToy();
    // The result does not tell the two apart: both give the same RES, and the unbounded problem
    // reports 0 as its objective value, not an infinity.
    for (const Model *model : {&infeasible, &unbounded}) {
        CallOutcome out = run(*model);
        expectClean(out);
        EXPECT_EQ(out.out(OUT_RES), RES_INITIAL_FAILED);
        EXPECT_EQ(out.out(OUT_OBJ_VALUE), 0);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), (std::vector<double>{0, 0, 0, 0}));
    }
}

TEST_F(Bandmoor, UnboundedReactionsStoreInfinity)
{
    for (bool coldRestart : {false, true}) {
        SCOPED_TRACE(coldRestart ? "after a failed warm solve" : "warm");
        probeReset();
        if (coldRestart) probeFailSolve(4, GLP_EFAIL);  // pass 1, reaction 2
        CallOutcome out = run(cyclingToy(), FVA_FLUX_VECTOR_MODE ? 7 : 4);
        expectClean(out);
        EXPECT_EQ(out.out(OUT_RES), RES_DONE);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), (std::vector<double>{0, 0, 0, 9, 0}));
        EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), (std::vector<double>{0, inf, 0, 10, 0}));
#if FVA_FLUX_VECTOR_MODE
        std::vector<double> maxs = outputVector(out, OUT_FVA_SOL_MAX);
        for (int c = 0; c < 5; ++c) EXPECT_TRUE(std::isnan(maxs[c]));
        EXPECT_EQ(maxs[5 + 3], 10);
#endif
    }
}

#ifdef MODELS_DIR
// The nine inputs of a call on a model of models/, its bounds times
// boundScale, for the listed reactions.
std::vector<Array> modelFileInputs(const std::string &name, double boundScale, double percent,
                                   const std::vector<double> &reactions)
{
    MetabolicModel model =
        quarvel::readModelFile(std::string(MODELS_DIR) + "/" + name + ".mat");
    std::vector<mwIndex> jc(model.columnStarts.begin(), model.columnStarts.end());
    std::vector<mwIndex> ir(model.rowIndices.begin(), model.rowIndices.end());
    std::vector<double> lb = model.lower, ub = model.upper;
    for (double &v : lb) v *= boundScale;
    for (double &v : ub) v *= boundScale;
    std::vector<Array> arrays;
    arrays.push_back(column(model.objective));
    arrays.push_back(sparseStored(model.rows, model.columns, jc, ir, model.values));
    arrays.push_back(column(model.rhs));
    arrays.push_back(text(model.rowSenses));
    arrays.push_back(column(lb));
    arrays.push_back(column(ub));
    arrays.push_back(scalar(percent));
    arrays.push_back(scalar(model.objectiveSense));
    arrays.push_back(column(reactions));
    return arrays;
}

// A warm solve can circle among degenerate bases: on iJO1366 with bounds
// times 1e4 at 90 %, reactions 1 to 1500, the maximum of reaction 543 took
// 1.5 million pivots (46 s, into the 60 s limit) from the basis the sweep
// had reached, where every other warm solve of the sweep takes fewer than
// 2,000. The pivot cap (13,778 here) cuts it short and the cold restart
// solves it; the value is the one that the reaction's LP gives alone.
// Without the cap this test fails after the 60 s limit.
TEST_F(Bandmoor, WarmSolveThatCirclesIsCutAtThePivotCapAndRestartedCold)
{
    std::vector<double> list;
    for (int j = 1; j <= 1500; ++j) list.push_back(j);
    std::vector<Array> in = modelFileInputs("iJO1366", 1e4, 90, list);
    CallOutcome out = call(plugin, 4, inputList(in));
    expectClean(out);
    ASSERT_EQ(out.out(OUT_RES), RES_DONE);

    // The warm solves (those under the warm time limit) stay within their
    // cap; one is cut at it, and the cold restart of the same
    // reaction follows, under the higher cap of a solve from scratch.
    int cut = -1;
    for (int i = 0; i < probeSolveCount(); ++i) {
        SimplexCall c = probeSolve(i);
        if (c.timeLimit != 60000) continue;  // a try of a solve from scratch
        EXPECT_LE(c.iterations, c.iterationLimit) << "solve " << i;
        if (c.result == GLP_EITLIM && cut < 0) cut = i;
    }
    ASSERT_GE(cut, 0) << "no warm solve reached the pivot cap";
    ASSERT_LT(cut + 1, probeSolveCount());
    SimplexCall stalled = probeSolve(cut), restart = probeSolve(cut + 1);
    EXPECT_EQ(restart.presolve, GLP_ON);
    EXPECT_GT(restart.iterationLimit, stalled.iterationLimit);
    EXPECT_EQ(restart.objectiveColumn, stalled.objectiveColumn);
    EXPECT_EQ(restart.direction, stalled.direction);

    // The value is the one the reaction's LP gives alone.
    int j = stalled.objectiveColumn;
    ASSERT_GT(j, 0);
    int slot = stalled.direction == GLP_MIN ? OUT_FLUX_MIN : OUT_FLUX_MAX;
    std::vector<Array> alone = modelFileInputs("iJO1366", 1e4, 90, {(double)j});
    CallOutcome single = call(plugin, 4, inputList(alone));
    ASSERT_EQ(single.out(OUT_RES), RES_DONE);
    double want = outputVector(single, slot)[(size_t)j - 1];
    EXPECT_NEAR(outputVector(out, slot)[(size_t)j - 1], want, 1e-7 * std::max(1e4, std::fabs(want)))
        << "reaction " << j;
}
#endif

TEST_F(Bandmoor, GlpkFatalErrorEndsTheCallNotTheHost)
{
    // A sparse array whose row index lies past m: no host makes one, but
    // should GLPK meet such data the call must end with a host error.
    Model model;
    Inputs in(model);
    // One element per column; the second claims row index 7 in a matrix of two rows.
    setArray(in, IN_A, sparseStored(2, 4, {0, 1, 2, 3, 4}, {0, 7, 1, 1}, {1, -1, 1, -1}));
    CallOutcome out = run(in);
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.error, "GLPK stopped with a fatal error; the analysis was abandoned.");
    // GLPK starts afresh on the next call.
    CallOutcome next = run(model);
    // A full run after the fatal error shows that the failed call did not spoil GLPK for later
    // ones.
    expectClean(next);
    EXPECT_EQ(next.out(OUT_OBJ_VALUE), 10);
}

// GLPK's fatal error with nobody hooked in: its message and abort().
void glpkFatalErrorInTheHost()
{
    // GLPK treats adding zero columns as a fatal error, which makes this a short way to provoke
    // one.
    glp_add_cols(glp_create_prob(), 0);
}

// A call that the host ends (memory ran out) at any of its array creations
// or host allocations: no solve, and GLPK as the call found it: no problem
// object left, terminal output on, and no error hook into the dead call.
TEST_F(Bandmoor, CallsEndedByTheHostLeaveGlpkAsTheyFoundIt)
{
    struct Case {
        const char *what;
        void (*endCallAt)(int);
        // How many creations or allocations one call makes; the loop ends the call at each of them
        // in turn.
        int count;
    };
    const std::vector<Case> cases = {
        {"array creation", endCallAtArrayCreation, FVA_FLUX_VECTOR_MODE ? 7 : 4},
        // The csense copy and the three triplet arrays.
        {"host allocation", endCallAtAllocation, 4},
    };
    for (const Case &c : cases) {
        for (int n = 1; n <= c.count; ++n) {
            SCOPED_TRACE(testing::Message() << c.what << " " << n);
            probeReset();
            int blocksBefore = 0;
            // Blocks are compared before and after, not with zero, because GLPK may already hold
            // memory from earlier calls.
            glp_mem_usage(&blocksBefore, NULL, NULL, NULL);
            c.endCallAt(n);
            CallOutcome out = run(Model(), FVA_FLUX_VECTOR_MODE ? 7 : 4);
            EXPECT_TRUE(out.ended);
            // No solve at any of these points, so everything the call needs from the host is
            // obtained before the solver starts.
            EXPECT_EQ(probeSolveCount(), 0);
            int blocksAfter = 0;
            glp_mem_usage(&blocksAfter, NULL, NULL, NULL);
            EXPECT_EQ(blocksAfter, blocksBefore) << "GLPK memory left behind";
            // glp_term_out returns the previous setting. This both tests the flag and turns output
            // back on, so one failure does not spread to the next round.
            EXPECT_EQ(glp_term_out(GLP_ON), GLP_ON) << "terminal output left off";
            // Runs in a child process, so the abort does not take the tests down. A hook left over
            // from the ended call would be entered here in place of GLPK's plain abort.
            EXPECT_EXIT(glpkFatalErrorInTheHost(), testing::KilledBySignal(SIGABRT), "");
        }
    }
    // One allocation more and the call runs to its end.
    endCallAtAllocation(5);
    // Confirms the count of 4 above: a fifth allocation is not reached, so the call is not ended.
    expectClean(run(Model()));
}

// Ctrl-C before any of the sweep's solves (the toy's 4 minima and 4 maxima):
// the call ends with the interrupt after as many solves as were asked for,
// GLPK as the call found it, and the next call runs whole.
TEST_F(Bandmoor, CtrlCEndsTheSweepBetweenSolves)
{
    // The first and last questions of the sweep, and two between: 5 falls where the minima are
    // done and the maxima begin.
    for (int poll : {1, 2, 5, 8}) {
        SCOPED_TRACE(testing::Message() << "Ctrl-C at question " << poll);
        probeReset();
        int blocksBefore = 0;
        glp_mem_usage(&blocksBefore, NULL, NULL, NULL);
        interruptAtPoll(poll);
        CallOutcome out = run(Model(), FVA_FLUX_VECTOR_MODE ? 7 : 4);
        EXPECT_TRUE(out.ended);
        EXPECT_EQ(out.error, "bandmoor: interrupted by the user (Ctrl-C).");
        // The question comes before each sweep solve. At question 5 the optimum and four minima
        // are done, which makes five solves.
        EXPECT_EQ(probeSolveCount(), poll);  // the optimum and poll - 1 reactions
        int blocksAfter = 0;
        glp_mem_usage(&blocksAfter, NULL, NULL, NULL);
        EXPECT_EQ(blocksAfter, blocksBefore) << "GLPK memory left behind";
        EXPECT_EQ(glp_term_out(GLP_ON), GLP_ON) << "terminal output left off";
        // Checked singly because expectClean expects a call that was not ended.
        EXPECT_EQ(out.blocksLeft, 0u);
    }
    // Pressed after the last solve's question: the call never sees it.
    interruptAtPoll(9);
    // The sweep asks eight times, once per solve, so a ninth question does not come and the
    // results are complete.
    CallOutcome whole = run(Model());
    expectClean(whole);
    EXPECT_EQ(whole.out(OUT_RES), RES_DONE);
}

// ---------------------------------------------------------------------------
// Inputs the fuzzer found: each once made GLPK stop with a fatal error.

TEST_F(Bandmoor, RefusesMagnitudesGlpkCannotSolveWith)
{
    // Each lies a factor of ten outside the accepted range of 1e-30 to 1e30.
    const double big = 1e31, tiny = 1e-31;
    // In these cases A and f are held to both limits, b and the flux bounds to the upper one.
    const std::vector<Refusal> cases = {
        {"tiny A", [](Model &m, Inputs &in, int &, int &) {
             m.A[7] = -1e-200; setArray(in, IN_A, sparse(m.m, m.n, m.A)); },
         "A(2,4) = -1e-200 is smaller in magnitude than GLPK can solve with (1e-30)."},
        {"huge A", [](Model &m, Inputs &in, int &, int &) {
             // Index 2 is the first row of column 2, counting two rows to a column.
             m.A[2] = -1e200; setArray(in, IN_A, sparse(m.m, m.n, m.A)); },
         "A(1,2) = -1e+200 is larger in magnitude than GLPK can solve with (1e+30)."},
        {"huge f", [big](Model &m, Inputs &in, int &, int &) { m.f[3] = big; setArray(in, IN_F, column(m.f)); },
         "f(4) = 1e+31 is larger in magnitude than GLPK can solve with (1e+30)."},
        {"tiny f", [tiny](Model &m, Inputs &in, int &, int &) { m.f[0] = tiny; setArray(in, IN_F, column(m.f)); },
         "f(1) = 1e-31 is smaller in magnitude than GLPK can solve with (1e-30)."},
        {"huge b", [](Model &, Inputs &in, int &, int &) { setArray(in, IN_B, column({0, -DBL_MAX})); },
         "b(2) = -1.79769e+308 is larger in magnitude than GLPK can solve with (1e+30)."},
        {"huge lower bound", [](Model &m, Inputs &in, int &, int &) {
             // UB is raised to infinity to keep the pair in order, so the size of LB is what is
             // refused. An infinite bound means no bound and is not a magnitude that is too large.
             m.lb[3] = DBL_MAX; m.ub[3] = inf; setArray(in, IN_LB, column(m.lb)); setArray(in, IN_UB, column(m.ub)); },
         "LB(4) = 1.79769e+308 is larger in magnitude than GLPK can solve with (1e+30)."},
        {"huge upper bound", [big](Model &m, Inputs &in, int &, int &) { m.ub[1] = big; setArray(in, IN_UB, column(m.ub)); },
         "UB(2) = 1e+31 is larger in magnitude than GLPK can solve with (1e+30)."},
    };
    for (const Refusal &c : cases) expectRefusal(c);
    // Tiny values that are zero, and tiny bounds, are no coefficients to scale.
    Model zeros;
    // A lower bound of 1e-300 passes, although the same value in A or f would be refused. Below,
    // -0.0 equals zero and must not be taken for a tiny coefficient.
    zeros.lb = {1e-300, 0, 0, 0};
    zeros.f = {-0.0, 0, 0, 1};
    expectClean(run(zeros));
}

// A huge percent puts the target past what a double holds: past the
// optimum no flux reaches it, on the loose side the row holds nothing.
TEST_F(Bandmoor, TargetOutOfRangeNeedsNoRowBound)
{
    struct Case {
        double percent, objSense;
        std::vector<double> reactions;
        double res;
        std::vector<double> min, max;
    };
    // The optimum is 10, and 10 * 1e308 overflows a double. Maximising, that target cannot be
    // reached, so the first listed reaction fails; with an empty list nothing is tried and the
    // call succeeds. At -1e308 the target lies below every flux and reactions 1 and 4 keep their
    // full range of 0 to 10.
    const std::vector<Case> cases = {
        {1e308, -1, {1, 4}, RES_REACTION_FAILED, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {1e308, -1, {}, RES_DONE, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {-1e308, -1, {1, 4}, RES_DONE, {0, 0, 0, 0}, {10, 0, 0, 10}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "percent " << c.percent << " objSense " << c.objSense);
        probeReset();
        Model model;
        model.percent = c.percent;
        model.objSense = c.objSense;
        model.reactions = c.reactions;
        CallOutcome out = run(model);
        expectClean(out);
        EXPECT_EQ(out.out(OUT_RES), c.res);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MIN), c.min);
        EXPECT_EQ(outputVector(out, OUT_FLUX_MAX), c.max);
    }
}

} // namespace
