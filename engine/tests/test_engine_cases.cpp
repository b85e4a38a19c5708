// The engine's behaviour around the plain sweep: failed and unbounded
// ends, flux vectors, the hold rule, repeats, cancel, refusals, threads.
#include "coupled_columns.h"
#include "fva_engine.h"
#include "lp_solver.h"
#include "glpk_solver.h"
#include "reduced_model.h"
#include "sweep_board.h"
#include "toy_models.h"
#include "zero_columns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace fvaengine;
using enginetest::allColumns;
using enginetest::cycleToy;
using enginetest::violation;

namespace {

// A real solver whose warm solve fails for one column in one direction.
class FailingSolver : public LpSolver {
public:
    FailingSolver(SolverKind kind, int column, int sense)
        : real_(createSolver(kind)), failColumn_(column), failSense_(sense) {}
    std::string load(const LpModel &m) override { return real_->load(m); }
    SolveStatus solveCold() override { return real_->solveCold(); }
    SolveStatus solveWarm() override
    {
        if (objectiveColumn_ == failColumn_ && sense_ == failSense_)
            return SolveStatus::Failed;
        return real_->solveWarm();
    }
    SolveStatus realWarm() { return real_->solveWarm(); }
    bool solutionVerified() const override { return real_->solutionVerified(); }
    double objectiveValue() const override { return real_->objectiveValue(); }
    void readPrimal(double *x) const override { real_->readPrimal(x); }
    int columns() const override { return real_->columns(); }
    void setObjectiveCoefficient(int column, double value) override
    {
        if (value == 1.0)
            objectiveColumn_ = column;
        real_->setObjectiveCoefficient(column, value);
    }
    void setObjectiveSense(int sense) override
    {
        sense_ = sense;
        real_->setObjectiveSense(sense);
    }
    void setColumnBounds(int c, double lo, double up) override { real_->setColumnBounds(c, lo, up); }
    int addRow(const std::vector<int> &c, const std::vector<double> &v, double lo,
               double up) override
    {
        return real_->addRow(c, v, lo, up);
    }
    void setRowBounds(int row, double lo, double up) override { real_->setRowBounds(row, lo, up); }
    Basis readBasis() const override { return real_->readBasis(); }
    void writeBasis(const Basis &b) override { real_->writeBasis(b); }

private:
    std::unique_ptr<LpSolver> real_;
    int failColumn_, failSense_, objectiveColumn_ = -1, sense_ = 0;
};

// A real solver that takes at least a fifth of a millisecond per warm
// solve, so that a sweep outlasts a progress period however fast the
// machine.
class SlowSolver : public FailingSolver {
public:
    explicit SlowSolver(SolverKind kind) : FailingSolver(kind, -1, 0) {}
    SolveStatus solveWarm() override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        return FailingSolver::solveWarm();
    }
};

// Two calls kept at one pace whatever the machine's load (a sanitized
// build beside a full test run can hold one thread for milliseconds): a
// solve waits while its call is more than two solves ahead of the other,
// until that one has ended; each solve takes a millisecond, many times the
// trades' period.
struct Pace {
    std::mutex lock;
    std::condition_variable moved;
    long long solves[2] = {0, 0};
    bool ended[2] = {false, false};
};

class PacedSolver : public FailingSolver {
public:
    PacedSolver(SolverKind kind, Pace &pace, int call) : FailingSolver(kind, -1, 0), pace_(pace), call_(call) {}
    SolveStatus solveWarm() override
    {
        int other = 1 - call_;
        {
            std::unique_lock<std::mutex> hold(pace_.lock);
            pace_.moved.wait(hold, [&] { return pace_.ended[other] || pace_.solves[call_] <= pace_.solves[other] + 2; });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        SolveStatus status = FailingSolver::solveWarm();
        std::lock_guard<std::mutex> hold(pace_.lock);
        ++pace_.solves[call_];
        pace_.moved.notify_all();
        return status;
    }

private:
    Pace &pace_;
    int call_;
};

void endPace(Pace &pace, int call)
{
    std::lock_guard<std::mutex> hold(pace.lock);
    pace.ended[call] = true;
    pace.moved.notify_all();
}

Options allOf(const LpModel &model, SolverKind solver = SolverKind::Glpk, int threads = 1)
{
    Options o;
    o.reactions = allColumns(model);
    o.solver = solver;
    o.threads = threads;
    return o;
}

TEST(EngineFailures, FailedEndIsNamedAndEveryOtherValueKept)
{
    LpModel model = cycleToy();
    for (SolverKind kind : {SolverKind::Glpk, SolverKind::Clp}) {
        for (int threads : {1, 3}) {
            Options o = allOf(model, kind, threads);
            o.inspectSolutions = false;  // else another solution may settle it
            Result r = runFvaWithSolvers(model, o, [](SolverKind k) {
                return std::unique_ptr<LpSolver>(new FailingSolver(k, 2, -1));
            });
            ASSERT_EQ(r.status, STATUS_REACTION_FAILED) << r.message;
            EXPECT_EQ(r.failedReaction, 2);
            EXPECT_TRUE(r.failedAtMaximum);
            EXPECT_EQ(r.failures, 1);
            EXPECT_NE(r.message.find("largest flux of column 3"), std::string::npos) << r.message;
            EXPECT_TRUE(std::isnan(r.maximum[2]));
            EXPECT_NEAR(r.minimum[2], 0, 1e-9);
            EXPECT_NEAR(r.maximum[1], 10, 1e-9);
            EXPECT_EQ(r.maximum[3], INFINITY);
            EXPECT_NEAR(r.minimum[5], 9, 1e-9);
        }
    }
}

// A failed end of a group's representative leaves the matching end of
// every member without a value: the minimum of a member with a negative
// ratio, the maximum of the others. Each counts, the first is named.
TEST(EngineFailures, FailedRepresentativeEndFailsEachMembersEnd)
{
    LpModel model = enginetest::backwardToy();
    CoupledColumns coupled = findCoupledColumns(model);
    // The solvers hold the reduced LP: the group is its column there.
    ReducedModel reduced;
    ASSERT_TRUE(buildReducedModel(model, coupled, findZeroColumns(model, coupled), reduced));
    int groupColumn = reduced.reducedColumn[coupled.representative[0]];
    Options o = allOf(model, SolverKind::Glpk, 2);
    o.inspectSolutions = false;
    Result r = runFvaWithSolvers(model, o, [&](SolverKind k) {
        return std::unique_ptr<LpSolver>(new FailingSolver(k, groupColumn, -1));
    });
    ASSERT_EQ(r.status, STATUS_REACTION_FAILED) << r.message;
    EXPECT_EQ(r.failures, 3);
    int firstFlipped = -1;
    for (int j = 0; j < 3; ++j) {
        bool flipped = coupled.ratio[j] < 0;
        if (flipped && firstFlipped < 0)
            firstFlipped = j;
        EXPECT_TRUE(std::isnan(flipped ? r.minimum[j] : r.maximum[j])) << j;
        EXPECT_FALSE(std::isnan(flipped ? r.maximum[j] : r.minimum[j])) << j;
    }
    ASSERT_GE(firstFlipped, 0);
    EXPECT_EQ(r.failedReaction, firstFlipped);
    EXPECT_FALSE(r.failedAtMaximum);
    std::string named = "smallest flux of column " + std::to_string(firstFlipped + 1);
    EXPECT_NE(r.message.find(named), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("3 reaction end(s)"), std::string::npos) << r.message;
}

// A real solver that hands GLPK a basis status it does not know before
// its first warm solve: a fatal error inside GLPK.
class FatalBasisSolver : public FailingSolver {
public:
    explicit FatalBasisSolver(SolverKind kind) : FailingSolver(kind, -1, 0) {}
    SolveStatus solveWarm() override
    {
        Basis unknown = readBasis();
        unknown.columns[0] = 9;
        writeBasis(unknown);
        return FailingSolver::solveWarm();
    }
};

// GLPK would end the process; the call ends with an error instead, on any
// thread, and the next call is as it was.
TEST(EngineFailures, AFatalErrorInsideGlpkEndsTheCallNotTheProcess)
{
    LpModel model = cycleToy();
    for (int threads : {1, 3}) {
        Options o = allOf(model, SolverKind::Glpk, threads);
        o.inspectSolutions = false;
        try {
            runFvaWithSolvers(model, o, [](SolverKind k) {
                return std::unique_ptr<LpSolver>(new FatalBasisSolver(k));
            });
            ADD_FAILURE() << "no error on " << threads << " thread(s)";
        } catch (const std::runtime_error &error) {
            std::string what = error.what();
            EXPECT_NE(what.find("GLPK stopped with a fatal error (glp_set_col_stat: j = 1; stat = 9; invalid status)"),
                      std::string::npos)
                << what;
        }
    }
    Result again = runFva(model, allOf(model, SolverKind::Glpk, 3));
    ASSERT_EQ(again.status, STATUS_DONE) << again.message;
    EXPECT_NEAR(again.maximum[1], 10, 1e-9);
}

TEST(EngineFailures, ModelWithoutOptimumIsStatusOneWithNoValues)
{
    LpModel model = cycleToy();
    model.lower[5] = 20;  // more out than the uptake can give
    Result r = runFva(model, allOf(model, SolverKind::Glpk, 2));
    EXPECT_EQ(r.status, STATUS_INITIAL_FAILED);
    EXPECT_TRUE(std::isnan(r.objective));
    for (double v : r.minimum)
        EXPECT_TRUE(std::isnan(v));
}

TEST(EngineFailures, TargetPastTheOptimumFailsEveryEndAndNamesTheFirst)
{
    LpModel model = cycleToy();
    Options o = allOf(model, SolverKind::Glpk, 2);
    o.hold = HoldRule::Given;
    o.heldTarget = 11;
    Result r = runFva(model, o);
    EXPECT_EQ(r.status, STATUS_REACTION_FAILED);
    EXPECT_EQ(r.failures, 2 * model.columns);
    EXPECT_EQ(r.failedReaction, 0);
    EXPECT_FALSE(r.failedAtMaximum);
}

TEST(EngineInspection, SettlesEndsForFreeWithTheSameAnswers)
{
    LpModel model = enginetest::ladder(30);
    for (SolverKind kind : {SolverKind::Glpk, SolverKind::Clp}) {
        Options all = allOf(model, kind, 1);
        all.inspectSolutions = false;
        Result plain = runFva(model, all);
        Result inspected = runFva(model, allOf(model, kind, 1));
        ASSERT_EQ(plain.status, STATUS_DONE);
        ASSERT_EQ(inspected.status, STATUS_DONE);
        EXPECT_EQ(plain.lpsSolved, 2 * model.columns + 1);
        EXPECT_EQ(plain.endsSettled, 0);
        EXPECT_EQ(inspected.lpsSolved + inspected.endsSettled, 2 * model.columns + 1);
        EXPECT_LT(inspected.lpsSolved, model.columns);
        for (int j = 0; j < model.columns; ++j) {
            EXPECT_NEAR(inspected.minimum[j], plain.minimum[j], 1e-9) << j;
            EXPECT_NEAR(inspected.maximum[j], plain.maximum[j], 1e-9) << j;
        }
    }
}

// Each list position of r against whole's range of its column.
void expectSameRanges(const Result &r, const std::vector<int> &listed, const Result &whole)
{
    for (size_t p = 0; p < listed.size(); ++p) {
        EXPECT_NEAR(r.minimum[p], whole.minimum[listed[p]], 1e-9) << listed[p];
        EXPECT_NEAR(r.maximum[p], whole.maximum[listed[p]], 1e-9) << listed[p];
    }
}

// Every range of the model, with the optimum's flux vector and basis for the
// calls that start from it (knownOptimumOf).
Result solvedWithOptimum(const LpModel &model)
{
    Options o = allOf(model);
    o.fluxVectors = true;
    return runFva(model, o);
}

// Two calls on the halves of a model's columns, from one optimum: the
// bounds the first call's solutions reach settle ends of the second.
TEST(EngineSharedBounds, BoundsReachedByAnEarlierCallSettleEnds)
{
    LpModel model = enginetest::ladder(30);
    Result whole = solvedWithOptimum(model);
    ASSERT_EQ(whole.status, STATUS_DONE);
    KnownOptimum known = knownOptimumOf(whole, SolverKind::Glpk);
    std::vector<int> all = allColumns(model);
    size_t half = all.size() / 2;

    Options first = allOf(model);
    first.reactions.assign(all.begin(), all.begin() + half);
    first.cooperation.knownOptimum = &known;
    first.cooperation.reportBoundsReached = true;
    Result a = runFva(model, first);
    ASSERT_EQ(a.status, STATUS_DONE);
    ASSERT_EQ(a.boundsReached.size(), (size_t)model.columns);
    // A bound reached under the held row is that end of the column's range.
    int bits = 0;
    for (int j = 0; j < model.columns; ++j) {
        bits += a.boundsReached[j] != 0;
        if (a.boundsReached[j] & BOUND_LOWER) {
            EXPECT_NEAR(whole.minimum[j], model.lower[j], 1e-9) << j;
        }
        if (a.boundsReached[j] & BOUND_UPPER) {
            EXPECT_NEAR(whole.maximum[j], model.upper[j], 1e-9) << j;
        }
    }
    EXPECT_GT(bits, 0);

    Options second = allOf(model);
    second.reactions.assign(all.begin() + half, all.end());
    second.cooperation.knownOptimum = &known;
    Result alone = runFva(model, second);
    second.cooperation.boundsReached = a.boundsReached;
    Result helped = runFva(model, second);
    ASSERT_EQ(helped.status, STATUS_DONE);
    EXPECT_LT(helped.lpsSolved, alone.lpsSolved);
    EXPECT_EQ(helped.lpsSolved + helped.endsSettled, alone.lpsSolved + alone.endsSettled);
    expectSameRanges(helped, second.reactions, whole);
}

// Two calls running at once trade what they reach while they sweep.
TEST(EngineSharedBounds, CallsRunningTogetherTradeWhileTheySweep)
{
    LpModel model = enginetest::ladder(30);
    Result whole = solvedWithOptimum(model);
    KnownOptimum known = knownOptimumOf(whole, SolverKind::Glpk);
    std::vector<int> all = allColumns(model);
    std::mutex lock;
    std::vector<unsigned char> board(model.columns, 0);
    int trades = 0, foundBits = 0;
    auto slow = [](SolverKind kind) { return std::unique_ptr<LpSolver>(new SlowSolver(kind)); };
    Result results[2];
    std::vector<int> lists[2];
    for (size_t p = 0; p < all.size(); ++p)
        lists[p % 2].push_back(all[p]);
    std::vector<std::thread> calls;
    for (int c = 0; c < 2; ++c) {
        calls.emplace_back([&, c] {
            Options mine = allOf(model);
            mine.reactions = lists[c];
            mine.cooperation.knownOptimum = &known;
            mine.cooperation.reportBoundsReached = true;
            mine.progressSeconds = 0.001;
            mine.cooperation.tradeBounds = [&](const Cooperation::BoundBits &found, Cooperation::BoundBits &learned) {
                std::lock_guard<std::mutex> hold(lock);
                ++trades;
                for (const auto &entry : found) {
                    board[entry.first] |= entry.second;
                    ++foundBits;
                }
                for (int j = 0; j < model.columns; ++j)
                    if (board[j])
                        learned.emplace_back(j, board[j]);
            };
            results[c] = runFvaWithSolvers(model, mine, slow);
        });
    }
    for (std::thread &call : calls)
        call.join();
    EXPECT_GT(trades, 2);
    EXPECT_GT(foundBits, 0);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(results[c].status, STATUS_DONE) << results[c].message;
        expectSameRanges(results[c], lists[c], whole);
    }
}

// Two calls on the same reactions, one handing out from the far end, trade
// the ends they solve: each takes the other's as done, so together they
// solve about what one call alone does, and both give every range.
TEST(EngineSharedEnds, TwoCallsOnOneListMeetInTheMiddle)
{
    LpModel model = enginetest::ladder(30);
    Result whole = solvedWithOptimum(model);
    KnownOptimum known = knownOptimumOf(whole, SolverKind::Glpk);
    auto slow = [](SolverKind kind) { return std::unique_ptr<LpSolver>(new SlowSolver(kind)); };
    Options single = allOf(model);
    single.cooperation.knownOptimum = &known;
    single.inspectSolutions = false;
    Result alone = runFvaWithSolvers(model, single, slow);

    std::mutex lock;
    std::vector<SolvedEnd> board;
    long long openSeen = -1;
    Result results[2];
    Pace pace;
    std::vector<std::thread> calls;
    for (int c = 0; c < 2; ++c) {
        calls.emplace_back([&, c] {
            Options mine = single;
            mine.cooperation.handOutFromEnd = c == 1;
            mine.progressSeconds = 0.001;
            mine.cooperation.tradeEnds = [&](EndsTrade &trade) {
                std::lock_guard<std::mutex> hold(lock);
                board.insert(board.end(), trade.found.begin(), trade.found.end());
                trade.learned = board;
                openSeen = trade.open;
                return true;
            };
            results[c] = runFvaWithSolvers(model, mine, [&pace, c](SolverKind kind) {
                return std::unique_ptr<LpSolver>(new PacedSolver(kind, pace, c));
            });
            endPace(pace, c);
        });
    }
    for (std::thread &call : calls)
        call.join();
    EXPECT_EQ(openSeen, 0);
    for (int c = 0; c < 2; ++c) {
        ASSERT_EQ(results[c].status, STATUS_DONE) << results[c].message;
        expectSameRanges(results[c], single.reactions, whole);
        EXPECT_LT(results[c].lpsSolved, alone.lpsSolved * 3 / 4) << c;
        // An end learned counts as settled: every end once.
        EXPECT_EQ(results[c].lpsSolved + results[c].endsSettled + results[c].endsCoupled,
                  2 * (long long)single.reactions.size()) << c;
    }
    EXPECT_LT(results[0].lpsSolved + results[1].lpsSolved, alone.lpsSolved * 3 / 2);
}

// A trade that answers false stops the call: its ends are known elsewhere.
TEST(EngineSharedEnds, ATradeThatAnswersFalseCancelsTheCall)
{
    LpModel model = enginetest::ladder(30);
    Result whole = solvedWithOptimum(model);
    KnownOptimum known = knownOptimumOf(whole, SolverKind::Glpk);
    Options mine = allOf(model);
    mine.cooperation.knownOptimum = &known;
    mine.inspectSolutions = false;
    mine.progressSeconds = 0.001;
    mine.cooperation.tradeEnds = [](EndsTrade &) { return false; };
    Result stopped = runFvaWithSolvers(model, mine, [](SolverKind kind) {
        return std::unique_ptr<LpSolver>(new SlowSolver(kind));
    });
    EXPECT_EQ(stopped.status, STATUS_CANCELLED) << stopped.message;
    mine.fluxVectors = true;
    EXPECT_NE(checkInputs(model, mine).find("tradeEnds"), std::string::npos);
}

TEST(EngineFluxVectors, EachVectorIsFeasibleAndAttainsItsValue)
{
    LpModel model = cycleToy();
    for (bool inspect : {false, true}) {
        Options o = allOf(model, SolverKind::Glpk, 2);
        o.fluxVectors = true;
        o.inspectSolutions = inspect;
        Result r = runFva(model, o);
        ASSERT_EQ(r.status, STATUS_DONE);
        size_t n = (size_t)model.columns;
        ASSERT_EQ(r.optimumFlux.size(), n);
        EXPECT_LT(violation(model, r.optimumFlux.data()), 1e-9);
        for (size_t p = 0; p < n; ++p) {
            for (int end = 0; end < 2; ++end) {
                const double *x = (end == 0 ? r.minimumFlux : r.maximumFlux).data() + p * n;
                double value = end == 0 ? r.minimum[p] : r.maximum[p];
                if (std::isinf(value)) {
                    EXPECT_TRUE(std::isnan(x[0])) << "unbounded end " << p;
                    continue;
                }
                EXPECT_LT(violation(model, x), 1e-9) << p;
                EXPECT_NEAR(x[p], value, 1e-9) << p;
                EXPECT_GE(x[5], r.heldTarget - 1e-9) << p;
            }
        }
    }
}

TEST(EngineHoldRule, PercentOfTheWayFromTheWorstInTheDirectionOfOptimisation)
{
    struct Case {
        int sense;
        double objective, lowerBound;  // on R6
        double optimum, target;
    } cases[] = {
        {-1, 1, 0, 10, 9},       // maximised, positive optimum: 90 % of it
        {-1, -1, 2, -2, -2.2},   // maximised, negative optimum
        {1, 1, 2, 2, 2.2},       // minimised, positive optimum
        {1, -1, 0, -10, -9},     // minimised, negative optimum
    };
    for (const Case &c : cases) {
        LpModel model = cycleToy();
        model.objectiveSense = c.sense;
        model.objective[5] = c.objective;
        model.lower[5] = c.lowerBound;
        Result r = runFva(model, allOf(model));
        ASSERT_EQ(r.status, STATUS_DONE) << r.message;
        EXPECT_NEAR(r.objective, c.optimum, 1e-9);
        EXPECT_NEAR(r.heldTarget, c.target, 1e-12);
        EXPECT_NEAR(percentOfOptimumTarget(c.optimum, 90, c.sense), c.target, 1e-12);
        double far = c.objective * c.target;  // R6 at the held bound
        EXPECT_NEAR(c.sense * c.objective > 0 ? r.maximum[5] : r.minimum[5], far, 1e-9);
    }
}

TEST(EngineList, RepeatsAreSolvedOnceAndCopied)
{
    LpModel model = cycleToy();
    Options o = allOf(model);
    o.reactions = {5, 1, 5, 3};
    o.fluxVectors = true;
    o.inspectSolutions = false;
    Result r = runFva(model, o);
    ASSERT_EQ(r.minimum.size(), 4u);
    EXPECT_EQ(r.minimum[0], r.minimum[2]);
    EXPECT_EQ(r.maximum[0], r.maximum[2]);
    EXPECT_EQ(r.maximum[3], INFINITY);
    EXPECT_EQ(r.lpsSolved, 1 + 2 * 3);
    size_t n = (size_t)model.columns;
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(r.minimumFlux[0 * n + i], r.minimumFlux[2 * n + i]);
}

TEST(EngineCancel, FlagOrProgressStopsTheCallWithStatusThree)
{
    LpModel model = enginetest::ladder(60);
    std::atomic<bool> cancel{true};
    Options o = allOf(model, SolverKind::Glpk, 4);
    o.cancel = &cancel;
    o.inspectSolutions = false;
    Result r = runFva(model, o);
    EXPECT_EQ(r.status, STATUS_CANCELLED) << r.message;
    EXPECT_LT(r.lpsSolved, 2 * model.columns + 1);

    Options p = allOf(model, SolverKind::Clp, 4);
    int calls = 0;
    p.progress = [&calls](const Progress &) { return ++calls < 2; };
    p.progressSeconds = 0.001;
    p.inspectSolutions = false;
    auto slow = [](SolverKind kind) { return std::unique_ptr<LpSolver>(new SlowSolver(kind)); };
    Result q = runFvaWithSolvers(model, p, slow);
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(q.status == STATUS_CANCELLED || q.status == STATUS_DONE);
}

// However the workers' end falls between two progress calls (or before
// the first), the last call comes after it and carries the total.
TEST(EngineProgress, LastCallCarriesTheTotal)
{
    LpModel model = enginetest::ladder(20);
    for (int round = 0; round < 40; ++round) {
        Options o = allOf(model, SolverKind::Glpk, 2);
        std::vector<Progress> calls;
        o.progress = [&calls](const Progress &now) {
            calls.push_back(now);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            return true;
        };
        o.progressSeconds = 1e-4;
        Result r = runFva(model, o);
        ASSERT_EQ(STATUS_DONE, r.status) << r.message;
        ASSERT_FALSE(calls.empty()) << "round " << round;
        ASSERT_EQ(calls.back().total, calls.back().done) << "round " << round;
    }
}

TEST(EngineInputs, RefusalsNameWhatIsWrong)
{
    struct Case {
        const char *fragment;
        void (*spoil)(LpModel &, Options &);
    } cases[] = {
        {"b has 2 entries", [](LpModel &m, Options &) { m.rhs.pop_back(); }},
        {"csense(2) is 'X'", [](LpModel &m, Options &) { m.rowSenses[1] = 'X'; }},
        {"row index 7", [](LpModel &m, Options &) { m.rowIndices[0] = 7; }},
        {"S's column 2 has row 1 more than once", [](LpModel &m, Options &) { m.rowIndices[2] = 0; }},
        {"column starts", [](LpModel &m, Options &) { m.columnStarts[2] = 0; }},
        {"S's value(1) is nan", [](LpModel &m, Options &) { m.values[0] = NAN; }},
        {"c(2) = 1e-40", [](LpModel &m, Options &) { m.objective[1] = 1e-40; }},
        {"column 1 has lb = 3 and ub = 1", [](LpModel &m, Options &) { m.lower[0] = 3; m.upper[0] = 1; }},
        {"column 2 has lb = inf", [](LpModel &m, Options &) { m.lower[1] = INFINITY; }},
        {"osense is 0", [](LpModel &m, Options &) { m.objectiveSense = 0; }},
        {"percent is 101", [](LpModel &, Options &o) { o.percent = 101; }},
        {"percent is nan", [](LpModel &, Options &o) { o.percent = NAN; }},
        {"column 7; the model has columns 1 to 6", [](LpModel &, Options &o) { o.reactions[2] = 6; }},
        {"column 0;", [](LpModel &, Options &o) { o.reactions[0] = -1; }},
        {"target is inf", [](LpModel &, Options &o) { o.hold = HoldRule::Given; o.heldTarget = INFINITY; }},
        {"boundsReached has 5 entries", [](LpModel &, Options &o) { o.cooperation.boundsReached.assign(5, 0); }},
        {"boundsReached(3) is 4",
         [](LpModel &, Options &o) {
             o.cooperation.boundsReached.assign(6, 0);
             o.cooperation.boundsReached[2] = 4;
         }},
        {"boundsReached cannot be used with flux vectors",
         [](LpModel &, Options &o) { o.cooperation.boundsReached.assign(6, 1); o.fluxVectors = true; }},
    };
    for (const Case &c : cases) {
        LpModel model = cycleToy();
        Options o = allOf(model);
        c.spoil(model, o);
        std::string said = checkInputs(model, o);
        EXPECT_NE(said.find(c.fragment), std::string::npos) << "wanted '" << c.fragment << "', got '" << said << "'";
        EXPECT_THROW(runFva(model, o), std::invalid_argument) << c.fragment;
    }
}

TEST(EngineThreads, ManyThreadsGiveTheOneThreadAnswers)
{
    LpModel model = enginetest::ladder(80);
    for (SolverKind kind : {SolverKind::Glpk, SolverKind::Clp}) {
        Result one = runFva(model, allOf(model, kind, 1));
        Options many = allOf(model, kind, 8);
        many.chunkSize = 1;
        many.fluxVectors = true;
        Result r = runFva(model, many);
        ASSERT_EQ(r.status, STATUS_DONE);
        EXPECT_EQ(r.threadsUsed, 8);
        for (int j = 0; j < model.columns; ++j) {
            EXPECT_NEAR(r.minimum[j], one.minimum[j], 1e-9) << j;
            EXPECT_NEAR(r.maximum[j], one.maximum[j], 1e-9) << j;
        }
    }
    EXPECT_GE(availableCores(), 1);
}

}  // namespace

namespace {

// GLPK keeps its environment per thread only in a build with thread-local
// storage; then many threads may each create, solve and free problems at
// once. Under load every solve must give the single-thread answer.
TEST(GlpkThreads, EachThreadCreatesSolvesAndFreesItsOwnProblems)
{
    ASSERT_TRUE(glpkHasThreadLocalStorage()) << "this GLPK has no thread-local environment";
    LpModel model = enginetest::ladder(40);
    std::unique_ptr<LpSolver> alone = createSolver(SolverKind::Glpk);
    alone->load(model);
    ASSERT_EQ(alone->solveCold(), SolveStatus::Optimal);
    double optimum = alone->objectiveValue();
    alone.reset();

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                std::unique_ptr<LpSolver> solver = createSolver(SolverKind::Glpk);
                solver->load(model);
                if (solver->solveCold() != SolveStatus::Optimal ||
                    std::fabs(solver->objectiveValue() - optimum) > 1e-9)
                    wrong++;
            }
            endSolverThread();
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace

namespace {

// At 100 % the held row is the optimum itself, certified for the data
// and stepped past its rounding only; an optimum the caller gives without
// that certificate keeps a little room.
TEST(EngineHoldRule, FullPercentHoldsTheCertifiedOptimum)
{
    LpModel model = cycleToy();
    Options o = allOf(model);
    o.percent = 100;
    o.fluxVectors = true;
    Result r = runFva(model, o);
    ASSERT_EQ(r.status, STATUS_DONE) << r.message;
    EXPECT_TRUE(r.optimumCertified);
    EXPECT_LE(r.heldTarget, 10.0);
    EXPECT_NEAR(r.heldTarget, 10.0, 1e-13);
    EXPECT_NEAR(r.minimum[5], 10.0, 1e-12);

    KnownOptimum known = knownOptimumOf(r, SolverKind::Glpk);
    known.certified = false;
    o.cooperation.knownOptimum = &known;
    Result given = runFva(model, o);
    EXPECT_FALSE(given.optimumCertified);
    EXPECT_NEAR(given.heldTarget, r.objective - 1e-8, 1e-15);

    model.objectiveSense = 1;
    model.objective[5] = -1;
    o.cooperation.knownOptimum = nullptr;
    r = runFva(model, o);
    EXPECT_TRUE(r.optimumCertified);
    EXPECT_GE(r.heldTarget, -10.0);
    EXPECT_NEAR(r.heldTarget, -10.0, 1e-13);
}

// A solver that cannot answer one end while the held row is as held: it
// answers once the row has been loosened, as the engine's last resort
// does for that problem alone.
class TightRowSolver : public FailingSolver {
public:
    TightRowSolver(SolverKind kind, int column, int sense) : FailingSolver(kind, column, sense) {}
    SolveStatus solveWarm() override { return loose_ ? realWarm() : FailingSolver::solveWarm(); }
    void setRowBounds(int row, double lo, double up) override
    {
        loose_ = !loose_;  // loosened, then restored
        FailingSolver::setRowBounds(row, lo, up);
    }

private:
    bool loose_ = false;
};

// At the held optimum an end the sweep's solver cannot answer is solved
// again: on a CLP sweep by a GLPK copy of the problem, and where no solver
// answers, with 1e-9 of room in the held row for that problem alone. The
// value comes out as the plain run's; the solutions settle nothing.
TEST(EngineHoldRule, AnEndNotAnsweredAtTheHeldOptimumIsSolvedAgain)
{
    LpModel model = enginetest::ladder(12);
    const int column = 1;
    Options o = allOf(model, SolverKind::Clp, 2);
    o.percent = 100;
    o.inspectSolutions = false;
    Result plain = runFva(model, o);
    ASSERT_EQ(plain.status, STATUS_DONE) << plain.message;

    Result onGlpk = runFvaWithSolvers(model, o, [&](SolverKind k) {
        if (k == SolverKind::Glpk)
            return createSolver(k);
        return std::unique_ptr<LpSolver>(new FailingSolver(k, column, -1));
    });
    ASSERT_EQ(onGlpk.status, STATUS_DONE) << onGlpk.message;
    EXPECT_GE(onGlpk.endsSolvedOnGlpk, 1);
    EXPECT_EQ(onGlpk.endsRescued, 0);
    EXPECT_NEAR(onGlpk.maximum[column], plain.maximum[column], 1e-9);

    o.solver = SolverKind::Glpk;
    Result rescued = runFvaWithSolvers(model, o, [&](SolverKind k) {
        return std::unique_ptr<LpSolver>(new TightRowSolver(k, column, -1));
    });
    ASSERT_EQ(rescued.status, STATUS_DONE) << rescued.message;
    EXPECT_EQ(rescued.endsRescued, 1);
    EXPECT_NEAR(rescued.maximum[column], plain.maximum[column], 1e-6);
}

// A solver none of whose optima bears out a check against the data.
class UnverifiedSolver : public FailingSolver {
public:
    explicit UnverifiedSolver(SolverKind kind) : FailingSolver(kind, -1, 2) {}
    bool solutionVerified() const override { return false; }
};

// A solution that fails verification keeps its value, marked in doubt per
// end, and settles no other end: only the ends the model's structure
// settles (columns it holds at zero) are not solved for themselves.
TEST(EngineVerification, AnUnverifiedSolutionSettlesNothingAndIsMarked)
{
    LpModel model = enginetest::ladder(6);
    Options o = allOf(model, SolverKind::Glpk, 2);
    Result plain = runFva(model, o);
    ASSERT_EQ(plain.status, STATUS_DONE) << plain.message;
    ASSERT_GT(plain.endsSettled, 0);
    Result doubted = runFvaWithSolvers(model, o, [](SolverKind k) {
        return std::unique_ptr<LpSolver>(new UnverifiedSolver(k));
    });
    ASSERT_EQ(doubted.status, STATUS_DONE) << doubted.message;
    EXPECT_LT(doubted.endsSettled, plain.endsSettled);
    EXPECT_GT(doubted.lpsSolved, plain.lpsSolved);
    EXPECT_GT(doubted.solvesInDoubt, 0);
    size_t marked = 0;
    for (size_t p = 0; p < o.reactions.size(); ++p) {
        marked += doubted.minimumInDoubt[p] + doubted.maximumInDoubt[p];
        EXPECT_NEAR(doubted.minimum[p], plain.minimum[p], 1e-9);
        EXPECT_NEAR(doubted.maximum[p], plain.maximum[p], 1e-9);
    }
    EXPECT_GT(marked, 0u);
    for (size_t p = 0; p < o.reactions.size(); ++p)
        EXPECT_FALSE(plain.minimumInDoubt[p] || plain.maximumInDoubt[p]);
}

// A maximum whose only way up leaves the held row, where each unit of the
// row's room is worth 1.4e-7 of the flux: x3 = 1000 x1 + x4 and the
// objective -1000 x3 + x5 (minimised) put 1e6 on x1 in the held row. At
// 90 %, R5's maximum is (x1 + x2) / 7 = 11/7 with x1 = x6 at 1; from the
// basis that R2's or R6's minimum leaves (x1 at 0.9, the row tight) CLP's
// default reduced-cost tolerance stopped at 1.557.
TEST(EngineHoldRule, AWayUpWorthLittlePerUnitOfTheHeldRoomIsTaken)
{
    const double inf = INFINITY;
    //                         R1         R2             R3          R4         R5          R6
    std::vector<double> S = {1, 0, 0, -1, 1, -1000, -1, 0, 0, 0, 0, 1, 7, 0, -1, 0, -1, 0};
    LpModel model = enginetest::modelFrom(3, 6, S, {0, 0, 0, 0, 0, 0}, {10, inf, 10, inf, inf, 1},
                                          {0, 0, 0, -1000, 0, 1}, 1);
    const std::vector<int> lists[] = {{4, 1}, {1, 4}, {4, 5}, {5, 4}};
    for (SolverKind kind : {SolverKind::Glpk, SolverKind::Clp}) {
        for (const std::vector<int> &list : lists) {
            Options o;
            o.solver = kind;
            o.percent = 90;
            o.reactions = list;
            Result r = runFva(model, o);
            ASSERT_EQ(r.status, STATUS_DONE) << r.message;
            size_t at = list[0] == 4 ? 0 : 1;
            EXPECT_NEAR(r.maximum[at], 11.0 / 7, 1e-6) << solverName(kind) << ", R" << list[0] + 1 << " and R"
                                                      << list[1] + 1;
        }
    }
}

// R4's maximum is 1000 (x4 <= 1000 x2 and x2 + 1000 x6 <= 1, the objective
// -1000 x4 + x6 minimised; at 90 % R4's minimum is 900).
LpModel maximumBoundedThroughRowsOfThousands()
{
    const double inf = INFINITY;
    //                         R1       R2             R3       R4       R5       R6
    std::vector<double> S = {1, 0, 0, -1, 1, -1000, 0, 0, 0, 0, 0, 1, 7, 0, 0, -1, 1000, 0};
    LpModel model = enginetest::modelFrom(3, 6, S, {0, 0, 0, 0, 0, 0}, {10, inf, 10, inf, inf, 1},
                                          {0, 0, 0, -1000, 0, 1}, 1);
    model.rowSenses = {'E', 'L', 'L'};
    model.rhs = {1, 1, 0};
    return model;
}

// From the basis that the minima before it left, GLPK's warm solve called
// R4's maximum unbounded, on one thread every time.
TEST(EngineHoldRule, AWarmUnboundedAnswerIsConfirmedFromTheHeldOptimum)
{
    LpModel model = maximumBoundedThroughRowsOfThousands();
    Options o;
    o.percent = 90;
    o.reactions = {4, 0, 1, 0, 3, 1};
    Result r = runFva(model, o);
    ASSERT_EQ(r.status, STATUS_DONE) << r.message;
    EXPECT_NEAR(r.minimum[4], 900, 1e-6);
    EXPECT_NEAR(r.maximum[4], 1000, 1e-6);
}

// The same in each solver alone, from the held optimum as a sweep's thread
// starts: after R1's minimum (CLP), or R5's, R1's, R2's and R4's (GLPK), the
// warm solve called R4's maximum unbounded.
TEST(SolverWarm, AnUnboundedAnswerIsConfirmedFromTheRestartBasis)
{
    LpModel model = maximumBoundedThroughRowsOfThousands();
    const std::pair<SolverKind, std::vector<int>> cases[] = {{SolverKind::Clp, {0}},
                                                             {SolverKind::Glpk, {4, 0, 1, 3}}};
    for (const auto &c : cases) {
        std::unique_ptr<LpSolver> first = createSolver(c.first), sweep = createSolver(c.first);
        first->load(model);
        sweep->load(model);
        ASSERT_EQ(first->solveCold(), SolveStatus::Optimal);
        double target = 0.9 * first->objectiveValue();
        for (LpSolver *solver : {first.get(), sweep.get()}) {
            solver->addRow({3, 5}, {-1000, 1}, -INFINITY, target);
            solver->setObjectiveCoefficient(3, 0.0);
            solver->setObjectiveCoefficient(5, 0.0);
        }
        Basis held = first->readBasis();
        sweep->writeBasis(held);
        sweep->setRestartBasis(held);
        for (int column : c.second) {
            sweep->setObjectiveCoefficient(column, 1.0);
            sweep->solveWarm();
            sweep->setObjectiveCoefficient(column, 0.0);
        }
        sweep->setObjectiveSense(-1);
        sweep->setObjectiveCoefficient(3, 1.0);
        ASSERT_EQ(sweep->solveWarm(), SolveStatus::Optimal) << solverName(c.first);
        EXPECT_NEAR(sweep->objectiveValue(), 1000, 1e-6) << solverName(c.first);
    }
}

}  // namespace
