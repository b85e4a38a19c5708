// Loopless FVA on small networks whose loopless ranges follow by hand.
#include "loopless_fva.h"

#include "cycle_check.h"
#include "loop_network.h"

#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const double INF = std::numeric_limits<double>::infinity();

// A network written as one row per metabolite over its reactions.
struct Network {
    std::vector<std::vector<double>> S;   // rows x columns
    std::vector<double> lower, upper, objective;
};

loopless::LpModel toModel(const Network &net)
{
    loopless::LpModel model;
    model.rows = (int)net.S.size();
    model.columns = (int)net.lower.size();
    model.columnStarts.push_back(0);
    for (int j = 0; j < model.columns; j++) {
        for (int i = 0; i < model.rows; i++)
            if (net.S[i][j] != 0) {
                model.rowIndices.push_back(i);
                model.values.push_back(net.S[i][j]);
            }
        model.columnStarts.push_back((long long)model.values.size());
    }
    model.rhs.assign(model.rows, 0.0);
    model.rowSenses.assign(model.rows, 'E');
    model.objective = net.objective;
    model.lower = net.lower;
    model.upper = net.upper;
    return model;
}

loopless::Result analyse(const Network &net, double percent, loopless::MilpSolver milp, bool vectors = false)
{
    loopless::LpModel model = toModel(net);
    loopless::Options options;
    options.percent = percent;
    options.milp = milp;
    options.threads = 2;
    options.fluxVectors = vectors;
    for (int j = 0; j < model.columns; j++)
        options.reactions.push_back(j);
    return loopless::runLooplessFva(model, options);
}

struct Case {
    const char *name;
    Network net;
    double percent;
    int status;
    double objective;
    std::vector<double> minimum, maximum;
    int loopReactions;
};

// Reactions left to right in each network; "->" with bounds [lb, ub].
std::vector<Case> cases()
{
    return {
        // EX_A: -> A [0,10], R1: A -> B, R2: B -> C, R3: C -> A, EX_C: C -> (objective).
        // Ordinary FVA lets R1..R3 run round to 1000; no loop may carry flux.
        {"three-reaction futile cycle",
         {{{1, -1, 0, 1, 0}, {0, 1, -1, 0, 0}, {0, 0, 1, -1, -1}},
          {0, 0, 0, 0, 0},
          {10, 1000, 1000, 1000, 1000},
          {0, 0, 0, 0, 1}},
         90, 0, 10, {9, 9, 9, 0, 9}, {10, 10, 10, 0, 10}, 3},
        // EX_A: A <-> [-10,10], R1: A <-> B (objective), EX_B: B <-> [-10,10].
        // EX_A, R1, EX_B form a cycle of S through exchanges: not a loop.
        {"cycle through exchanges",
         {{{-1, -1, 0}, {0, 1, -1}}, {-10, -1000, -10}, {10, 1000, 10}, {0, 1, 0}},
         90, 0, 10, {-10, 9, 9}, {-9, 10, 10}, 0},
        // EX_A: -> A [0,5], R1: A -> B (objective), R2: B -> A, EX_B: B ->.
        // The objective itself is in the loop R1, R2: its loopless optimum is 5.
        {"objective in a loop",
         {{{1, -1, 1, 0}, {0, 1, -1, -1}}, {0, 0, 0, 0}, {5, 1000, 1000, 1000}, {0, 1, 0, 0}},
         90, 0, 5, {4.5, 4.5, 0, 4.5}, {5, 5, 0, 5}, 2},
        // The same at 100 %: every flux fixed.
        {"objective in a loop at 100 %",
         {{{1, -1, 1, 0}, {0, 1, -1, -1}}, {0, 0, 0, 0}, {5, 1000, 1000, 1000}, {0, 1, 0, 0}},
         100, 0, 5, {5, 5, 0, 5}, {5, 5, 0, 5}, 2},
        // EX_A: -> A [0,10], R1, R2: A <-> B twice (isozymes), EX_B: B -> (objective).
        // Ordinary FVA runs R1 forward and R2 backward; loopless they share one side.
        {"reversible isozyme loop",
         {{{1, -1, -1, 0}, {0, 1, 1, -1}}, {0, -1000, -1000, 0}, {10, 1000, 1000, 1000}, {0, 0, 0, 1}},
         90, 0, 10, {9, 0, 0, 9}, {10, 10, 10, 10}, 2},
        // EX_A: -> A [0,10], R1: A -> B, EX_B: B -> (objective): a chain.
        {"no loops",
         {{{1, -1, 0}, {0, 1, -1}}, {0, 0, 0}, {10, 1000, 1000}, {0, 0, 1}},
         90, 0, 10, {9, 9, 9}, {10, 10, 10}, 0},
        // EX_A: A <-> [-10,10], R1: A -> B, R2: B -> A at least 5, EX_B: B ->
        // (objective), EX_C: -> B [0,10]. R2's bound keeps the loop R1, R2
        // from stopping, so R1 may not run: the optimum is 5 where the
        // ordinary one is 20.
        {"a loop whose bound keeps it from stopping",
         {{{1, -1, 1, 0, 0}, {0, 1, -1, -1, 1}}, {-10, 0, 5, 0, 0}, {10, 1000, 1000, 1000, 10}, {0, 0, 0, 1, 0}},
         90, 0, 5, {-5.5, 0, 5, 4.5, 9.5}, {-5, 0, 5.5, 5, 10}, 2},
        // The objective in a loop, every bound infinite but the uptake's:
        // the ordinary optimum is unbounded, the loopless one is not.
        {"objective in a loop, infinite bounds",
         {{{1, -1, 1, 0}, {0, 1, -1, -1}}, {0, 0, 0, 0}, {5, INF, INF, INF}, {0, 1, 0, 0}},
         90, 0, 5, {4.5, 4.5, 0, 4.5}, {5, 5, 0, 5}, 2},
        // EX_A: -> A, R1: A -> B, EX_B: B -> (objective), all [0, Inf):
        // unbounded, however high infinite bounds are capped.
        {"unbounded objective",
         {{{1, -1, 0}, {0, 1, -1}}, {0, 0, 0}, {INF, INF, INF}, {0, 0, 1}},
         90, 1, NAN, {NAN, NAN, NAN}, {NAN, NAN, NAN}, 0},
        // R1 must carry 20 but only 10 comes in.
        {"infeasible",
         {{{1, -1, 0}, {0, 1, -1}}, {0, 20, 0}, {10, 1000, 1000}, {0, 0, 1}},
         90, 1, NAN, {NAN, NAN, NAN}, {NAN, NAN, NAN}, 0},
    };
}

void expectSame(double expected, double actual, const std::string &what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual;
    else
        EXPECT_NEAR(expected, actual, 1e-7) << what;
}

TEST(Loopless, HandComputedRanges)
{
    for (loopless::MilpSolver milp : {loopless::MilpSolver::Cbc, loopless::MilpSolver::Glpk})
        for (const Case &c : cases()) {
            std::string where = std::string(c.name) + (milp == loopless::MilpSolver::Cbc ? " (CBC)" : " (GLPK)");
            loopless::Result r = analyse(c.net, c.percent, milp);
            ASSERT_EQ(c.status, r.status) << where << ": " << r.message;
            expectSame(c.objective, r.objective, where + " objective");
            if (r.status == 0) {
                EXPECT_EQ(c.loopReactions, r.counts.loopReactions) << where;
            }
            for (size_t j = 0; j < c.minimum.size(); j++) {
                expectSame(c.minimum[j], r.minimum[j], where + " min of reaction " + std::to_string(j + 1));
                expectSame(c.maximum[j], r.maximum[j], where + " max of reaction " + std::to_string(j + 1));
            }
        }
}

// The check modes give the same ranges: the reference (every internal
// reaction with its binary, no shortcuts), and one mixed-integer solve per
// end over every loop reaction, warm from the loop-free vectors found.
TEST(Loopless, ReferenceModeAgrees)
{
    for (bool reference : {true, false})
    for (const Case &c : cases()) {
        loopless::LpModel model = toModel(c.net);
        loopless::Options options;
        options.percent = c.percent;
        options.reference = reference;
        options.milpForEveryEnd = !reference;
        for (int j = 0; j < model.columns; j++)
            options.reactions.push_back(j);
        loopless::Result r = loopless::runLooplessFva(model, options);
        ASSERT_EQ(c.status, r.status) << c.name << ": " << r.message;
        for (size_t j = 0; j < c.minimum.size(); j++) {
            expectSame(c.minimum[j], r.minimum[j], std::string(c.name) + " reference min");
            expectSame(c.maximum[j], r.maximum[j], std::string(c.name) + " reference max");
        }
    }
}

// Each returned vector satisfies the model, reaches its end's value, and
// carries no flux around the futile cycle.
TEST(Loopless, FluxVectorsAreLoopFreeAndAttainTheirEnds)
{
    Case c = cases()[0];
    loopless::Result r = analyse(c.net, 90, loopless::MilpSolver::Cbc, true);
    ASSERT_EQ(0, r.status);
    size_t n = c.net.lower.size();
    for (size_t p = 0; p < n; p++)
        for (const std::vector<double> *matrix : {&r.minimumFluxes, &r.maximumFluxes}) {
            const double *v = matrix->data() + p * n;
            double value = matrix == &r.minimumFluxes ? r.minimum[p] : r.maximum[p];
            EXPECT_NEAR(value, v[p], 1e-7);
            EXPECT_NEAR(0, v[3], 1e-9) << "R3 carries the cycle";
            for (size_t i = 0; i < c.net.S.size(); i++) {
                double balance = 0;
                for (size_t j = 0; j < n; j++)
                    balance += c.net.S[i][j] * v[j];
                EXPECT_NEAR(0, balance, 1e-9);
            }
            EXPECT_GE(v[4], 9 - 1e-9) << "objective held";
        }
    EXPECT_NEAR(10, r.fba[4], 1e-9);
    EXPECT_NEAR(0, r.fba[3], 1e-9);
}

// Whether v carries a cycle of internal reactions (columns with a
// substrate and a product): a nonzero u with S u = 0 over them that flows
// only where v flows, in its direction. One GLPK programme, independent of
// the code under test.
bool carriesCycle(const Network &net, const std::vector<double> &v)
{
    std::vector<int> columns;
    for (size_t j = 0; j < v.size(); j++) {
        bool substrate = false, product = false;
        for (const std::vector<double> &row : net.S)
            substrate = substrate || row[j] < 0, product = product || row[j] > 0;
        if (substrate && product && std::fabs(v[j]) > 1e-8)
            columns.push_back((int)j);
    }
    if (columns.empty())
        return false;
    glp_prob *lp = glp_create_prob();
    glp_set_obj_dir(lp, GLP_MAX);
    glp_add_rows(lp, (int)net.S.size());
    glp_add_cols(lp, (int)columns.size());
    std::vector<int> rows(1), cols(1);
    std::vector<double> values(1);
    for (size_t i = 0; i < net.S.size(); i++)
        glp_set_row_bnds(lp, (int)i + 1, GLP_FX, 0, 0);
    for (size_t t = 0; t < columns.size(); t++) {
        double sign = v[columns[t]] > 0 ? 1 : -1;
        glp_set_col_bnds(lp, (int)t + 1, GLP_DB, std::fmin(sign, 0), std::fmax(sign, 0));
        glp_set_obj_coef(lp, (int)t + 1, sign);
        for (size_t i = 0; i < net.S.size(); i++)
            if (net.S[i][columns[t]] != 0) {
                rows.push_back((int)i + 1);
                cols.push_back((int)t + 1);
                values.push_back(net.S[i][columns[t]]);
            }
    }
    glp_load_matrix(lp, (int)values.size() - 1, rows.data(), cols.data(), values.data());
    glp_smcp control;
    glp_init_smcp(&control);
    control.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &control);
    bool cycle = glp_get_obj_val(lp) > 1e-7;
    glp_delete_prob(lp);
    return cycle;
}

// The optimum's flux vector, returned for every case with an optimum,
// satisfies the model, reaches the optimum and carries no cycle.
TEST(Loopless, OptimumVectorIsLoopFree)
{
    for (loopless::MilpSolver milp : {loopless::MilpSolver::Cbc, loopless::MilpSolver::Glpk})
        for (const Case &c : cases()) {
            if (c.status != 0)
                continue;
            loopless::Result r = analyse(c.net, c.percent, milp, true);
            ASSERT_EQ(0, r.status) << c.name << ": " << r.message;
            ASSERT_EQ(c.net.lower.size(), r.fba.size()) << c.name;
            double objective = 0;
            for (size_t j = 0; j < r.fba.size(); j++) {
                objective += c.net.objective[j] * r.fba[j];
                EXPECT_GE(r.fba[j], std::fmax(c.net.lower[j], -1e4) - 1e-9) << c.name << " column " << j;
                EXPECT_LE(r.fba[j], std::fmin(c.net.upper[j], 1e4) + 1e-9) << c.name << " column " << j;
            }
            EXPECT_NEAR(c.objective, objective, 1e-7) << c.name;
            for (const std::vector<double> &row : c.net.S) {
                double balance = 0;
                for (size_t j = 0; j < r.fba.size(); j++)
                    balance += row[j] * r.fba[j];
                EXPECT_NEAR(0, balance, 1e-9) << c.name;
            }
            EXPECT_FALSE(carriesCycle(c.net, r.fba)) << c.name;
        }
}

// Taking cycles off a vector moves each loop flux toward zero, never
// past it nor away from it. R1: A -> B, R2: B -> C, R3: A -> C, with
// R1 + R2 - R3 a cycle (exchanges of A and C keep them internal). In v,
// R2 and R3 run in that cycle's directions but R1 runs back, a little:
// v holds no cycle, and nothing may be taken off. Moving R1 further back
// instead would take R2 and R3 to zero and R1 to -5: flux rerouted, which
// with more cycles about makes new ones.
TEST(Loopless, CycleRemovalOnlyMovesFluxTowardZero)
{
    Network net{{{-1, 0, -1, 1, 0}, {1, -1, 0, 0, 0}, {0, 1, 1, 0, -1}},
                {-1000, 0, -1000, 0, 0},
                {1000, 1000, 1000, 1000, 1000},
                {0, 0, 0, 0, 1}};
    loopless::LpModel model = toModel(net);
    loopless::LoopNetwork loops = loopless::findLoopNetwork(model, loopless::internalReactions(model),
                                                            fvaengine::SolverKind::Glpk, 1, nullptr);
    ASSERT_EQ((std::vector<int>{0, 1, 2}), loops.loopReactions);
    std::vector<double> v = {-1e-3, 5, -5, 5, 5 - 1e-3}, out(v.size());
    {
        loopless::CycleCheck check(model, loops);
        EXPECT_TRUE(check.cancelCycles(v.data(), -1, out.data()));
        for (size_t j = 0; j < v.size(); j++)
            EXPECT_TRUE(out[j] == v[j] || (out[j] * v[j] >= 0 && std::fabs(out[j]) <= std::fabs(v[j])))
                << "column " << j << ": " << v[j] << " became " << out[j];
    }
    fvaengine::endSolverThread();
}

// Infinite bounds: a loop with no bound would be unbounded in ordinary
// FVA; loopless it is zero, and a truly unbounded flux stays infinite.
TEST(Loopless, InfiniteBounds)
{
    // EX_A: -> A, R1: A -> B, R2: B -> A, EX_B: B ->, all [0, Inf), no objective.
    Network net{{{1, -1, 1, 0}, {0, 1, -1, -1}}, {0, 0, 0, 0}, {INF, INF, INF, INF}, {0, 0, 0, 0}};
    loopless::LpModel model = toModel(net);
    loopless::Options options;
    options.reactions = {0, 1, 2};
    loopless::Result r = loopless::runLooplessFva(model, options);
    ASSERT_EQ(0, r.status) << r.message;
    EXPECT_EQ(INF, r.maximum[0]);
    EXPECT_EQ(INF, r.maximum[1]);
    EXPECT_NEAR(0, r.maximum[2], 1e-9);
}

std::vector<std::string> reportedLines;

void keepLine(const char *line)
{
    reportedLines.push_back(line);
}

// A mixed-integer solve that runs out of time is tried again on a fresh
// programme with more time; an end neither settles is not found (NaN),
// the run says which reaction, and what is known of the end comes with
// it: the loop-free flux found and the ordinary bound.
TEST(Loopless, SolveOutOfTimeIsTriedAgain)
{
    for (const Case &c : {cases()[0], cases()[4]}) {
        loopless::LpModel model = toModel(c.net);
        loopless::Options options;
        options.percent = c.percent;
        options.milpForEveryEnd = true;   // every end to the mixed-integer pass
        options.milpSecondsPerReaction = 1e-9;
        options.report = keepLine;
        options.threads = 1;
        options.reactions = {1};
        reportedLines.clear();
        loopless::Result r = loopless::runLooplessFva(model, options);
        std::vector<std::string> attempts;
        for (const std::string &line : reportedLines)
            if (line.find("reaction 2 (max)") != std::string::npos)
                attempts.push_back(line);
        ASSERT_EQ(2u, attempts.size()) << c.name << ": " << (attempts.empty() ? "" : attempts[0]);
        EXPECT_NE(std::string::npos, attempts[1].find("again on a fresh GLPK programme with more time"))
            << attempts[1];
        EXPECT_EQ(loopless::STATUS_REACTION_FAILED, r.status) << c.name;
        EXPECT_TRUE(std::isnan(r.maximum[0])) << c.name;
        EXPECT_NE(std::string::npos, r.message.find("reaction 2")) << r.message;
        EXPECT_EQ(std::vector<int>{1}, r.unsettledReactions) << c.name;
        // What is known of the end: a loop-free flux reaches the
        // loopless maximum, 10, and the ordinary bound is beyond it.
        EXPECT_NEAR(10, r.maximumFound[0], 1e-7) << c.name;
        EXPECT_NEAR(1000, r.maximumLimit[0], 1e-7) << c.name;
        EXPECT_EQ(std::isnan(r.minimum[0]), !std::isnan(r.minimumLimit[0])) << c.name << ": bounds of a settled end";
    }
}

// An end whose branch and bound runs out of its node limit, or that the
// run's time budget leaves no time for, is not a number: it is marked
// over budget, NaN, and reported with what is known of it. The node limit
// needs an end that takes branching: in reference mode the reversible
// isozyme loop's R1 does (its relaxation reaches past 500; the loopless
// maximum is 10), and the best bound of the tree narrows the limit below
// the ordinary bound, 1000. With the run's budget spent the linear
// programmes still run: the loop-free flux found, 10, comes with the
// ordinary bound. Both budgets give the same answer on every run.
TEST(Loopless, EndOverBudgetIsReportedWithItsBounds)
{
    struct Budget {
        const char *name;
        bool reference;
        long long nodes;
        double runSeconds;
        size_t solves;      // mixed-integer solves of the end reported
        int overBudget;     // ends left so, of the two
        double found;       // NaN: none found
        bool limitBelowOrdinary;
    };
    const Budget budgets[] = {
        {"one node a solve", true, 1, 540, 2, 2, NAN, true},
        {"run budget spent", false, 0, 1e-9, 0, 2, 10, false},
    };
    for (const Budget &b : budgets) {
        const Case c = cases()[4];
        loopless::LpModel model = toModel(c.net);
        loopless::Options options;
        options.percent = c.percent;
        options.reference = b.reference;
        options.milpNodes = b.nodes;
        options.runSeconds = b.runSeconds;
        options.report = keepLine;
        options.threads = 1;
        options.reactions = {1};
        reportedLines.clear();
        loopless::Result r = loopless::runLooplessFva(model, options);
        size_t solves = 0;
        for (const std::string &line : reportedLines)
            if (line.find("reaction 2 (max)") != std::string::npos) {
                solves++;
                EXPECT_NE(std::string::npos, line.find("out of budget")) << b.name << ": " << line;
            }
        EXPECT_EQ(b.solves, solves) << b.name;
        EXPECT_EQ(loopless::STATUS_REACTION_FAILED, r.status) << b.name;
        EXPECT_EQ('b', r.maximumBy[0]) << b.name;
        EXPECT_TRUE(std::isnan(r.maximum[0])) << b.name;
        EXPECT_EQ(b.overBudget, r.counts.endsOverBudget) << b.name;
        EXPECT_EQ(std::vector<int>{1}, r.unsettledReactions) << b.name;
        EXPECT_NE(std::string::npos, r.message.find("not settled within the mixed-integer budget")) << r.message;
        expectSame(b.found, r.maximumFound[0], std::string(b.name) + ": loop-free flux found");
        EXPECT_GE(r.maximumLimit[0], 10 - 1e-7) << b.name;
        if (b.limitBelowOrdinary)
            EXPECT_LT(r.maximumLimit[0], 1000 - 1e-3) << b.name;
        else
            EXPECT_NEAR(1000, r.maximumLimit[0], 1e-7) << b.name;
    }
}

TEST(Loopless, RefusesBadInput)
{
    loopless::LpModel model = toModel(cases()[5].net);
    loopless::Options options;
    options.reactions = {3};
    EXPECT_THROW(loopless::runLooplessFva(model, options), std::invalid_argument);
    options.reactions = {0};
    options.percent = 101;
    EXPECT_THROW(loopless::runLooplessFva(model, options), std::invalid_argument);
    options.percent = 90;
    model.rowIndices[0] = 7;
    EXPECT_THROW(loopless::runLooplessFva(model, options), std::invalid_argument);
    model = toModel(cases()[5].net);
    model.lower[1] = 5, model.upper[1] = 1;
    EXPECT_THROW(loopless::runLooplessFva(model, options), std::invalid_argument);
    model = toModel(cases()[5].net);
    model.rowSenses[0] = 'X';
    EXPECT_THROW(loopless::runLooplessFva(model, options), std::invalid_argument);
}

// A number that is not finite where the solvers need one is refused by
// name before any solver sees it (GLPK ends the process on a NaN).
TEST(Loopless, RefusesNumbersThatAreNotFinite)
{
    struct Bad {
        const char *named;
        double *(*where)(loopless::LpModel &);
        double value;
    };
    const Bad bad[] = {
        {"S's value(2)", [](loopless::LpModel &m) { return &m.values[1]; }, NAN},
        {"S's value(2)", [](loopless::LpModel &m) { return &m.values[1]; }, -INF},
        {"b(2)", [](loopless::LpModel &m) { return &m.rhs[1]; }, NAN},
        {"b(2)", [](loopless::LpModel &m) { return &m.rhs[1]; }, INF},
        {"c(3)", [](loopless::LpModel &m) { return &m.objective[2]; }, NAN},
        {"c(3)", [](loopless::LpModel &m) { return &m.objective[2]; }, INF},
        {"column 1 has", [](loopless::LpModel &m) { return &m.lower[0]; }, NAN},
        {"column 1 has", [](loopless::LpModel &m) { return &m.lower[0]; }, INF},
        {"column 2 has", [](loopless::LpModel &m) { return &m.upper[1]; }, NAN},
        {"column 2 has", [](loopless::LpModel &m) { return &m.upper[1]; }, -INF},
    };
    loopless::Options options;
    options.reactions = {0, 1, 2};
    for (const Bad &b : bad) {
        loopless::LpModel model = toModel(cases()[5].net);
        *b.where(model) = b.value;
        try {
            loopless::runLooplessFva(model, options);
            ADD_FAILURE() << b.named << " = " << b.value << " was taken";
        } catch (const std::invalid_argument &refusal) {
            EXPECT_NE(std::string::npos, std::string(refusal.what()).find(b.named))
                << b.named << " = " << b.value << ": " << refusal.what();
        }
    }
}

}  // namespace

