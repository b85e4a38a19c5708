// Coupled columns: the groups found in S, and the ranges, counts and flux
// vectors of the sweep that solves one column per group, against the same
// sweep solving every column and against ranges known by hand.
#include "coupled_columns.h"
#include "fva_engine.h"
#include "lp_solver.h"
#include "toy_models.h"
#include "zero_columns.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fvaengine;
using enginetest::allColumns;
using enginetest::modelFrom;
using enginetest::backwardCycleToy;
using enginetest::backwardToy;
using enginetest::deadEndToy;
using enginetest::violation;

namespace {

void expectEnd(double got, double wanted, const std::string &what)
{
    if (std::isinf(wanted))
        EXPECT_EQ(got, wanted) << what;
    else
        EXPECT_NEAR(got, wanted, 1e-9 * std::max(1.0, std::fabs(wanted))) << what;
}

// Each flux vector holds S v = b, the bounds and the objective, and
// attains the value of its own list position.
void expectAttainingVectors(const LpModel &model, const Options &o, const Result &r,
                            const std::string &what)
{
    size_t n = (size_t)model.columns;
    ASSERT_EQ(r.minimumFlux.size(), o.reactions.size() * n) << what;
    for (size_t p = 0; p < o.reactions.size(); ++p) {
        int j = o.reactions[p];
        for (int end = 0; end < 2; ++end) {
            const double *x = (end == 0 ? r.minimumFlux : r.maximumFlux).data() + p * n;
            double value = end == 0 ? r.minimum[p] : r.maximum[p];
            std::string at = what + ", position " + std::to_string(p) + (end ? " max" : " min");
            if (std::isinf(value)) {
                EXPECT_TRUE(std::isnan(x[0])) << at;
                continue;
            }
            EXPECT_LT(violation(model, x), 1e-9) << at;
            EXPECT_NEAR(x[j], value, 1e-9) << at;
        }
    }
}

TEST(CoupledColumns, PathwaysOfTwoEntryZeroEqualitiesShareOneRepresentative)
{
    struct Case {
        const char *what;
        LpModel model;
        std::vector<std::vector<int>> groups;
        std::vector<double> ratioToFirst;  // v_j / v_(first of its group)
    };
    LpModel notEquality = enginetest::chainToy(), nonzeroRhs = notEquality;
    notEquality.rowSenses[1] = 'G';
    nonzeroRhs.rhs[1] = 1;
    // v1 - v2 = 0 and v1 - 2 v2 = 0: the second row closes a cycle.
    LpModel cycle = modelFrom(2, 2, {1, 1, -1, -2}, {0, 0}, {10, 10}, {0, 1});
    // v2 = 1e-7 v1: past the ratios kept.
    LpModel tiny = modelFrom(1, 2, {1e-7, -1}, {0, 0}, {10, 10}, {0, 1});
    Case cases[] = {
        {"chain", enginetest::chainToy(), {{0, 1, 2}}, {1, 1, 2}},
        {"backward", backwardToy(), {{0, 1, 2}}, {1, -0.5, 0.5}},
        {"cycle toy", enginetest::cycleToy(), {{0}, {1}, {2}, {3, 4}, {5}}, {1, 1, 1, 1, 1, 1}},
        {"row of sense G", notEquality, {{0, 1}, {2}}, {1, 1, 1}},
        {"row with b = 1", nonzeroRhs, {{0, 1}, {2}}, {1, 1, 1}},
        {"cycle of rows", cycle, {{0, 1}}, {1, 1}},
        {"ratio 1e-7", tiny, {{0}, {1}}, {1, 1}},
    };
    for (const Case &c : cases) {
        CoupledColumns coupled = findCoupledColumns(c.model);
        for (const std::vector<int> &group : c.groups) {
            int first = group[0];
            for (int j : group) {
                EXPECT_EQ(coupled.representative[j], coupled.representative[first])
                    << c.what << ", column " << j;
                EXPECT_NEAR(coupled.ratio[j] / coupled.ratio[first], c.ratioToFirst[j], 1e-15)
                    << c.what << ", column " << j;
            }
        }
        for (size_t g = 1; g < c.groups.size(); ++g)
            EXPECT_NE(coupled.representative[c.groups[g][0]],
                      coupled.representative[c.groups[g - 1][0]])
                << c.what << ", group " << g;
    }
}

// The ranges by hand, with the reduction on and off, both solvers, one
// thread and three, flux vectors attaining each end.
TEST(CoupledColumns, RangesEqualTheSweepOfEveryColumn)
{
    const double inf = INFINITY;
    struct Case {
        const char *what;
        LpModel model;
        std::vector<double> lo, hi;
    } cases[] = {
        {"chain, ratio 2, R3's bound the tightest", enginetest::chainToy(),
         {6.75, 6.75, 13.5}, {7.5, 7.5, 15}},
        {"negative ratio", backwardToy(), {7.2, -4, 3.6}, {8, -3.6, 4}},
        {"unbounded, ratio -1", backwardCycleToy(), {9, 4, 0, 0, -inf, 9},
         {10, 10, 5, inf, 0, 10}},
    };
    for (const Case &c : cases) {
        for (SolverKind kind : {SolverKind::Glpk, SolverKind::Clp}) {
            for (int threads : {1, 3}) {
                for (bool couple : {true, false}) {
                    Options o;
                    o.reactions = allColumns(c.model);
                    o.solver = kind;
                    o.threads = threads;
                    o.fluxVectors = true;
                    o.coupleColumns = couple;
                    Result r = runFva(c.model, o);
                    std::string what = std::string(c.what) + (couple ? ", coupled" : ", alone") +
                                       ", " + solverName(kind) + " on " +
                                       std::to_string(threads);
                    ASSERT_EQ(r.status, STATUS_DONE) << what << ": " << r.message;
                    for (int j = 0; j < c.model.columns; ++j) {
                        expectEnd(r.minimum[j], c.lo[j], what + " min " + std::to_string(j + 1));
                        expectEnd(r.maximum[j], c.hi[j], what + " max " + std::to_string(j + 1));
                    }
                    expectAttainingVectors(c.model, o, r, what);
                    EXPECT_EQ(r.lpsSolved + r.endsSettled + r.endsCoupled,
                              2 * c.model.columns + 1) << what;
                    EXPECT_EQ(r.endsCoupled > 0, couple) << what;
                }
            }
        }
    }
}

// Columns that S holds at zero settle both ends from the first solution.
TEST(CoupledColumns, ColumnsHeldAtZeroBySSettleFromAnySolution)
{
    LpModel model = deadEndToy();
    std::vector<char> zero = findZeroColumns(model, findCoupledColumns(model));
    EXPECT_EQ(zero, (std::vector<char>{0, 0, 0, 1, 1, 1}));
    std::vector<double> lo = {9, 9, 9, 0, 0, 0}, hi = {10, 10, 10, 0, 0, 0};
    long long solved[2] = {0, 0};
    for (bool couple : {true, false}) {
        Options o;
        o.reactions = allColumns(model);
        o.threads = 1;
        o.coupleColumns = couple;
        Result r = runFva(model, o);
        ASSERT_EQ(r.status, STATUS_DONE) << r.message;
        for (int j = 0; j < model.columns; ++j) {
            expectEnd(r.minimum[j], lo[j], "min " + std::to_string(j + 1));
            expectEnd(r.maximum[j], hi[j], "max " + std::to_string(j + 1));
            if (couple && zero[j]) {
                EXPECT_TRUE(r.minimum[j] == 0 && r.maximum[j] == 0) << j + 1;
            }
        }
        solved[couple] = r.lpsSolved;
    }
    // The optimum, R1's minimum, R3's minimum and maximum at most.
    EXPECT_LE(solved[1], 4);
    EXPECT_GE(solved[0], solved[1] + 4);
}

// A solution with R3 at its own bound settles the group's maximum: the
// optimum does it, and only the group's minimum needs a solve.
TEST(CoupledColumns, MemberAtItsOwnBoundSettlesTheGroupEnd)
{
    LpModel model = enginetest::chainToy();
    Options o;
    o.reactions = allColumns(model);
    o.threads = 1;
    Result r = runFva(model, o);
    ASSERT_EQ(r.status, STATUS_DONE) << r.message;
    EXPECT_EQ(r.lpsSolved, 2);
    EXPECT_EQ(r.endsSettled, 1);
    EXPECT_EQ(r.endsCoupled, 4);
    EXPECT_EQ(r.maximum[2], 15);
    EXPECT_EQ(r.maximum[0], 7.5);
}

// Listed members whose representative is not listed, repeated and in any
// order: one task pair for the group, every position answered.
TEST(CoupledColumns, UnlistedRepresentativeAndRepeatsAnswerEachPosition)
{
    LpModel model = backwardToy();
    int r0 = findCoupledColumns(model).representative[0];
    std::vector<int> others;
    for (int j = 0; j < model.columns; ++j)
        if (j != r0)
            others.push_back(j);
    std::vector<double> lo = {7.2, -4, 3.6}, hi = {8, -3.6, 4};
    std::vector<std::vector<int>> lists = {
        {others[0]}, {others[1], others[0], others[1]}, {others[0], r0, others[0]}};
    for (const std::vector<int> &list : lists) {
        Options o;
        o.reactions = list;
        o.fluxVectors = true;
        o.inspectSolutions = false;
        Result r = runFva(model, o);
        ASSERT_EQ(r.status, STATUS_DONE) << r.message;
        std::string what = "list of " + std::to_string(list.size()) + " from " +
                           std::to_string(list[0] + 1);
        ASSERT_EQ(r.minimum.size(), list.size()) << what;
        for (size_t p = 0; p < list.size(); ++p) {
            expectEnd(r.minimum[p], lo[list[p]], what + " min");
            expectEnd(r.maximum[p], hi[list[p]], what + " max");
        }
        expectAttainingVectors(model, o, r, what);
        EXPECT_EQ(r.lpsSolved, 3) << what;
        long long distinct = list.size() == 1 ? 1 : 2;
        EXPECT_EQ(r.endsCoupled, 2 * distinct - 2) << what;
    }
}

}  // namespace
