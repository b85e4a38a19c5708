// bandwick on the test host against the CPLEX stand-in with fault
// injection, in both builds: BANDWICK_PATH names the plug-in under test,
// BANDWICK_PROBE the build of its conversion code behind a probe entry
// point, and FVA_FLUX_VECTOR_MODE tells whether seven outputs exist.
#include "call_inputs.h"
#include "cplex.h"
#include "fva_contract.h"
#include "standin_errors.h"
#include "standin_faults.h"
#include "testhost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace testhost;

namespace {

const double inf = INFINITY;
const double nan = NAN;
// The library has a text for this code, so a test can build the expected console from
// errorText(kFault). Its number is 1017, which shows where the plug-in prints a status bare or in
// its fallback line.
const int kFault = CPXSTANDIN_ERR_SOLVER_FAILED;  // a code the stand-in has a text for

#if FVA_FLUX_VECTOR_MODE
// Default output count for run(), so a test that does not name a count asks for as many slots as
// the build under test can fill, and its checks hold in both builds.
const int kMaxOutputs = NUM_FLUX_VECTOR_OUTPUTS;
#else
const int kMaxOutputs = NUM_PLAIN_OUTPUTS;
#endif

// m = 3, n = 5: R1 + R2 = 10, R3 = R4, R5 <= 3; bounds 0 to 8 or 5;
// maximise R1. At 50 percent R1 must reach 4.
struct Model {
    // The sizes are stated apart from the vectors and must agree with them: A holds m * n values,
    // b and csense have m entries, f, lb and ub have n. A test that changes m or n replaces the
    // lists as well.
    mwSize m = 3, n = 5;
    std::vector<double> f{1, 0, 0, 0, 0};
    // Three values per reaction: R1 and R2 stand in row 1 with 1, R3 and R4 in row 2 with 1 and
    // -1, R5 in row 3 with 1.
    std::vector<double> A{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1};  // column-major
    std::vector<double> b{10, 0, 3};
    std::string csense = "EEL";
    std::vector<double> lb{0, 0, 0, 0, 0};
    std::vector<double> ub{8, 8, 5, 5, 5};
    double percent = 50;
    double objSense = -1;
    // Numbered from 1, as the plug-in expects them; expected flux vectors in the tests are indexed
    // from 0, so reaction 5 is element 4.
    std::vector<double> reactions{1, 2, 3, 4, 5};
};
// The optimum is R1 = 8, and 50 percent of it keeps R1 at 4 or more. R2 = 10 - R1 therefore runs
// from 2 to 6. R3 = R4 is limited by the bounds 0 and 5 alone, and R5 by its row, not by its upper
// bound of 5.
const std::vector<double> kMin{4, 2, 0, 0, 0};
const std::vector<double> kMax{8, 6, 5, 5, 3};
const std::vector<double> kZeros(5, 0.0);

// The nine inputs of a call; a test may replace any of them.
struct Inputs {
    // Owns the arrays that list() points into, in the order of the IN_ positions, so this object
    // must outlive the call that uses the list. A temporary passed to run() does, since it lives
    // to the end of the full expression.
    std::vector<Array> arrays;
    explicit Inputs(const Model &model = Model()) : arrays(modelInputs(model, false)) {}
    Inputs &set(int position, Array a)
    {
        // The new array replaces the one held before. Returning *this lets a case damage two
        // inputs in one expression, which is how the order of the plug-in's checks is tested.
        arrays[position] = std::move(a);
        return *this;
    }
    // A count below nine passes the leading inputs alone. For more than nine, the extra arrays
    // must first be appended to arrays, as ArgumentCountRules does for its tenth.
    std::vector<const mxArray *> list(size_t count = NUM_INPUTS) const
    {
        return inputList(arrays, count);
    }
};

// Asks the library for the text, so expected console output follows the library's wording. A code
// without a text gives an empty string here, whereas the plug-in prints a line of its own; tests
// of such codes therefore spell that line out.
std::string errorText(int code)
{
    char buffer[CPXMESSAGEBUFSIZE];
    return CPXgeterrorstring(nullptr, code, buffer) ? buffer : "";
}

// Copies an output slot into a vector. A slot that was not assigned, or that has no real data,
// yields an empty vector, so expectValues reports a size mismatch instead of the test reading
// through a null pointer.
std::vector<double> values(const CallOutcome &c, int slot)
{
    const mxArray *a = c.outputs[slot].get();
    if (!a) return {};
    const double *p = mxGetPr(a);
    return p ? std::vector<double>(p, p + mxGetNumberOfElements(a)) : std::vector<double>();
}

// Equal element by element, NaN matching NaN, within tol.
void expectValues(const std::vector<double> &actual, const std::vector<double> &expected,
                  double tol = 1e-9)
{
    // The loop indexes both vectors by the expected size, so a mismatch has to stop here. The
    // assertion leaves this helper only; the calling test carries on with its next statement.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // NaN compares unequal even to itself, and inf - inf is NaN and so gives no usable
        // distance. Both kinds are therefore split off before the tolerance check; the equality
        // used for infinities also checks the sign.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << "element " << i;
        else if (std::isinf(expected[i]))
            EXPECT_EQ(actual[i], expected[i]) << "element " << i;
        else
            EXPECT_NEAR(actual[i], expected[i], tol) << "element " << i;
    }
}

size_t assignedOutputs(const CallOutcome &c)
{
    size_t count = 0;
    // Each comparison adds 0 or 1. The sum says how many slots are filled, not which ones.
    for (const Array &a : c.outputs) count += a != nullptr;
    return count;
}

// A call that neither leaked host memory or arrays nor misused the host.
void expectTidy(const CallOutcome &c)
{
    // A call that was ended early fails here. Tests that end a call on purpose therefore check its
    // leftovers one by one instead of using this helper.
    EXPECT_FALSE(c.ended) << c.error;
    EXPECT_EQ(c.blocksLeft, 0u);
    EXPECT_EQ(c.arraysLeft, 0u);
    EXPECT_FALSE(c.inputsChanged);
    EXPECT_EQ(c.misuse, "");
}

// Must stay above kRequiresAB: constants of one source file that need run-time initialisation are
// set up in the order of their definitions, and kRequiresAB is built from this one.
const std::string kHint =
    "If you are trying to solve an unconstrained problem one remedy is to\n"
    "artificially introduce some BIG constraints that will never be active.\n";
const std::string kRequiresAB = kHint + "CPLEX requires non-empty constraint matrices A and b.\n";
const std::string kBadA = "Matrix A must be a real valued (m x n) matrix, with m>=1, n>=1.\n";
const std::string kZeroA = "At least one element of constraint matrix A must be non-zero.\n";
// The sizes in this and the following messages, 3 rows and 5 columns, are those of the default
// Model. A test that expects one of these texts has to keep A at 3 x 5.
const std::string kBadB = "Vector b must be a real valued (3 x 1) vector.\n";
const std::string kBadF = "Objective f must be a real valued (5 x 1) vector.\n";
const std::string kBadCsense = "CSENSE must be a char valued (3 x 1) column vector.\n";
const std::string kBadLB = "LB must be a real valued (5 x 1) column vector.\n";
const std::string kBadUB = "UB must be a real valued (5 x 1) column vector.\n";
const std::string kTooLarge =
    "Matrix A is too large for CPLEX: rows, columns and stored elements must each be fewer than 2^31.\n";
const std::string kBadPercent = "PERCENT must be a finite numeric scalar.\n";
const std::string kBadObjSense = "OBJSENSE must be a numeric scalar.\n";
const std::string kBadReactions = "REACTIONIDX must be a double valued (k x 1) vector, with k < 2^31.\n";
// The position counts from 1 within the list. Fractions are cut before the range test: 0.5 and
// -0.5 become 0 and 6.5 becomes 6, which are refused, while 5.99 reads as 5 and is accepted in
// ReadsEveryFormOfAcceptedInput. The entry 2^32 + 1 must be refused too, although it would turn
// into a valid 1 if it were narrowed to 32 bits.
std::string badEntry(int position)
{
    return "REACTIONIDX(" + std::to_string(position) +
           ") does not name a column of A: entries must lie in 1 to 5.\n";
}
// Closes the console text when opening the environment or setting up the problem fails. Refused
// inputs and failures within the sweep are expected without it.
const std::string kErrors = "There were errors.\n";
// Takes the name twice because the two parts differ: nanIn("Matrix A", "A(1,2)") gives "Matrix A
// must not hold NaN: A(1,2) is NaN." Subscripts count from 1.
std::string nanIn(const std::string &what, const std::string &element)
{
    return what + " must not hold NaN: " + element + " is NaN.\n";
}

class Bandwick : public ::testing::Test {
protected:
    Plugin *plugin = nullptr;
    int environmentsBefore = 0;

    void SetUp() override
    {
        // Also sets the call counters back to zero. The tests rely on this when they expect
        // absolute counts, and loops over cases repeat it for the same reason.
        standinResetFaults();
        environmentsBefore = standinOpenEnvironments();
        plugin = loadPlugin(BANDWICK_PATH);
    }
    void TearDown() override
    {
        // The pointer is null when the test has already called unload(), which keeps the plug-in
        // from being unloaded twice.
        if (plugin) unloadPlugin(plugin);
    }
    // With the defaults this is a complete, valid call. A smaller nrhs drops inputs from the end;
    // nlhs is the number of outputs asked for.
    CallOutcome run(const Inputs &in, int nlhs = kMaxOutputs, size_t nrhs = NUM_INPUTS)
    {
        return call(plugin, nlhs, in.list(nrhs));
    }
    // Unloads in the middle of a test and hands back what the plug-in printed while doing so,
    // which is where a failed close of a kept environment shows up. Clearing the pointer tells
    // TearDown that the work is done.
    std::string unload()
    {
        std::string printed = unloadPlugin(plugin);
        plugin = nullptr;
        return printed;
    }
    int environmentsLeft() const { return standinOpenEnvironments() - environmentsBefore; }
};

// ---------------------------------------------------------------------------
// Argument counts and banner.

TEST_F(Bandwick, BannerForACallWithoutArguments)
{
    CallOutcome c = run(Inputs(), 0, 0);
    const std::string head = "QUARVEL, Version 2.3.\nMEX interface for using CPLEX in Matlab.\n";
    // This one stops the test, because substr below throws if the console is shorter than the
    // head.
    ASSERT_EQ(c.console.compare(0, head.size(), head), 0) << c.console;
    std::string notice = c.console.substr(head.size());
    // The wording of the last line is left open; what is checked is its form: some text, one line
    // break at the very end, and a full stop before it.
    EXPECT_GT(notice.size(), 2u);
    EXPECT_EQ(notice.find('\n'), notice.size() - 1) << "one line";
    EXPECT_EQ(notice.substr(notice.size() - 2), ".\n");
    EXPECT_EQ(assignedOutputs(c), 0u);
    EXPECT_EQ(standinCallCount(STANDIN_OPEN), 0);
}

TEST_F(Bandwick, ArgumentCountRules)
{
    const std::string fewInputs = "At least 9 input arguments required.\n";
    const std::string manyInputs = "Too many input arguments.\n";
    const std::string fewOutputs =
        "NOTE: This is a way of forcing people to notice RES output.\n"
        "Always check RES for correct inpterpretation of the results.\n"
        "At least 4 output arguments required.\n";
#if FVA_FLUX_VECTOR_MODE
    const std::string oddOutputs = "Exactly seven output arguments are required to get flux values.\n";
    const std::string sevenOutputs = "";
#else
    const std::string oddOutputs = "Too many output arguments.\n";
    const std::string sevenOutputs = oddOutputs;
#endif
    struct Case {
        size_t nrhs;
        int nlhs;
        std::string console;
    };
    // The input count is judged before the output count: 8 inputs with 0 outputs complain about
    // the inputs, not about the outputs. No inputs with 1 or 4 outputs is an error as well; the
    // banner belongs to a call without either.
    const std::vector<Case> cases = {
        {0, 1, fewInputs}, {0, 4, fewInputs}, {1, 4, fewInputs}, {8, 0, fewInputs},
        {8, 7, fewInputs}, {10, 0, manyInputs}, {10, 4, manyInputs}, {10, 7, manyInputs},
        {9, 0, fewOutputs}, {9, 1, fewOutputs}, {9, 3, fewOutputs}, {9, 5, oddOutputs},
        {9, 6, oddOutputs}, {9, 8, oddOutputs}, {9, 9, oddOutputs}, {9, 7, sevenOutputs},
        {9, 4, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.nrhs) + " inputs, " + std::to_string(c.nlhs) + " outputs");
        standinResetFaults();
        Inputs in;
        // Appended in every case, though just those with nrhs = 10 pass it on; list() cuts the
        // vector to the count under test.
        in.arrays.push_back(scalar(1));  // the tenth input
        CallOutcome out = call(plugin, c.nlhs, in.list(c.nrhs));
        EXPECT_EQ(out.console, c.console);
        expectTidy(out);
        // Acceptance is read off the expected text: a count the plug-in complains about must leave
        // all slots empty and the environment unopened, while an accepted one fills exactly nlhs
        // slots and opens it once.
        bool accepted = c.console.empty();
        EXPECT_EQ(assignedOutputs(out), accepted ? static_cast<size_t>(c.nlhs) : 0u);
        EXPECT_EQ(standinCallCount(STANDIN_OPEN), accepted ? 1 : 0);
    }
}

// ---------------------------------------------------------------------------
// Refusals of the inputs: console text only, in the order of the checks,
// before the environment is touched.

struct Refusal {
    const char *what;
    // Applied to a fresh, valid set of inputs, so a case states nothing but what is wrong with it
    // and cannot disturb the cases after it.
    std::function<void(Inputs &)> change;
    std::string console;
};

TEST_F(Bandwick, RefusesMalformedInputsInOrder)
{
    // Cases named "X before Y" break two inputs at once and expect the message for the first.
    // Together they pin the order A, b, f, csense, LB, UB, percent, objSense, reactionIdx; an
    // empty A or b is reported ahead of everything else. Moving a check in the plug-in changes
    // which message such a call gets.
    const std::vector<Refusal> cases = {
        {"empty A", [](Inputs &in) { in.set(IN_A, empty()); }, kRequiresAB},
        {"empty b", [](Inputs &in) { in.set(IN_B, empty()); }, kRequiresAB},
        {"empty A, text b", [](Inputs &in) { in.set(IN_A, empty()).set(IN_B, text("abc")); }, kRequiresAB},
        {"text A", [](Inputs &in) { in.set(IN_A, numeric(mxCHAR_CLASS, {3, 5})); }, kBadA},
        {"logical A", [](Inputs &in) { in.set(IN_A, numeric(mxLOGICAL_CLASS, {3, 5})); }, kBadA},
        {"3-D A", [](Inputs &in) { in.set(IN_A, numeric(mxDOUBLE_CLASS, {3, 5, 2})); }, kBadA},
        {"complex A", [](Inputs &in) { in.set(IN_A, numeric(mxDOUBLE_CLASS, {3, 5}, true)); }, kBadA},
        {"single A", [](Inputs &in) { in.set(IN_A, numeric(mxSINGLE_CLASS, {3, 5})); }, kBadA},
        {"int32 A", [](Inputs &in) { in.set(IN_A, numeric(mxINT32_CLASS, {3, 5})); }, kBadA},
        {"3-D A before b", [](Inputs &in) {
             in.set(IN_A, numeric(mxDOUBLE_CLASS, {3, 5, 2})).set(IN_B, text("abc")); }, kBadA},
        {"dense zeros", [](Inputs &in) {
             // Negative zero compares equal to zero, so it does not count as a non-zero element.
             in.set(IN_A, matrix(3, 5, {0, -0.0, 0, 0, 0, 0, 0, -0.0, 0, 0, 0, 0, 0, 0, 0})); }, kZeroA},
        {"sparse without stored elements", [](Inputs &in) { in.set(IN_A, sparse(3, 5, std::vector<double>(15))); }, kZeroA},
        {"zero A before b", [](Inputs &in) {
             in.set(IN_A, sparse(3, 5, std::vector<double>(15))).set(IN_B, column({1})); }, kZeroA},
        // NaN is refused here, so that the real library cannot take it.
        {"dense A whose one entry is NaN", [](Inputs &in) {
             // Element 3 of a column-major 3 x 5 matrix is row 1 of column 2, hence A(1,2). NaN
             // compares unequal to 0, so this matrix gets past the test for an all-zero A and is
             // refused by the NaN check instead.
             in.set(IN_A, matrix(3, 5, {0, 0, 0, nan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})); },
         nanIn("Matrix A", "A(1,2)")},
        {"sparse A with NaN", [](Inputs &in) {
             // Column 5 owns stored elements 4 and 5, because its entries in the column starts are
             // 4 and 6. Element 4 has row index 1 and holds the NaN, so the message must name
             // A(2,5): the row comes from the index array, not from the place in storage.
             in.set(IN_A, sparseStored(3, 5, {0, 1, 2, 3, 4, 6}, {0, 0, 1, 1, 1, 2}, {1, 1, 1, -1, nan, 1})); },
         nanIn("Matrix A", "A(2,5)")},
        {"NaN in A before b", [](Inputs &in) {
             in.set(IN_A, matrix(1, 1, {nan})).set(IN_B, text("abc")); }, nanIn("Matrix A", "A(1,1)")},
        {"NaN in b", [](Inputs &in) { in.set(IN_B, column({10, nan, 3})); }, nanIn("Vector b", "b(2)")},
        {"NaN in a sparse b", [](Inputs &in) { in.set(IN_B, sparse(3, 1, {0, 0, nan})); }, nanIn("Vector b", "b(3)")},
        {"NaN in f", [](Inputs &in) { in.set(IN_F, column({1, 0, 0, 0, nan})); }, nanIn("Objective f", "f(5)")},
        {"NaN in LB", [](Inputs &in) { in.set(IN_LB, column({0, nan, 0, 0, 0})); }, nanIn("LB", "LB(2)")},
        {"NaN in UB", [](Inputs &in) { in.set(IN_UB, column({nan, 8, 5, 5, 5})); }, nanIn("UB", "UB(1)")},
        {"NaN in UB, LB before", [](Inputs &in) {
             // The NaN in UB has the smaller subscript, yet LB(3) is reported, since LB is scanned
             // completely before UB.
             in.set(IN_LB, column({0, 0, nan, 0, 0})).set(IN_UB, column({nan, 8, 5, 5, 5})); },
         nanIn("LB", "LB(3)")},
        {"b as a row", [](Inputs &in) { in.set(IN_B, matrix(1, 3, {10, 0, 3})); }, kBadB},
        {"3-D b", [](Inputs &in) { in.set(IN_B, numeric(mxDOUBLE_CLASS, {3, 1, 2})); }, kBadB},
        {"complex b", [](Inputs &in) { in.set(IN_B, numeric(mxDOUBLE_CLASS, {3, 1}, true)); }, kBadB},
        {"single b", [](Inputs &in) { in.set(IN_B, numeric(mxSINGLE_CLASS, {3, 1})); }, kBadB},
        {"text b", [](Inputs &in) { in.set(IN_B, text("abc")); }, kBadB},
        {"b before f", [](Inputs &in) { in.set(IN_B, column({1, 2})).set(IN_F, column({1})); }, kBadB},
        {"short f", [](Inputs &in) { in.set(IN_F, column({1, 0, 0, 0})); }, kBadF},
        {"int32 f", [](Inputs &in) { in.set(IN_F, numeric(mxINT32_CLASS, {5, 1})); }, kBadF},
        {"f before csense", [](Inputs &in) { in.set(IN_F, empty()).set(IN_CSENSE, text("E")); }, kBadF},
        {"csense as a row", [](Inputs &in) { in.set(IN_CSENSE, text("EEL", false)); }, kBadCsense},
        {"numeric csense", [](Inputs &in) { in.set(IN_CSENSE, column({1, 1, 1})); }, kBadCsense},
        {"short csense", [](Inputs &in) { in.set(IN_CSENSE, text("EE")); }, kBadCsense},
        {"csense before LB", [](Inputs &in) {
             in.set(IN_CSENSE, text("EE")).set(IN_LB, text("x")); }, kBadCsense},
        {"LB of two columns", [](Inputs &in) { in.set(IN_LB, matrix(5, 2, std::vector<double>(10))); }, kBadLB},
        {"single LB", [](Inputs &in) { in.set(IN_LB, numeric(mxSINGLE_CLASS, {5, 1})); }, kBadLB},
        {"LB before UB", [](Inputs &in) { in.set(IN_LB, column({0})).set(IN_UB, column({0})); }, kBadLB},
        {"UB as a row", [](Inputs &in) { in.set(IN_UB, matrix(1, 5, {8, 8, 5, 5, 5})); }, kBadUB},
        {"complex UB", [](Inputs &in) { in.set(IN_UB, numeric(mxDOUBLE_CLASS, {5, 1}, true)); }, kBadUB},
        {"uint8 UB", [](Inputs &in) { in.set(IN_UB, numeric(mxUINT8_CLASS, {5, 1})); }, kBadUB},
        {"UB before percent", [](Inputs &in) { in.set(IN_UB, column({1})).set(IN_PERCENT, empty()); }, kBadUB},
        {"empty percent", [](Inputs &in) { in.set(IN_PERCENT, empty()); }, kBadPercent},
        {"text percent", [](Inputs &in) { in.set(IN_PERCENT, text("9")); }, kBadPercent},
        {"logical percent", [](Inputs &in) { in.set(IN_PERCENT, numeric(mxLOGICAL_CLASS, {1, 1})); }, kBadPercent},
        {"NaN percent", [](Inputs &in) { in.set(IN_PERCENT, scalar(nan)); }, kBadPercent},
        {"infinite percent", [](Inputs &in) { in.set(IN_PERCENT, scalar(INFINITY)); }, kBadPercent},
        {"minus infinite percent", [](Inputs &in) { in.set(IN_PERCENT, scalar(-INFINITY)); }, kBadPercent},
        {"percent before objSense", [](Inputs &in) {
             in.set(IN_PERCENT, scalar(nan)).set(IN_OBJSENSE, empty()); }, kBadPercent},
        {"empty objSense", [](Inputs &in) { in.set(IN_OBJSENSE, empty()); }, kBadObjSense},
        {"text objSense", [](Inputs &in) { in.set(IN_OBJSENSE, text("1")); }, kBadObjSense},
        {"objSense before reactionIdx", [](Inputs &in) {
             in.set(IN_OBJSENSE, text("1")).set(IN_REACTION_IDX, text("1")); }, kBadObjSense},
        {"text reactionIdx", [](Inputs &in) { in.set(IN_REACTION_IDX, text("12")); }, kBadReactions},
        {"empty text reactionIdx", [](Inputs &in) { in.set(IN_REACTION_IDX, text("")); }, kBadReactions},
        {"single reactionIdx", [](Inputs &in) { in.set(IN_REACTION_IDX, numeric(mxSINGLE_CLASS, {2, 1})); }, kBadReactions},
        {"int32 reactionIdx", [](Inputs &in) { in.set(IN_REACTION_IDX, numeric(mxINT32_CLASS, {2, 1})); }, kBadReactions},
        {"reaction 0", [](Inputs &in) { in.set(IN_REACTION_IDX, column({1, 0})); }, badEntry(2)},
        {"reaction 6", [](Inputs &in) { in.set(IN_REACTION_IDX, column({6})); }, badEntry(1)},
        {"reaction 0.5", [](Inputs &in) { in.set(IN_REACTION_IDX, column({2, 3, 0.5})); }, badEntry(3)},
        {"reaction -0.5", [](Inputs &in) { in.set(IN_REACTION_IDX, column({-0.5})); }, badEntry(1)},
        {"reaction 6.5", [](Inputs &in) { in.set(IN_REACTION_IDX, column({6.5})); }, badEntry(1)},
        {"reaction NaN", [](Inputs &in) { in.set(IN_REACTION_IDX, column({1, nan})); }, badEntry(2)},
        {"reaction Inf", [](Inputs &in) { in.set(IN_REACTION_IDX, column({inf})); }, badEntry(1)},
        {"reaction -Inf", [](Inputs &in) { in.set(IN_REACTION_IDX, column({-inf})); }, badEntry(1)},
        {"reaction 2^32 + 1", [](Inputs &in) { in.set(IN_REACTION_IDX, column({4294967297.0})); }, badEntry(1)},
        {"sparse list with a zero", [](Inputs &in) { in.set(IN_REACTION_IDX, sparse(2, 1, {3, 0})); }, badEntry(2)},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.what);
        standinResetFaults();
        Inputs in;
        // Runs before the inputs are turned into a pointer list; a change made after that point
        // would not reach the call.
        c.change(in);
        CallOutcome out = run(in);
        EXPECT_EQ(out.console, c.console);
        EXPECT_FALSE(out.ended) << out.error;
        EXPECT_EQ(assignedOutputs(out), 0u);
        EXPECT_EQ(out.arraysLeft, 0u);
        EXPECT_FALSE(out.inputsChanged);
        EXPECT_EQ(out.misuse, "");
        // The refusal must come before the library is used at all, so there is no environment to
        // close afterwards.
        EXPECT_EQ(standinCallCount(STANDIN_OPEN), 0);
    }
}

#if !defined(MX_COMPAT_32)
// Only the 64-bit host can describe these; the 32-bit one cannot count so far.
TEST_F(Bandwick, RefusesMatricesBeyondTheSolversIndexRange)
{
    // The cast is needed because 1 << 31 does not fit a 32-bit int. The value, 2147483648, is one
    // more than the largest index such an int can hold.
    const mwSize big = static_cast<mwSize>(1) << 31;
    struct Case {
        const char *what;
        Array A;
    };
    // The case of 2^32 + 3 rows would shrink to 3 rows if cut to 32 bits, which is just what b and
    // csense of the model have. It passes only if the size is compared at full width.
    Case cases[] = {
        {"2^31 rows", sparseStored(big, 1, {0, 1}, {0}, {1.0})},
        {"2^32 + 3 rows", sparseStored((big << 1) + 3, 1, {0, 1}, {0}, {1.0})},
        // Stands for a matrix with that many stored elements; only jc is read.
        {"2^31 stored elements", sparseStored(3, 1, {0, big}, {}, {})},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in;
        // Moves the array out of the case, so the loop variable is not const and a case can be run
        // once.
        in.set(IN_A, std::move(c.A));
        CallOutcome out = run(in);
        EXPECT_EQ(out.console, kTooLarge);
        EXPECT_EQ(assignedOutputs(out), 0u);
        EXPECT_EQ(standinCallCount(STANDIN_OPEN), 0);
    }
}
#endif

// ---------------------------------------------------------------------------
// Accepted inputs and what the sweep makes of them.

struct Accepted {
    const char *what;
    // The change is made to the default model; objValue, fluxMin and fluxMax are the results for
    // the changed problem. Reactions missing from the list keep 0 in both vectors.
    std::function<void(Inputs &)> change;
    double objValue;
    std::vector<double> fluxMin, fluxMax;
};

TEST_F(Bandwick, ReadsEveryFormOfAcceptedInput)
{
    // Declared ahead of the cases because several of their functions hold a reference to it.
    Model model;
    // Expected values follow from the model. Without upper bounds R1 can reach 10, half of that is
    // 5, so R1 runs from 5 to 10 and R2 from 0 to 5. With every row an equation R5 is fixed at 3.
    // With an objective of zeros the objective row limits nothing, and R1 may fall to 2, where R2
    // meets its bound of 8.
    const std::vector<Accepted> cases = {
        {"dense A", [](Inputs &) {}, 8, kMin, kMax},
        {"sparse A", [&](Inputs &in) { in.set(IN_A, sparse(3, 5, model.A)); }, 8, kMin, kMax},
        {"sparse A with a stored zero", [](Inputs &in) {
             // Column 2 stores two elements, a 1 in row 1 and a 0 in row 3. The explicit zero
             // leaves the problem as it was, so the results are those of the dense matrix.
             in.set(IN_A, sparseStored(3, 5, {0, 1, 3, 4, 5, 6}, {0, 0, 2, 1, 1, 2}, {1, 1, 0, 1, -1, 1})); },
         8, kMin, kMax},
        // Sparse vectors hold their nonzeros only; read as the vectors they are.
        {"sparse b", [&](Inputs &in) { in.set(IN_B, sparse(3, 1, model.b)); }, 8, kMin, kMax},
        {"sparse f of zeros", [](Inputs &in) { in.set(IN_F, sparse(5, 1, kZeros)); }, 0,
         {2, 2, 0, 0, 0}, {8, 8, 5, 5, 3}},
        {"sparse f with its nonzero", [&](Inputs &in) { in.set(IN_F, sparse(5, 1, model.f)); }, 8, kMin, kMax},
        {"sparse LB", [](Inputs &in) { in.set(IN_LB, sparse(5, 1, {0, 0, 1, 1, 1})); }, 8,
         {4, 2, 1, 1, 1}, kMax},
        {"sparse UB", [&](Inputs &in) { in.set(IN_UB, sparse(5, 1, model.ub)); }, 8, kMin, kMax},
        {"sparse reactionIdx", [](Inputs &in) { in.set(IN_REACTION_IDX, sparse(2, 1, {5, 1})); }, 8,
         {4, 0, 0, 0, 0}, {8, 0, 0, 0, 3}},
        {"empty csense: every row an equation", [](Inputs &in) { in.set(IN_CSENSE, text("")); }, 8,
         {4, 2, 0, 0, 3}, kMax},
        {"empty LB: no lower bounds", [](Inputs &in) { in.set(IN_LB, empty()); }, 8,
         {4, 2, -inf, -inf, -inf}, kMax},
        {"empty UB: no upper bounds", [](Inputs &in) { in.set(IN_UB, empty()); }, 10,
         {5, 0, 0, 0, 0}, {10, 5, inf, inf, 3}},
        {"entries truncated", [](Inputs &in) { in.set(IN_REACTION_IDX, column({1.9, 5.99})); }, 8,
         {4, 0, 0, 0, 0}, {8, 0, 0, 0, 3}},
        {"a row of reactions: its first only", [](Inputs &in) {
             // The list length is the number of rows. A 1 x 2 matrix therefore has one entry,
             // reaction 2, whose range is 2 to 6; reaction 1 is not read and keeps 0.
             in.set(IN_REACTION_IDX, matrix(1, 2, {2, 1})); }, 8, {0, 2, 0, 0, 0}, {0, 6, 0, 0, 0}},
        {"empty reactionIdx", [](Inputs &in) { in.set(IN_REACTION_IDX, empty()); }, 8, kZeros, kZeros},
        {"reactionIdx of 3 x 0: no entries to read", [](Inputs &in) {
             // Three rows but no elements: taking the row count alone as the list length would
             // read past the end of the data.
             in.set(IN_REACTION_IDX, matrix(3, 0, {})); }, 8, kZeros, kZeros},
        {"int32 percent", [](Inputs &in) {
             // The value is written as an int because the array's class is int32; the plug-in has
             // to convert by class and not read the data as a double.
             Array p = numeric(mxINT32_CLASS, {1, 1});
             *static_cast<int *>(mxGetData(p.get())) = 100;
             // At 100 percent R1 is held at its optimum 8, which also fixes R2 at 2. R3 to R5 do
             // not enter the objective and keep their ranges.
             in.set(IN_PERCENT, std::move(p)); }, 8, {8, 2, 0, 0, 0}, {8, 2, 5, 5, 3}},
        {"percent 0", [](Inputs &in) { in.set(IN_PERCENT, scalar(0)); }, 8, {2, 2, 0, 0, 0}, {8, 8, 5, 5, 3}},
        // Sparse scalars read by their first element, not their first stored one.
        {"sparse percent [0 50]", [](Inputs &in) { in.set(IN_PERCENT, sparse(1, 2, {0, 50})); }, 8,
         {2, 2, 0, 0, 0}, {8, 8, 5, 5, 3}},
        {"sparse percent 100", [](Inputs &in) { in.set(IN_PERCENT, sparse(1, 1, {100})); }, 8,
         {8, 2, 0, 0, 0}, {8, 2, 5, 5, 3}},
        {"sparse objSense [0 1]", [](Inputs &in) { in.set(IN_OBJSENSE, sparse(1, 2, {0, 1})); }, 8, kMin, kMax},
    };
    for (const Accepted &c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in(model);
        c.change(in);
        CallOutcome out = run(in);
        expectTidy(out);
        EXPECT_EQ(out.console, "");
        // Stops the test when a slot is missing, because the lines below read the outputs.
        ASSERT_EQ(assignedOutputs(out), static_cast<size_t>(kMaxOutputs));
        EXPECT_EQ(out.out(OUT_RES), RES_DONE);
        EXPECT_NEAR(out.out(OUT_OBJ_VALUE), c.objValue, 1e-9);
        expectValues(values(out, OUT_FLUX_MIN), c.fluxMin);
        expectValues(values(out, OUT_FLUX_MAX), c.fluxMax);
    }
}

// 1 minimises; everything else maximises, also values beyond the int range
// (2^32 + 1 would wrap to 1) and NaN.
TEST_F(Bandwick, ObjectiveSenseCode)
{
    // R1 cannot fall below 2, because R2 = 10 - R1 may not exceed 8.
    const double minimum = 2, maximum = 8;  // of R1 in the model
    // The code is cut to a whole number before it is compared with 1: 1.9 minimises, 0.5 becomes 0
    // and maximises. Both 4294967297 and -4294967295 are congruent to 1 modulo 2^32, so they would
    // minimise if the value were wrapped to 32 bits.
    const std::vector<std::pair<double, double>> cases = {
        {1, minimum}, {1.9, minimum}, {-1, maximum}, {0, maximum}, {2, maximum}, {0.5, maximum},
        {-0.5, maximum}, {nan, maximum}, {inf, maximum}, {-inf, maximum}, {3e9, maximum},
        {-3e9, maximum}, {4294967297.0, maximum}, {-4294967295.0, maximum},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("objSense " + std::to_string(c.first));
        Inputs in;
        // With no reactions listed the initial solve is the one solve of the call, and its optimum
        // is enough to tell the two senses apart.
        in.set(IN_OBJSENSE, scalar(c.first)).set(IN_REACTION_IDX, empty());
        CallOutcome out = run(in);
        expectTidy(out);
        EXPECT_EQ(out.out(OUT_RES), RES_DONE);
        EXPECT_NEAR(out.out(OUT_OBJ_VALUE), c.second, 1e-9);
    }
}

// The objective row is rounded toward its looser side, so that at percent
// 100 the optimum itself stays feasible. One reaction x, x <= 10.
TEST_F(Bandwick, ObjectiveRowRoundsTowardTheLooserSide)
{
    struct Case {
        const char *what;
        double objSense, lb, ub, percent;
        double fluxMin, fluxMax;
    };
    // The optimum is rounded to a multiple of 1e-6, down when maximising and up when minimising,
    // and the percentage is applied afterwards. For 0.1234567 at 90 that is 0.9 * 0.123456 =
    // 0.1111104, not 0.9 * 0.1234567. Down means toward minus infinity: -1.5e-6 becomes -2e-6 when
    // maximising, and -1e-6 when minimising.
    const std::vector<Case> cases = {
        {"max 0.1234567 at 100", -1, 0, 0.1234567, 100, 0.123456, 0.1234567},
        {"max 0.1234567 at 90", -1, 0, 0.1234567, 90, 0.1111104, 0.1234567},
        {"min 0.1234567 at 100", 1, 0.1234567, 1, 100, 0.1234567, 0.123457},
        {"max 2.5e-7 at 100", -1, -1, 2.5e-7, 100, 0, 2.5e-7},
        {"max -1.5e-6 at 100", -1, -1, -1.5e-6, 100, -2e-6, -1.5e-6},
        {"min -1.5e-6 at 100", 1, -1.5e-6, 1, 100, -1.5e-6, -1e-6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in;
        // All nine inputs are replaced, because the sizes of the vectors have to match the 1 x 1
        // matrix A.
        in.set(IN_F, column({1})).set(IN_A, matrix(1, 1, {1})).set(IN_B, column({10}))
            .set(IN_CSENSE, text("L")).set(IN_LB, column({c.lb})).set(IN_UB, column({c.ub}))
            .set(IN_PERCENT, scalar(c.percent)).set(IN_OBJSENSE, scalar(c.objSense))
            .set(IN_REACTION_IDX, column({1}));
        CallOutcome out = run(in);
        expectTidy(out);
        EXPECT_EQ(out.console, "");
        EXPECT_EQ(out.out(OUT_RES), RES_DONE);
        // When maximising, the objective row sets the minimum of x and the bound ub its maximum;
        // when minimising it is the other way round with lb. The tolerance lies far below the
        // rounding step of 1e-6, so a row rounded to the wrong side is noticed.
        EXPECT_NEAR(out.out(OUT_FLUX_MIN), c.fluxMin, 1e-12);
        EXPECT_NEAR(out.out(OUT_FLUX_MAX), c.fluxMax, 1e-12);
    }
}

TEST_F(Bandwick, NormalPathHandsEverythingOverAndFreesEveryBuffer)
{
    CallOutcome out = run(Inputs());
    expectTidy(out);
    EXPECT_EQ(out.console, "");
    EXPECT_EQ(standinLastLpMethod(), CPX_ALG_PRIMAL);
    EXPECT_EQ(standinCallCount(STANDIN_FREEPROB), 1);
    EXPECT_EQ(environmentsLeft(), 0);
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    EXPECT_NEAR(out.out(OUT_OBJ_VALUE), 8, 1e-9);
    expectValues(values(out, OUT_FLUX_MIN), kMin);
    expectValues(values(out, OUT_FLUX_MAX), kMax);
#if FVA_FLUX_VECTOR_MODE
    // The first two values are checked because the optimum fixes them: R1 = 8 forces R2 = 2. R3 to
    // R5 can take several values at the same optimum, so no particular ones are expected.
    std::vector<double> fba = values(out, OUT_FBA_SOL);
    ASSERT_EQ(fba.size(), 5u);
    EXPECT_NEAR(fba[0], 8, 1e-9);
    EXPECT_NEAR(fba[1], 2, 1e-9);
    // Column p is a feasible flux vector at which reaction p + 1 reaches its bound.
    for (int slot : {OUT_FVA_SOL_MIN, OUT_FVA_SOL_MAX}) {
        const std::vector<double> &bound = slot == OUT_FVA_SOL_MIN ? kMin : kMax;
        // One row for each reaction of the model and one column for each entry of the list; here
        // both happen to be 5.
        EXPECT_EQ(mxGetM(out.outputs[slot].get()), 5u);
        EXPECT_EQ(mxGetN(out.outputs[slot].get()), 5u);
        std::vector<double> x = values(out, slot);
        for (int p = 0; p < 5; ++p) {
            // The matrix is stored column by column, so column p starts at element 5 * p. The
            // vector is then checked against the rows of the model rather than against fixed
            // numbers, since several vectors can reach the same bound.
            const double *v = &x[5 * p];
            EXPECT_NEAR(v[p], bound[p], 1e-9) << "column " << p;
            EXPECT_NEAR(v[0] + v[1], 10, 1e-9);
            EXPECT_NEAR(v[2], v[3], 1e-9);
            // The row that holds the objective at 50 percent of 8 must be met by the vectors of
            // both passes.
            EXPECT_GE(v[0], 4 - 1e-9);
        }
    }
#endif

    // Four outputs: exactly slots 1 to 4.
    out = run(Inputs(), NUM_PLAIN_OUTPUTS);
    expectTidy(out);
    EXPECT_EQ(assignedOutputs(out), static_cast<size_t>(NUM_PLAIN_OUTPUTS));
    expectValues(values(out, OUT_FLUX_MAX), kMax);
}

#if FVA_FLUX_VECTOR_MODE
TEST_F(Bandwick, FluxVectorsOfAnEmptyOrRepeatedList)
{
    Inputs none;
    none.set(IN_REACTION_IDX, empty());
    CallOutcome out = run(none);
    expectTidy(out);
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    for (int slot : {OUT_FVA_SOL_MIN, OUT_FVA_SOL_MAX}) {
        // An empty list still gets an array in each slot: n rows and no columns, not an unassigned
        // output.
        EXPECT_EQ(mxGetM(out.outputs[slot].get()), 5u);
        EXPECT_EQ(mxGetN(out.outputs[slot].get()), 0u);
    }
    // The row, the clearing and both sense changes happen all the same.
    EXPECT_EQ(standinCallCount(STANDIN_ADDROWS), 1);
    // One sense change for each pass, although neither pass has a reaction to solve. The single
    // LPOPT below is the initial solve.
    EXPECT_EQ(standinCallCount(STANDIN_CHGOBJSEN), 2);
    EXPECT_EQ(standinCallCount(STANDIN_LPOPT), 1);

    Inputs twice;
    twice.set(IN_REACTION_IDX, column({2, 2}));
    out = run(twice);
    expectTidy(out);
    std::vector<double> mins = values(out, OUT_FVA_SOL_MIN);
    // A repeated reaction gets a column for each time it is listed, so two entries give 2 * 5
    // values. The test stops here if the size differs, because it indexes the vector next.
    ASSERT_EQ(mins.size(), 10u);
    EXPECT_NEAR(mins[1], 2, 1e-9);
    // Reaction 2 in the second column. The flux bounds, on the other hand, have one element per
    // reaction, so both entries refer to element 1 of them.
    EXPECT_NEAR(mins[5 + 1], 2, 1e-9);
    EXPECT_NEAR(out.out(OUT_FLUX_MAX, 1), 6, 1e-9);
}
#endif

// A reaction that no bound limits is unbounded, not a failure.
TEST_F(Bandwick, UnboundedReactionsGetInfiniteBounds)
{
    Model model;
    // R3 = R4 has to be freed on both sides for both reactions, as a single finite bound on either
    // would limit the other through row 2.
    model.lb = {0, 0, -inf, -inf, 0};
    model.ub = {8, 8, inf, inf, 5};
    CallOutcome out = run(Inputs(model));
    expectTidy(out);
    EXPECT_EQ(out.console, "");
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    expectValues(values(out, OUT_FLUX_MIN), {4, 2, -inf, -inf, 0});
    expectValues(values(out, OUT_FLUX_MAX), {8, 6, inf, inf, 3});
#if FVA_FLUX_VECTOR_MODE
    std::vector<double> mins = values(out, OUT_FVA_SOL_MIN);
    std::vector<double> maxs = values(out, OUT_FVA_SOL_MAX);
    for (int i = 0; i < 5; ++i) {
        // Reaction 3 has no smallest value, so there is no vector to return and its column is
        // filled with NaN, as is that of reaction 4 in the maxima. The column of reaction 2, which
        // is bounded, must keep real numbers.
        EXPECT_TRUE(std::isnan(mins[5 * 2 + i]));
        EXPECT_TRUE(std::isnan(maxs[5 * 3 + i]));
        EXPECT_FALSE(std::isnan(mins[5 * 1 + i]));
    }
#endif
}

// A maximum whose only way up leaves the objective row, where each unit of
// the row's room is worth 1.4e-7 of the flux: x4 = 1000 x2 + x5 and the
// objective -1000 x4 + x6 (minimised) put 1e6 on x2 in the row. At 90 %,
// R5's maximum is (x2 + x3) / 7 = 11/7; after R2's or R6's minimum, which
// leaves the row tight, CLP's default reduced-cost tolerance stopped at
// 1.557.
TEST_F(Bandwick, AWayUpWorthLittlePerUnitOfTheObjectiveRowIsTaken)
{
    Model model;
    model.m = 3;
    model.n = 6;
    model.f = {0, 0, 0, -1000, 0, 1};
    // Column by column, the rows read x1 - x2 - x3 + 7 x5 = 0, x2 - x6 = 0 and -1000 x2 + x4 - x5
    // = 0. The bound x6 <= 1 thus limits x2 to 1, and with x3 = 10 and x1 = 0 R5 reaches (1 + 10)
    // / 7.
    model.A = {1, 0, 0, -1, 1, -1000, -1, 0, 0, 0, 0, 1, 7, 0, -1, 0, -1, 0};
    model.b = {0, 0, 0};
    model.csense = "EEE";
    model.lb = {0, 0, 0, 0, 0, 0};
    model.ub = {10, inf, 10, inf, inf, 1};
    model.percent = 90;
    model.objSense = 1;
    // The order of the list matters. The maxima start once the minima are done, so listing R5
    // first and R2 or R6 last makes R5's maximum the solve that directly follows the minimum that
    // leaves the row tight.
    for (std::vector<double> list : {std::vector<double>{5, 2}, std::vector<double>{5, 6}}) {
        model.reactions = list;
        CallOutcome out = run(Inputs(model));
        EXPECT_EQ(out.out(OUT_RES), RES_DONE);
        EXPECT_NEAR(values(out, OUT_FLUX_MAX)[4], 11.0 / 7, 1e-6) << "R5 after R" << list[1];
    }
}

// ---------------------------------------------------------------------------
// Conversion of A and copies of vectors, through the probe build.

struct Conversion {
    const char *what;
    // A function rather than an array, so that the matrix is built when its case runs and the
    // table itself can be copied, as an initializer list requires.
    std::function<Array()> A;
    // Number of entries handed to the library. The index lists below are written as doubles
    // because the probe returns them in double arrays; begins and row indices count from 0.
    double count;
    std::vector<double> matbeg, matcnt, matind, matval;
};

// Uses no fixture, as it works on the probe build and not on the plug-in; it loads and unloads
// that build itself.
TEST(BandwickConversion, ColumnCompressedArrays)
{
    Plugin *probe = loadPlugin(BANDWICK_PROBE);
    // In [1 0 2; 0 0 3] the first column has one entry, the second none and the third two, so the
    // begins are 0, 1, 1 and the counts 1, 0, 2. An empty column takes the position where the next
    // one starts. Dense zeros of either sign are dropped, whereas a zero stored in a sparse matrix
    // is kept and counted. NaN goes through unchanged here; the input checks are what refuses it.
    const std::vector<Conversion> cases = {
        {"dense [1 0 2; 0 0 3]", [] { return matrix(2, 3, {1, 0, 0, 0, 2, 3}); }, 3,
         {0, 1, 1}, {1, 0, 2}, {0, 0, 1}, {1, 2, 3}},
        {"sparse [1 0 2; 0 0 3]", [] { return sparse(2, 3, {1, 0, 0, 0, 2, 3}); }, 3,
         {0, 1, 1}, {1, 0, 2}, {0, 0, 1}, {1, 2, 3}},
        {"dense [0 5; NaN 0]", [] { return matrix(2, 2, {0, nan, 5, 0}); }, 2,
         {0, 1}, {1, 1}, {1, 0}, {nan, 5}},
        {"dense infinities", [] { return matrix(2, 1, {-inf, inf}); }, 2, {0}, {2}, {0, 1}, {-inf, inf}},
        {"dense zeros", [] { return matrix(2, 2, {0, -0.0, -0.0, 0}); }, 0, {0, 0}, {0, 0}, {}, {}},
        {"sparse, nothing stored", [] { return sparse(2, 2, {0, 0, 0, 0}); }, 0, {0, 0}, {0, 0}, {}, {}},
        {"sparse, a stored zero", [] { return sparseStored(2, 2, {0, 1, 2}, {1, 0}, {0, 4}); }, 2,
         {0, 1}, {1, 1}, {1, 0}, {0, 4}},
        {"columns without entries", [] { return matrix(2, 3, {0, 0, 7, 0, 0, 0}); }, 1,
         {0, 0, 1}, {0, 1, 0}, {0}, {7}},
        {"dense [3]", [] { return matrix(1, 1, {3}); }, 1, {0}, {1}, {0}, {3}},
    };
    for (const Conversion &c : cases) {
        SCOPED_TRACE(c.what);
        Array A = c.A();
        // With a single input the probe converts a matrix and returns the count, begins, counts,
        // row indices and values in that order. A text as second input selects one of the other
        // modes used below.
        CallOutcome out = call(probe, 5, {A.get()});
        expectTidy(out);
        EXPECT_EQ(out.out(0), c.count);
        // A tolerance of 0 asks for exact values, since the conversion copies numbers and
        // calculates none.
        expectValues(values(out, 1), c.matbeg, 0);
        expectValues(values(out, 2), c.matcnt, 0);
        expectValues(values(out, 3), c.matind, 0);
        expectValues(values(out, 4), c.matval, 0);
    }

    // Copies: every value unchanged, and a sparse vector in full.
    const std::vector<std::pair<Array, std::vector<double>>> copies = [] {
        // The list is filled with emplace_back, which moves each array in; an initializer list
        // would have to copy its elements.
        std::vector<std::pair<Array, std::vector<double>>> list;
        // The negative zero is listed as 0 in the expected values because the two compare equal;
        // its sign is not tested.
        list.emplace_back(column({1, nan, inf, -inf, -0.0}), std::vector<double>{1, nan, inf, -inf, 0});
        list.emplace_back(sparse(4, 1, {0, 2, 0, -1}), std::vector<double>{0, 2, 0, -1});
        return list;
    }();
    Array mode = text("copy");
    for (const auto &c : copies) {
        CallOutcome out = call(probe, 1, {c.first.get(), mode.get()});
        expectTidy(out);
        expectValues(values(out, 0), c.second, 0);
    }

    // Bounds reach the library with its own infinity, given or by default.
    const std::vector<std::pair<Array, std::vector<double>>> bounds = [] {
        std::vector<std::pair<Array, std::vector<double>>> list;
        // Host infinities must become the library's own bound value, with the sign kept, while
        // finite bounds stay as they are.
        list.emplace_back(column({-inf, 0, inf}), std::vector<double>{-CPX_INFBOUND, 0, CPX_INFBOUND});
        list.emplace_back(sparse(3, 1, {0, -inf, 0}), std::vector<double>{0, -CPX_INFBOUND, 0});
        // An empty input carries no length, so the number of bounds has to be passed separately,
        // and each of them gets the default for a lower bound.
        list.emplace_back(empty(), std::vector<double>(3, -CPX_INFBOUND));
        return list;
    }();
    Array boundsMode = text("lower bounds"), three = scalar(3);
    for (const auto &c : bounds) {
        CallOutcome out = call(probe, 1, {c.first.get(), boundsMode.get(), three.get()});
        expectTidy(out);
        expectValues(values(out, 0), c.second, 0);
    }
    unloadPlugin(probe);
}

// ---------------------------------------------------------------------------
// The environment between calls. BandwickLeftBehind holds the tests whose
// calls leave a problem object or an environment behind by design (a call
// the host ends early, an environment whose close failed).

class BandwickLeftBehind : public Bandwick {};

TEST_F(Bandwick, EachCallOpensAndClosesItsOwnEnvironment)
{
    for (int i = 1; i <= 2; ++i) {
        CallOutcome out = run(Inputs());
        expectTidy(out);
        // The counters are not reset between the two rounds, so each call must add exactly one
        // open and one close.
        EXPECT_EQ(standinCallCount(STANDIN_OPEN), i);
        EXPECT_EQ(standinCallCount(STANDIN_CLOSE), i);
        EXPECT_EQ(environmentsLeft(), 0);
    }
    EXPECT_EQ(unload(), "");
    // Still 2 after the unload: with no environment kept, the plug-in has nothing left to close.
    EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 2);
}

TEST_F(BandwickLeftBehind, CallEndedByTheHostLeavesItsEnvironmentForTheNext)
{
    // Ends the call at the first array it creates. By then the environment is open, and the
    // plug-in's own cleanup at the end of the call is not reached.
    endCallAtArrayCreation(1);
    CallOutcome ended = run(Inputs());
    EXPECT_TRUE(ended.ended);
    EXPECT_EQ(environmentsLeft(), 1);

    // Refused calls, the banner and a call ended during the checks change nothing.
    Inputs bad;
    // A refused call returns before it looks at the kept environment, so it neither closes it nor
    // opens a second one.
    bad.set(IN_B, column({1}));
    EXPECT_EQ(run(bad).console, kBadB);
    run(Inputs(), 0, 0);
    endCallAtAllocation(1);
    EXPECT_TRUE(run(Inputs()).ended);
    EXPECT_EQ(standinCallCount(STANDIN_OPEN), 1);
    EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 0);

    // The next accepted call reuses the environment and closes it.
    CallOutcome next = run(Inputs());
    expectTidy(next);
    EXPECT_EQ(next.out(OUT_RES), RES_DONE);
    // Still one open in total: the kept environment served this call. The close at its end clears
    // it from the plug-in, so the call after that has to open another.
    EXPECT_EQ(standinCallCount(STANDIN_OPEN), 1);
    EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 1);
    EXPECT_EQ(environmentsLeft(), 0);

    // And after that a fresh one again.
    run(Inputs());
    EXPECT_EQ(standinCallCount(STANDIN_OPEN), 2);
}

// Ctrl-C before any of the sweep's solves (the toy's 4 minima and 4 maxima):
// the call ends with the interrupt, assigns nothing, frees its problem and
// closes its environment; the next call runs whole.
TEST_F(Bandwick, CtrlCEndsTheSweepBetweenSolves)
{
    // The question is asked ahead of each solve of the sweep. With the model's five reactions,
    // numbers 1, 2 and 5 fall among the minima, and 8 comes before the third maximum.
    for (int poll : {1, 2, 5, 8}) {
        SCOPED_TRACE(testing::Message() << "Ctrl-C at question " << poll);
        standinResetFaults();
        interruptAtPoll(poll);
        CallOutcome out = run(Inputs());
        EXPECT_TRUE(out.ended);
        // The plug-in raises this error itself after it has cleaned up. That is why nothing is
        // left open here, unlike in a call that the host cuts off at an allocation or array
        // creation.
        EXPECT_EQ(out.error, "bandwick: interrupted by the user (Ctrl-C).");
        EXPECT_EQ(standinCallCount(STANDIN_LPOPT), poll);  // the optimum and poll - 1 reactions
        EXPECT_EQ(assignedOutputs(out), 0u);
        EXPECT_EQ(out.arraysLeft, 0u);
        EXPECT_EQ(out.blocksLeft, 0u);
        // An absolute count, not a difference as for environments. Tests that leave a problem
        // behind are in the suite BandwickLeftBehind, which GoogleTest by default runs after this
        // one because it is registered later.
        EXPECT_EQ(standinOpenProblems(), 0);
        EXPECT_EQ(environmentsLeft(), 0);
    }
    CallOutcome whole = run(Inputs());
    expectTidy(whole);
    EXPECT_EQ(whole.out(OUT_RES), RES_DONE);
}

TEST_F(BandwickLeftBehind, UnloadClosesAnEnvironmentLeftOpen)
{
    // Cuts the call off at a later array than the first, to show that the environment is kept for
    // the unload wherever the call was ended.
    endCallAtArrayCreation(kMaxOutputs);
    EXPECT_TRUE(run(Inputs()).ended);
    EXPECT_EQ(environmentsLeft(), 1);
    EXPECT_EQ(unload(), "");
    EXPECT_EQ(environmentsLeft(), 0);
}

TEST_F(BandwickLeftBehind, FailedCloseAtUnloadIsReported)
{
    endCallAtArrayCreation(1);
    run(Inputs());
    // Set after the call has been ended, so the failing close is the one made at unload. It is
    // tried once and reported, without the closing line used for failed calls.
    standinFailCall(STANDIN_CLOSE, 1, kFault);
    EXPECT_EQ(unload(), "Could not close CPLEX environment.\n" + errorText(kFault));
    EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 1);
}

TEST_F(Bandwick, FailedOpenIsRetriedByTheNextCall)
{
    standinFailCall(STANDIN_OPEN, 1, kFault);
    CallOutcome out = run(Inputs());
    EXPECT_EQ(out.console, "Could not open CPLEX environment.\n" + errorText(kFault) + kErrors);
    expectTidy(out);
    EXPECT_EQ(assignedOutputs(out), 0u);
    // Without an environment the call must stop before it creates a problem.
    EXPECT_EQ(standinCallCount(STANDIN_CREATEPROB), 0);

    out = run(Inputs());
    expectTidy(out);
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    // The fault was set for the first open alone, and the failed attempt must not be remembered as
    // an open environment: the second call tries again and succeeds.
    EXPECT_EQ(standinCallCount(STANDIN_OPEN), 2);
    EXPECT_EQ(environmentsLeft(), 0);
}

TEST_F(Bandwick, FailedCloseAtCallEndKeepsTheOutputs)
{
    // Unload tries the kept environment once more.
    standinFailCall(STANDIN_CLOSE, 1, kFault);
    CallOutcome out = run(Inputs());
    expectTidy(out);
    EXPECT_EQ(out.console, "Could not close CPLEX environment.\n" + errorText(kFault));
    // The close comes after the results have been handed over, so its failure prints a message but
    // takes back neither the outputs nor the result code.
    EXPECT_EQ(assignedOutputs(out), static_cast<size_t>(kMaxOutputs));
    EXPECT_EQ(out.out(OUT_RES), RES_DONE);
    EXPECT_EQ(environmentsLeft(), 1);
    EXPECT_EQ(unload(), "");
    // One failed close at the end of the call and one that succeeded at unload.
    EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 2);
    EXPECT_EQ(environmentsLeft(), 0);
}

TEST_F(BandwickLeftBehind, NextCallOpensAFreshEnvironmentAfterAFailedClose)
{
    standinFailCall(STANDIN_CLOSE, 1, kFault);
    run(Inputs());
    // An environment left by a call that was cut off is used again, but one whose close has failed
    // is not: this call opens its own.
    CallOutcome out = run(Inputs());
    expectTidy(out);
    EXPECT_EQ(out.console, "");
    EXPECT_EQ(standinCallCount(STANDIN_OPEN), 2);
    // The environment whose close failed is dropped, not closed again.
    EXPECT_EQ(unload(), "");
    // The first close failed and the second belongs to the second call; the unload adds none. The
    // dropped environment therefore stays open, which is the one counted below.
    EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 2);
    EXPECT_EQ(environmentsLeft(), 1);
}

TEST_F(Bandwick, FallbackLineForCodesWithoutText)
{
    struct Case {
        StandinOp op;
        int status;
        std::string console;
    };
    // The code is right-aligned in five places, so 123 has two extra spaces and 3 has four, while
    // -45678 needs six characters and pushes the text along. Solution statuses and error codes
    // share this line, but only the failed open adds the closing line.
    const std::vector<Case> cases = {
        {STANDIN_OPEN, 123,
         "Could not open CPLEX environment.\nCPLEX Error   123:  Unknown error code.\n" + kErrors},
        {STANDIN_GETSTAT, CPX_STAT_INFEASIBLE, "CPLEX Error     3:  Unknown error code.\n"},
        {STANDIN_LPOPT, -45678, "CPLEX Error -45678:  Unknown error code.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.console);
        standinResetFaults();
        standinFailCall(c.op, 1, c.status);
        EXPECT_EQ(run(Inputs()).console, c.console);
    }
    // A code the library knows, with its text taken away.
    standinResetFaults();
    // Here the number is a valid error code, so the fallback must depend on whether a text comes
    // back and not on the range of the code.
    standinNoErrorText(kFault);
    standinFailCall(STANDIN_SETINTPARAM, 1, kFault);
    EXPECT_EQ(run(Inputs()).console,
              "Failure to set LPMETHOD parameter.\nCPLEX Error  1017:  Unknown error code.\n" + kErrors);
}

// ---------------------------------------------------------------------------
// Failures of the setup: no output, every buffer released, the
// environment closed, and the next call starts afresh.

TEST_F(Bandwick, SetupFailures)
{
    struct Case {
        StandinOp op;
        std::string line;
        // Number of problem objects that must be released: none when the parameter or the creation
        // itself fails, one as soon as a problem exists.
        int problemsFreed;
    };
    const std::vector<Case> cases = {
        {STANDIN_SETINTPARAM, "Failure to set LPMETHOD parameter.\n", 0},
        {STANDIN_CREATEPROB, "Failed to create LP.\n", 0},
        {STANDIN_COPYLP, "Failed to setup problem.\n", 1},
        {STANDIN_CHGPROBTYPE, "Failed to select LP solver.\n", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        standinResetFaults();
        standinFailCall(c.op, 1, kFault);
        CallOutcome out = run(Inputs());
        expectTidy(out);
        EXPECT_EQ(out.console, c.line + errorText(kFault) + kErrors);
        EXPECT_EQ(assignedOutputs(out), 0u);
        EXPECT_EQ(standinCallCount(STANDIN_FREEPROB), c.problemsFreed);
        EXPECT_EQ(standinCallCount(STANDIN_CLOSE), 1);
        EXPECT_EQ(environmentsLeft(), 0);

        // Runs without a reset in between, so the open count of 2 proves that the failed call kept
        // no environment.
        CallOutcome next = run(Inputs());
        EXPECT_EQ(next.out(OUT_RES), RES_DONE);
        EXPECT_EQ(standinCallCount(STANDIN_OPEN), 2);
    }
}

TEST_F(Bandwick, TheLibraryJudgesWhatTheChecksPassOn)
{
    struct Case {
        const char *what;
        std::function<void(Inputs &)> change;
        int code;
    };
    const std::vector<Case> cases = {
        {"row sense X", [](Inputs &in) { in.set(IN_CSENSE, text("EEX")); }, CPXSTANDIN_ERR_BAD_SENSE},
        {"infinity in A", [](Inputs &in) {
             // Infinity passes the plug-in's own checks, which look for NaN, and is turned down
             // when the problem is copied into the library. The console then shows the library's
             // text for its own code and not one of the refusal messages.
             in.set(IN_A, matrix(3, 5, {0, 0, 0, inf, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})); },
         CPXSTANDIN_ERR_INFINITE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Inputs in;
        c.change(in);
        CallOutcome out = run(in);
        expectTidy(out);
        EXPECT_EQ(out.console, "Failed to setup problem.\n" + errorText(c.code) + kErrors);
        EXPECT_EQ(assignedOutputs(out), 0u);
    }
}

// ---------------------------------------------------------------------------
// Failures inside the sweep: every output handed over, RES tells.
// Calls in the sweep of the model (five reactions): LPOPT 1 initial, 2-6
// pass 0, 7-11 pass 1; GETCOEF 1-5; CHGCOEF 1-5 clear the objective, then
// per reaction one to set and one to reset; CHGOBJSEN 1 and 2 per pass.

struct SweepFailure {
    const char *what;
    StandinOp op;
    // Counts the calls of this one operation from 1 within the run. Adding, removing or reordering
    // such a call in the plug-in shifts the numbers of the cases below.
    int nth;
    int status;
    std::string console;
    // 0 means the sweep ran through, 2 that a step on a reaction or a sense change failed, 1 that
    // the work before the passes failed. A flux vector that cannot be read gives 1 in either
    // place. objValue stays 0 unless the optimum had already been read.
    double res, objValue;
    std::vector<double> fluxMin, fluxMax;
};

TEST_F(Bandwick, SweepFailures)
{
    const std::string faultText = errorText(kFault);
    const std::string unknown3 = "CPLEX Error     3:  Unknown error code.\n";
    // Values stored before the failure stay and the rest remain 0. LPOPT 9 is the third solve of
    // pass 1, so the message says j=3 and the maxima 8 and 6 are kept. CHGCOEF 7 resets reaction 1
    // after its minimum 4 has been stored. GETX 3 fails for reaction 2, whose value 2 is already
    // in place. Messages count reactions from 1, but elements of the objective from 0.
    const std::vector<SweepFailure> cases = {
        {"initial solve", STANDIN_LPOPT, 1, kFault, faultText, 1, 0, kZeros, kZeros},
        {"initial status", STANDIN_GETSTAT, 1, CPX_STAT_INFEASIBLE, unknown3, 1, 0, kZeros, kZeros},
        {"optimum", STANDIN_GETOBJVAL, 1, kFault, "No objective value available.\n" + faultText, 1, 0,
         kZeros, kZeros},
        {"coefficient read", STANDIN_GETCOEF, 3, kFault, "Unable to create new row (failed at element 2)\n",
         1, 8, kZeros, kZeros},
        {"objective row", STANDIN_ADDROWS, 1, kFault, "Call to CPXaddrows failed\n" + faultText, 1, 8,
         kZeros, kZeros},
        {"clearing the objective", STANDIN_CHGCOEF, 2, kFault, "CPXchgcoef failed for 1\n", 1, 8,
         kZeros, kZeros},
        {"sense of pass 0", STANDIN_CHGOBJSEN, 1, kFault, "Unable to set objective sense, round=0\n" + faultText,
         2, 8, kZeros, kZeros},
        {"sense of pass 1", STANDIN_CHGOBJSEN, 2, kFault, "Unable to set objective sense, round=1\n" + faultText,
         2, 8, kMin, kZeros},
        {"setting a coefficient", STANDIN_CHGCOEF, 6, kFault,
         "Unable to set objective coefficient, round=0, j=1\n" + faultText, 2, 8, kZeros, kZeros},
        {"solve in pass 0", STANDIN_LPOPT, 2, kFault, "Numerical difficulties, round=0, j=1\n", 2, 8,
         kZeros, kZeros},
        {"solve in pass 1", STANDIN_LPOPT, 9, kFault, "Numerical difficulties, round=1, j=3\n", 2, 8,
         kMin, {8, 6, 0, 0, 0}},
        {"infeasible reaction", STANDIN_GETSTAT, 3, CPX_STAT_INFEASIBLE, unknown3, 2, 8,
         {4, 0, 0, 0, 0}, kZeros},
        {"iteration limit", STANDIN_GETSTAT, 7, CPX_STAT_ABORT_IT_LIM,
         "CPLEX Error    10:  Unknown error code.\n", 2, 8, kMin, kZeros},
        // No stale value is stored after a failed read.
        {"reaction value", STANDIN_GETOBJVAL, 3, kFault, "Unable to get objective function value (0,2)\n" + faultText,
         2, 8, {4, 0, 0, 0, 0}, kZeros},
        {"resetting a coefficient", STANDIN_CHGCOEF, 7, kFault, "Unable to set coeff to zero\n", 2, 8,
         {4, 0, 0, 0, 0}, kZeros},
        {"unbounded minimum", STANDIN_GETSTAT, 2, CPX_STAT_UNBOUNDED, "", 0, 8,
         {-inf, 2, 0, 0, 0}, kMax},
        {"unbounded maximum", STANDIN_GETSTAT, 11, CPX_STAT_UNBOUNDED, "", 0, 8,
         kMin, {8, 6, 5, 5, inf}},
        // The region is not empty (the model's optimum exists): infeasible
        // or unbounded means unbounded, and an optimum with infeasibilities
        // after unscaling keeps its value. At the initial solve both fail.
        {"infeasible-or-unbounded minimum", STANDIN_GETSTAT, 3, CPX_STAT_INForUNBD, "", 0, 8,
         {4, -inf, 0, 0, 0}, kMax},
        {"infeasible-or-unbounded maximum", STANDIN_GETSTAT, 10, CPX_STAT_INForUNBD, "", 0, 8,
         kMin, {8, 6, 5, inf, 3}},
        {"optimum with infeasibilities, pass 0", STANDIN_GETSTAT, 2, CPX_STAT_OPTIMAL_INFEAS, "", 0, 8,
         kMin, kMax},
        {"optimum with infeasibilities, pass 1", STANDIN_GETSTAT, 11, CPX_STAT_OPTIMAL_INFEAS, "", 0, 8,
         kMin, kMax},
        {"initial status 4", STANDIN_GETSTAT, 1, CPX_STAT_INForUNBD,
         "CPLEX Error     4:  Unknown error code.\n", 1, 0, kZeros, kZeros},
        {"initial status 5", STANDIN_GETSTAT, 1, CPX_STAT_OPTIMAL_INFEAS,
         "CPLEX Error     5:  Unknown error code.\n", 1, 0, kZeros, kZeros},
#if FVA_FLUX_VECTOR_MODE
        {"optimum's flux vector", STANDIN_GETX, 1, kFault, "Unable to get FBAsol. Status=1017\n", 1, 8,
         kZeros, kZeros},
        {"a reaction's flux vector", STANDIN_GETX, 3, kFault, "Unable to get FVAsol. Status=1017\n", 1, 8,
         {4, 2, 0, 0, 0}, kZeros},
#endif
    };
    for (const SweepFailure &c : cases) {
        SCOPED_TRACE(c.what);
        standinResetFaults();
        // Must follow the reset, which would otherwise remove the fault again.
        standinFailCall(c.op, c.nth, c.status);
        CallOutcome out = run(Inputs());
        expectTidy(out);
        EXPECT_EQ(out.console, c.console);
        // Even a failure in the very first solve has to fill all slots, as the caller learns of it
        // through the result code.
        ASSERT_EQ(assignedOutputs(out), static_cast<size_t>(kMaxOutputs));
        EXPECT_EQ(out.out(OUT_RES), c.res);
        EXPECT_NEAR(out.out(OUT_OBJ_VALUE), c.objValue, 1e-9);
        expectValues(values(out, OUT_FLUX_MIN), c.fluxMin);
        expectValues(values(out, OUT_FLUX_MAX), c.fluxMax);
        EXPECT_EQ(environmentsLeft(), 0);
    }
}

#if FVA_FLUX_VECTOR_MODE
TEST_F(Bandwick, UnboundedReactionHasNoFluxVector)
{
    // Status 1 belongs to the initial solve and 2 to reaction 1, so 3 is the minimum of reaction
    // 2.
    standinFailCall(STANDIN_GETSTAT, 3, CPX_STAT_UNBOUNDED);  // pass 0, reaction 2
    CallOutcome out = run(Inputs());
    expectTidy(out);
    std::vector<double> mins = values(out, OUT_FVA_SOL_MIN);
    for (int i = 0; i < 5; ++i) {
        // Elements 5 to 9 form the second column. The first column must be untouched by the NaN
        // fill, which the next line checks.
        EXPECT_TRUE(std::isnan(mins[5 + i]));
        EXPECT_FALSE(std::isnan(mins[i]));
    }
    // The bound is still reported for a reaction without a vector. Equality is used because an
    // infinity has no distance to measure.
    EXPECT_EQ(out.out(OUT_FLUX_MIN, 1), -inf);
}
#endif

} // namespace
