// Unit tests of the CPLEX stand-in on small LPs with known answers, and of
// its fault injection.
#include "cplex.h"
#include "standin_errors.h"
#include "standin_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// An LP in the column-compressed form that CPXcopylp takes.
struct LpData {
    // The counts stand apart from the vectors on purpose: a test can make them disagree, or set
    // them negative, without resizing any data.
    int numcols = 0;
    int numrows = 0;
    int objsense = CPX_MIN;
    std::vector<double> objective, rhs;
    std::string sense;  // empty: no senses passed
    // Column j has matcnt[j] entries starting at matbeg[j]; matind holds their row indices and
    // matval, at the same positions, their coefficients.
    std::vector<int> matbeg, matcnt, matind;
    std::vector<double> matval, lb, ub, rngval;  // rngval empty: none passed
};

// data() of an empty vector may or may not be null, so emptiness is turned into a null pointer
// explicitly. In these tests null stands for an argument that was not passed. The pointer is good
// only while the vector lives and keeps its size.
template <typename T>
const T *dataOrNull(const std::vector<T> &v)
{
    return v.empty() ? nullptr : v.data();
}

// Passes the counts as given and does not check them against the vector lengths. The senses go
// through c_str(), so a string that is too short ends in a terminating zero, and the entry point
// meets that as a bad sense instead of running past the string.
int load(CPXENVptr env, CPXLPptr lp, const LpData &d)
{
    return CPXcopylp(env, lp, d.numcols, d.numrows, d.objsense, dataOrNull(d.objective),
                     dataOrNull(d.rhs), d.sense.empty() ? nullptr : d.sense.c_str(),
                     dataOrNull(d.matbeg), dataOrNull(d.matcnt), dataOrNull(d.matind),
                     dataOrNull(d.matval), dataOrNull(d.lb), dataOrNull(d.ub),
                     dataOrNull(d.rngval));
}

// Maximise x + y subject to x + 2y <= 4, 3x + y <= 6, x, y >= 0:
// optimum 2.8 at (1.6, 1.2).
LpData twoByTwo()
{
    LpData d;
    d.numcols = 2;
    d.numrows = 2;
    d.objsense = CPX_MAX;
    d.objective = {1, 1};
    d.rhs = {4, 6};
    d.sense = "LL";
    // Stored by columns: x has 1 in row 0 and 3 in row 1, y has 2 and 1. At (1.6, 1.2) both rows
    // are tight, 1.6 + 2.4 = 4 and 4.8 + 1.2 = 6.
    d.matbeg = {0, 2};
    d.matcnt = {2, 2};
    d.matind = {0, 1, 0, 1};
    d.matval = {1, 3, 2, 1};
    d.lb = {0, 0};
    d.ub = {CPX_INFBOUND, CPX_INFBOUND};
    return d;
}

// One row x + y (sense) rhs with 0 <= x, y <= 3, objective x + y.
LpData oneRow(char sense, int objsense, double rhs)
{
    LpData d;
    d.numcols = 2;
    d.numrows = 1;
    d.objsense = objsense;
    d.objective = {1, 1};
    d.rhs = {rhs};
    d.sense = std::string(1, sense);
    // Each column has a single entry, both in row 0. The bounds alone keep x + y within 0 to 6, so
    // a right-hand side inside that span makes the effect of the sense visible in the optimum.
    d.matbeg = {0, 1};
    d.matcnt = {1, 1};
    d.matind = {0, 0};
    d.matval = {1, 1};
    d.lb = {0, 0};
    d.ub = {3, 3};
    return d;
}

// Gives each test its own environment and an empty problem. Fault settings are not part of these
// handles but shared by the whole process, so they are reset on both sides of a test.
class Standin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the open, since a fault left armed by other code could otherwise hit
        // the calls of this very function.
        standinResetFaults();
        // Starts at a value that is not success, so the check for 0 below also shows that the open
        // call wrote the status.
        int status = -1;
        env = CPXopenCPLEX(&status);
        ASSERT_NE(env, nullptr);
        ASSERT_EQ(status, 0);
        lp = CPXcreateprob(env, &status, "test");
        ASSERT_NE(lp, nullptr);
        ASSERT_EQ(status, 0);
    }
    void TearDown() override
    {
        // TearDown runs even when an ASSERT in SetUp failed, so either handle may still be null.
        // The problem goes first because freeing it needs the environment it was made in.
        if (lp != nullptr) {
            EXPECT_EQ(CPXfreeprob(env, &lp), 0);
        }
        if (env != nullptr) {
            EXPECT_EQ(CPXcloseCPLEX(&env), 0);
        }
        standinResetFaults();
    }
    // Solves and returns the solution status.
    int solve()
    {
        // The return value says only whether the call worked; an infeasible or unbounded LP also
        // returns 0 here, and the outcome is read separately. EXPECT is needed because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_EQ(CPXlpopt(env, lp), 0);
        return CPXgetstat(env, lp);
    }
    double objval()
    {
        // If the call fails and writes nothing, the NaN stays, and a later EXPECT_NEAR on it fails
        // too instead of passing by chance.
        double value = kNaN;
        EXPECT_EQ(CPXgetobjval(env, lp, &value), 0);
        return value;
    }
    CPXENVptr env = nullptr;
    CPXLPptr lp = nullptr;
};

TEST_F(Standin, SolvesSmallLpAndGivesObjectiveAndX)
{
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, CPX_ALG_PRIMAL), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 2.8, 1e-9);
    double x[2];
    ASSERT_EQ(CPXgetx(env, lp, x, 0, 1), 0);
    EXPECT_NEAR(x[0], 1.6, 1e-9);
    EXPECT_NEAR(x[1], 1.2, 1e-9);
    // The range 1 to 1 is inclusive and picks one variable, which is written to the start of the
    // buffer and not to position 1. A single double is therefore enough room.
    double second = 0;
    ASSERT_EQ(CPXgetx(env, lp, &second, 1, 1), 0);
    EXPECT_NEAR(second, 1.2, 1e-9);
}

TEST_F(Standin, GetxRefusesBadRanges)
{
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    // With two columns the valid indices are 0 and 1. The ranges -1 to 1 and 0 to 2 each span
    // three values, so three slots keep a call that wrongly accepts one of them from writing past
    // the array.
    double x[3];
    EXPECT_EQ(CPXgetx(env, lp, x, -1, 1), CPXSTANDIN_ERR_BAD_INDEX);
    EXPECT_EQ(CPXgetx(env, lp, x, 0, 2), CPXSTANDIN_ERR_BAD_INDEX);
    EXPECT_EQ(CPXgetx(env, lp, x, 1, 0), CPXSTANDIN_ERR_BAD_INDEX);
    EXPECT_EQ(CPXgetx(env, lp, nullptr, 0, 1), CPXSTANDIN_ERR_NULL_POINTER);
}

TEST_F(Standin, RowSenses)
{
    // Expected optimum of x + y for right-hand side 2. Where the row does not limit the objective
    // the bounds do: 'G' maximised reaches 3 + 3 = 6 and 'L' minimised reaches 0. 'R' comes
    // without range values here and behaves like an equality, as if the range were 0.
    struct Case {
        char sense;
        int objsense;
        double expected;
    } cases[] = {
        {'L', CPX_MAX, 2}, {'L', CPX_MIN, 0}, {'E', CPX_MAX, 2}, {'E', CPX_MIN, 2},
        {'G', CPX_MAX, 6}, {'G', CPX_MIN, 2}, {'R', CPX_MAX, 2}, {'R', CPX_MIN, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.sense) + (c.objsense == CPX_MAX ? " max" : " min"));
        // Loading again into the same problem replaces the rows and columns of the previous case,
        // so no new handle is needed.
        ASSERT_EQ(load(env, lp, oneRow(c.sense, c.objsense, 2)), 0);
        ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
        EXPECT_NEAR(objval(), c.expected, 1e-9);
    }
}

TEST_F(Standin, RangedRowsTakeTheirRangeValue)
{
    // The sign of the range chooses the side on which the interval lies. From right-hand side 2, a
    // range of 1.5 allows 2 to 3.5, and -1.5 allows 0.5 to 2; each is tested at both ends.
    struct Case {
        double range;
        int objsense;
        double expected;
    } cases[] = {
        {1.5, CPX_MAX, 3.5}, {1.5, CPX_MIN, 2}, {-1.5, CPX_MAX, 2}, {-1.5, CPX_MIN, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range);
        LpData d = oneRow('R', c.objsense, 2);
        d.rngval = {c.range};
        ASSERT_EQ(load(env, lp, d), 0);
        ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
        EXPECT_NEAR(objval(), c.expected, 1e-9);
    }
}

TEST_F(Standin, NoSensesMeansEveryRowEquality)
{
    // Minimising is what tells the default from 'L': x + y <= 2 would have its minimum at 0, while
    // an equality leaves only 2.
    LpData d = oneRow('L', CPX_MIN, 2);
    d.sense.clear();
    ASSERT_EQ(load(env, lp, d), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 2, 1e-9);
}

TEST_F(Standin, InfeasibleAndUnboundedHaveNoSolutionToRead)
{
    // The row keeps x equal to y and neither variable has a finite bound, so moving along (1, 1)
    // raises the objective without end.
    LpData unbounded = oneRow('E', CPX_MAX, 0);
    unbounded.matval = {1, -1};                     // x - y = 0
    unbounded.lb = {-kInf, -CPX_INFBOUND};          // both forms of minus infinity
    // Twice the infinity threshold must count as infinite too, not as a very large finite bound;
    // otherwise this LP would have an optimum.
    unbounded.ub = {kInf, 2 * CPX_INFBOUND};
    // The first variable has bounds 2 and 1. Such a pair is accepted on loading and shows only as
    // an infeasible answer from the solve, unlike an infinite bound on the wrong side, which
    // loading refuses.
    LpData crossedBounds = oneRow('L', CPX_MAX, 2);
    crossedBounds.lb = {2, 0};
    crossedBounds.ub = {1, 3};
    struct Case {
        const char *name;
        LpData data;
        int expected;
    } cases[] = {
        {"row out of reach", oneRow('G', CPX_MAX, 10), CPX_STAT_INFEASIBLE},
        {"lower above upper bound", crossedBounds, CPX_STAT_INFEASIBLE},
        {"free ray", unbounded, CPX_STAT_UNBOUNDED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(load(env, lp, c.data), 0);
        ASSERT_EQ(CPXlpopt(env, lp), 0);
        EXPECT_EQ(CPXgetstat(env, lp), c.expected);
        // Left uninitialised because both calls below must refuse; nothing reads these variables
        // afterwards.
        double value, x[2];
        EXPECT_EQ(CPXgetobjval(env, lp, &value), CPXSTANDIN_ERR_NO_SOLUTION);
        EXPECT_EQ(CPXgetx(env, lp, x, 0, 1), CPXSTANDIN_ERR_NO_SOLUTION);
    }
}

TEST_F(Standin, IterationLimitStopsWithoutAnswer)
{
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    // Zero is a valid limit, not a request for no limit. This LP cannot be finished without
    // iterating, so the solve stops at once, yet the call itself still returns 0.
    ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_ITLIM, 0), 0);
    ASSERT_EQ(CPXlpopt(env, lp), 0);
    EXPECT_EQ(CPXgetstat(env, lp), CPX_STAT_ABORT_IT_LIM);
    double value;
    EXPECT_EQ(CPXgetobjval(env, lp, &value), CPXSTANDIN_ERR_NO_SOLUTION);
    // With the limit lifted the same problem solves on
    ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_ITLIM, 1000), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 2.8, 1e-9);
}

TEST_F(Standin, SolutionExistsOnlyBetweenSolveAndChange)
{
    double value;
    // Before any solve the solution status is 0, which is also the value it must fall back to
    // after a change below.
    EXPECT_EQ(CPXgetstat(env, lp), 0);
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    EXPECT_EQ(CPXgetobjval(env, lp, &value), CPXSTANDIN_ERR_NO_SOLUTION);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    // Row -1 addresses the objective instead of a constraint. Even a change there, which cannot
    // affect feasibility, must discard the stored answer, or a caller could read an optimum of the
    // old objective.
    ASSERT_EQ(CPXchgcoef(env, lp, -1, 0, 2.0), 0);
    EXPECT_EQ(CPXgetstat(env, lp), 0);
    EXPECT_EQ(CPXgetobjval(env, lp, &value), CPXSTANDIN_ERR_NO_SOLUTION);
}

TEST_F(Standin, ChangedCoefficientsAndSense)
{
    // One problem is edited step by step, so each expected value rests on the edits before it.
    // Moving or removing a step changes the numbers of those that follow.
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);

    // Objective 2x + y: the same vertex gives 4.4
    ASSERT_EQ(CPXchgcoef(env, lp, -1, 0, 2.0), 0);
    double coef = 0;
    ASSERT_EQ(CPXgetcoef(env, lp, -1, 0, &coef), 0);
    // Compared exactly because the coefficient is stored and read back, not computed.
    EXPECT_EQ(coef, 2.0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 4.4, 1e-9);

    // Minimising, the origin
    ASSERT_EQ(CPXchgobjsen(env, lp, CPX_MIN), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 0.0, 1e-9);

    // Matrix: 3x + y <= 6 becomes x + y <= 6; maximising 2x + y gives x = 4
    ASSERT_EQ(CPXchgobjsen(env, lp, CPX_MAX), 0);
    ASSERT_EQ(CPXchgcoef(env, lp, 1, 0, 1.0), 0);
    ASSERT_EQ(CPXgetcoef(env, lp, 1, 0, &coef), 0);
    EXPECT_EQ(coef, 1.0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 8.0, 1e-9);

    // Entry set to zero: x <= 4, x + y <= 6 give (4, 2)
    ASSERT_EQ(CPXchgcoef(env, lp, 0, 1, 0.0), 0);
    // An entry that was set to zero is still a valid position: reading it gives 0 and success, not
    // an index error.
    ASSERT_EQ(CPXgetcoef(env, lp, 0, 1, &coef), 0);
    EXPECT_EQ(coef, 0.0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 10.0, 1e-9);
}

TEST_F(Standin, AddedRowCutsTheOptimum)
{
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, CPX_ALG_PRIMAL), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);

    // y <= 0.5 (its zero coefficient of x listed) and x - y >= 0: x = 11/6
    int beg[2] = {0, 2};
    // The first new row owns entries 0 and 1, the second owns 2 and 3. No lengths are passed, so a
    // row ends where the next begins and the last one ends at the nonzero count, 4.
    int ind[4] = {0, 1, 0, 1};
    double val[4] = {0.0, 1.0, 1.0, -1.0};
    double rhs[2] = {0.5, 0.0};
    ASSERT_EQ(CPXaddrows(env, lp, 0, 2, 4, rhs, "LG", beg, ind, val, nullptr, nullptr), 0);
    EXPECT_EQ(CPXgetnumcols(env, lp), 2);
    double coef = -1;
    // New rows go after the two existing ones, so x - y >= 0 is row 3 and its coefficient of y is
    // -1.
    ASSERT_EQ(CPXgetcoef(env, lp, 3, 1, &coef), 0);
    EXPECT_EQ(coef, -1.0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    // With y = 0.5 the row 3x + y <= 6 gives x = 5.5 / 3 = 11/6. The first row stays slack at
    // about 2.83, and x - y >= 0 holds without limiting anything.
    EXPECT_NEAR(objval(), 11.0 / 6 + 0.5, 1e-9);
}

// A feasible bounded LP in the form of a metabolic model: equality rows
// S x = 0, a few entries per column, bounds around zero, a sparse objective.
LpData randomNetwork(int numrows, int numcols, unsigned seed)
{
    // With zero right-hand sides, x = 0 satisfies the rows and lies within the bounds set below,
    // so the LP is feasible for whatever matrix is drawn. Finite bounds keep it from being
    // unbounded. numrows must be positive when there are columns, because rows are drawn modulo
    // it.
    LpData d;
    d.numcols = numcols;
    d.numrows = numrows;
    d.objsense = CPX_MAX;
    d.rhs.assign(numrows, 0.0);
    d.sense.assign(numrows, 'E');
    const double coefficients[] = {-2, -1, -0.5, 0.5, 1, 3};
    for (int j = 0; j < numcols; ++j) {
        d.matbeg.push_back(static_cast<int>(d.matind.size()));
        for (int e = 0; e < 3; ++e) {
            // A small linear congruential generator on unsigned numbers, whose overflow is defined
            // to wrap, so a given seed yields the same network on each run. The low bits of such a
            // generator repeat quickly, which is why the draws below use shifted values.
            seed = seed * 1103515245u + 12345u;
            int row = static_cast<int>((seed >> 8) % numrows);
            bool repeated = false;
            // Looks only at the entries of the current column, from its start to the end of the
            // list. A row listed twice in one column would be refused by CPXcopylp, so a repeated
            // draw is dropped and the column ends up with fewer than three entries.
            for (int k = d.matbeg.back(); k < static_cast<int>(d.matind.size()); ++k)
                repeated = repeated || d.matind[k] == row;
            if (repeated)
                continue;
            d.matind.push_back(row);
            d.matval.push_back(coefficients[(seed >> 20) % 6]);
        }
        // Counted after the draws, because the number of entries kept is not known before.
        d.matcnt.push_back(static_cast<int>(d.matind.size()) - d.matbeg.back());
        // Columns 0, 7, 14 and so on carry the objective; with 40 columns that makes six, so the
        // objective stays sparse.
        d.objective.push_back(j % 7 == 0 ? 1.0 : 0.0);
        d.lb.push_back(j % 3 == 0 ? 0.0 : -10.0);
        d.ub.push_back(10.0);
    }
    return d;
}

// Optimum of column j alone, minimised or maximised, over the model with
// the row objective . x >= target, solved on a problem of its own.
double coldOptimum(CPXENVptr env, const LpData &model, double target, int j, int objsense)
{
    int status = 0;
    CPXLPptr lp = CPXcreateprob(env, &status, "cold");
    // Works on a copy, since the caller's model keeps the original objective that is needed for
    // the added row below.
    LpData d = model;
    d.objsense = objsense;
    d.objective.assign(d.numcols, 0.0);
    d.objective[j] = 1.0;
    EXPECT_EQ(load(env, lp, d), 0);
    std::vector<int> columns(d.numcols);
    for (int i = 0; i < d.numcols; ++i)
        columns[i] = i;
    int start = 0;
    // The row takes its coefficients from model, not from d, whose objective has just been
    // replaced by the single 1 in column j. Using d here would bound that one variable instead of
    // the original objective. Zero coefficients are listed as well, so the row names each column
    // once.
    EXPECT_EQ(CPXaddrows(env, lp, 0, 1, d.numcols, &target, "G", &start, columns.data(),
                         model.objective.data(), nullptr, nullptr), 0);
    EXPECT_EQ(CPXlpopt(env, lp), 0);
    EXPECT_EQ(CPXgetstat(env, lp), CPX_STAT_OPTIMAL);
    double value = kNaN;
    EXPECT_EQ(CPXgetobjval(env, lp, &value), 0);
    // The problem is released here but the environment is the caller's, so the cold solve also
    // runs under the simplex method the caller has set.
    CPXfreeprob(env, &lp);
    return value;
}

// The plug-in's sweep on one problem, changed in place between warm solves,
// against a cold solve of every LP, for every simplex method.
TEST_F(Standin, WarmSweepMatchesColdSolves)
{
    const LpData model = randomNetwork(25, 40, 7);
    for (int method : {CPX_ALG_PRIMAL, CPX_ALG_DUAL, CPX_ALG_AUTOMATIC}) {
        SCOPED_TRACE(method);
        ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, method), 0);
        // Loading inside the loop removes the row that the previous method added and brings back
        // the objective it cleared, so each method starts from the same LP.
        ASSERT_EQ(load(env, lp, model), 0);
        ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
        double optimum = objval();
        // Guards the test itself: with an optimum near 0 the target row would demand almost
        // nothing and the comparison would lose its point.
        ASSERT_GT(optimum, 1.0);

        // Objective row at 90 %, objective cleared
        int n = CPXgetnumcols(env, lp);
        std::vector<int> columns(n);
        std::vector<double> coefficients(n);
        for (int i = 0; i < n; ++i) {
            columns[i] = i;
            // The coefficients must be read before the objective is cleared below, because the new
            // row is built from them.
            ASSERT_EQ(CPXgetcoef(env, lp, -1, i, &coefficients[i]), 0);
        }
        double target = 0.9 * optimum;
        int start = 0;
        // The row is satisfiable, since the optimum just found exceeds 90 % of itself, and it
        // stays in place for the whole sweep. From here on only the objective and its sense
        // change, so each solve can start from the one before.
        ASSERT_EQ(CPXaddrows(env, lp, 0, 1, n, &target, "G", &start, columns.data(),
                             coefficients.data(), nullptr, nullptr), 0);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(CPXchgcoef(env, lp, -1, i, 0.0), 0);

        // Both passes, each value against its cold twin
        std::vector<double> x(n);
        for (int objsense : {CPX_MIN, CPX_MAX}) {
            CPXchgobjsen(env, lp, objsense);
            for (int j = 0; j < n; ++j) {
                SCOPED_TRACE(j);
                // Just one objective coefficient is nonzero at a time. It is put back to 0 at the
                // end of the step; if it stayed, the next solve would optimise a sum of variables.
                ASSERT_EQ(CPXchgcoef(env, lp, -1, j, 1.0), 0);
                ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
                double warm = objval();
                ASSERT_EQ(CPXgetx(env, lp, x.data(), 0, n - 1), 0);
                // The objective is x[j] alone, so the variable and the objective value of one
                // solve must agree closely.
                EXPECT_NEAR(x[j], warm, 1e-9);
                // Only the optimal values are compared, not the points, because several points may
                // reach the same optimum. The tolerance is wider than above since the two solves
                // reach their answers by different routes.
                EXPECT_NEAR(warm, coldOptimum(env, model, target, j, objsense), 1e-7);
                ASSERT_EQ(CPXchgcoef(env, lp, -1, j, 0.0), 0);
            }
        }
    }
}

// Work areas survive an unbounded or infeasible answer: the next solve
// after an objective change must still be right.
TEST_F(Standin, ResolvesAfterUnboundedAndInfeasibleAnswers)
{
    LpData d = oneRow('E', CPX_MAX, 0);
    d.matval = {1, -1};  // x - y = 0, x, y >= 0
    d.ub = {CPX_INFBOUND, CPX_INFBOUND};
    ASSERT_EQ(load(env, lp, d), 0);
    for (int method : {CPX_ALG_PRIMAL, CPX_ALG_DUAL}) {
        SCOPED_TRACE(method);
        ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, method), 0);
        // Makes the objective x + y, which grows without end along x = y. The second method needs
        // this line as well, since the first one left the coefficient at -2.
        ASSERT_EQ(CPXchgcoef(env, lp, -1, 1, 1.0), 0);
        ASSERT_EQ(solve(), CPX_STAT_UNBOUNDED);
        ASSERT_EQ(CPXchgcoef(env, lp, -1, 1, -2.0), 0);  // x - 2y = -x on the row
        ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
        // On the row y equals x, so x - 2y is -x, and its largest value for x >= 0 is 0 at the
        // origin.
        EXPECT_NEAR(objval(), 0.0, 1e-9);
    }

    // x + y >= 1 and x + y <= 0.5 cannot both hold, whatever the objective
    int beg[2] = {0, 2};
    int ind[4] = {0, 1, 0, 1};
    double val[4] = {1, 1, 1, 1}, rhs[2] = {1, 0.5};
    ASSERT_EQ(CPXaddrows(env, lp, 0, 2, 4, rhs, "GL", beg, ind, val, nullptr, nullptr), 0);
    ASSERT_EQ(solve(), CPX_STAT_INFEASIBLE);
    ASSERT_EQ(CPXchgobjsen(env, lp, CPX_MIN), 0);
    // Infeasibility depends on the rows alone, so turning the direction of the objective must give
    // the same answer again.
    ASSERT_EQ(solve(), CPX_STAT_INFEASIBLE);
}

TEST_F(Standin, CopylpRefusesBadData)
{
    // Each case applies one defect to an otherwise valid LP, so the expected code can be traced to
    // it. The range case also changes the senses to 'R', where a range value has a meaning. A row
    // index equal to the row count, 2, is the first one out of range.
    struct Case {
        const char *name;
        std::function<void(LpData &)> spoil;
        int expected;
    } cases[] = {
        {"NaN objective", [](LpData &d) { d.objective[0] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"NaN rhs", [](LpData &d) { d.rhs[1] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"NaN matrix value", [](LpData &d) { d.matval[3] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"NaN lower bound", [](LpData &d) { d.lb[1] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"NaN upper bound", [](LpData &d) { d.ub[0] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"NaN range", [](LpData &d) { d.sense = "RR"; d.rngval = {1, kNaN}; }, CPXSTANDIN_ERR_NAN},
        {"Inf objective", [](LpData &d) { d.objective[1] = kInf; }, CPXSTANDIN_ERR_INFINITE},
        {"1e20 objective", [](LpData &d) { d.objective[1] = 1e20; }, CPXSTANDIN_ERR_INFINITE},
        {"-Inf matrix value", [](LpData &d) { d.matval[0] = -kInf; }, CPXSTANDIN_ERR_INFINITE},
        {"Inf rhs", [](LpData &d) { d.rhs[0] = kInf; }, CPXSTANDIN_ERR_INFINITE},
        {"lower bound +Inf", [](LpData &d) { d.lb[0] = kInf; }, CPXSTANDIN_ERR_BAD_BOUND},
        {"upper bound -1e20", [](LpData &d) { d.ub[1] = -1e20; }, CPXSTANDIN_ERR_BAD_BOUND},
        {"sense X", [](LpData &d) { d.sense = "LX"; }, CPXSTANDIN_ERR_BAD_SENSE},
        {"sense l", [](LpData &d) { d.sense = "lL"; }, CPXSTANDIN_ERR_BAD_SENSE},
        {"sense too short", [](LpData &d) { d.sense = "L"; }, CPXSTANDIN_ERR_BAD_SENSE},
        {"negative column count", [](LpData &d) { d.numcols = -1; }, CPXSTANDIN_ERR_BAD_COUNT},
        {"negative row count", [](LpData &d) { d.numrows = -2; }, CPXSTANDIN_ERR_BAD_COUNT},
        {"objective sense 0", [](LpData &d) { d.objsense = 0; }, CPXSTANDIN_ERR_BAD_OBJSENSE},
        {"no matbeg", [](LpData &d) { d.matbeg.clear(); }, CPXSTANDIN_ERR_NULL_POINTER},
        {"no matval", [](LpData &d) { d.matval.clear(); }, CPXSTANDIN_ERR_NULL_POINTER},
        {"negative matbeg", [](LpData &d) { d.matbeg[1] = -1; }, CPXSTANDIN_ERR_BAD_LAYOUT},
        {"negative matcnt", [](LpData &d) { d.matcnt[0] = -1; }, CPXSTANDIN_ERR_BAD_LAYOUT},
        {"row index m", [](LpData &d) { d.matind[1] = 2; }, CPXSTANDIN_ERR_BAD_INDEX},
        {"row index -1", [](LpData &d) { d.matind[2] = -1; }, CPXSTANDIN_ERR_BAD_INDEX},
        {"row twice in a column", [](LpData &d) { d.matind[1] = 0; }, CPXSTANDIN_ERR_DUPLICATE},
    };
    // The LP loaded first has optimum 2, while the data spoiled below would give 2.8 if it were
    // good. A refused load that had already replaced part of the problem would therefore show in
    // the final solve.
    ASSERT_EQ(load(env, lp, oneRow('L', CPX_MAX, 2)), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LpData d = twoByTwo();
        c.spoil(d);
        EXPECT_EQ(load(env, lp, d), c.expected);
    }
    // The problem loaded before is untouched
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 2, 1e-9);
}

TEST_F(Standin, CopylpTakesColumnsWithGapsAndDefaults)
{
    // Columns out of order with an unused slot; no objective, rhs, bounds
    LpData d = twoByTwo();
    // Column x starts at slot 3 and column y at slot 0, two entries each, so slot 2 belongs to no
    // column. It holds an impossible row and a NaN: a check that walked the arrays from end to end
    // instead of column by column would refuse this load.
    d.matbeg = {3, 0};
    d.matind = {0, 1, -7, 0, 1};
    d.matval = {2, 1, kNaN, 1, 3};
    d.objective.clear();
    d.rhs.clear();
    d.lb.clear();
    d.ub.clear();
    d.objsense = CPX_MIN;
    ASSERT_EQ(load(env, lp, d), 0);
    ASSERT_EQ(CPXchgcoef(env, lp, -1, 0, 1.0), 0);
    ASSERT_EQ(CPXchgcoef(env, lp, -1, 1, 1.0), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 0.0, 1e-9);  // rows <= 0 and x >= 0; free x would be unbounded
    double coef = 0;
    ASSERT_EQ(CPXgetcoef(env, lp, 1, 0, &coef), 0);
    // The 3 sits in slot 4, the second entry of the column that starts at slot 3. Reading the
    // slots in plain order would have given column 0 the entries 2 and 1.
    EXPECT_EQ(coef, 3.0);
}

TEST_F(Standin, AddrowsRefusesBadData)
{
    // The defaults describe one good row, x + y <= 1, so a case needs to change only what it wants
    // refused.
    struct Rows {
        int ccnt = 0, rcnt = 1, nzcnt = 2;
        std::vector<double> rhs = {1};
        std::string sense = "L";
        std::vector<int> beg = {0}, ind = {0, 1};
        std::vector<double> val = {1, 1};
    };
    // The start 3 lies past the two entries given, and the starts 1, 0 would give the first row a
    // negative length. The latter case needs two rows, so it also supplies a second right-hand
    // side and sense to leave the order as the only defect.
    struct Case {
        const char *name;
        std::function<void(Rows &)> spoil;
        int expected;
    } cases[] = {
        {"NaN value", [](Rows &r) { r.val[1] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"Inf value", [](Rows &r) { r.val[0] = kInf; }, CPXSTANDIN_ERR_INFINITE},
        {"NaN rhs", [](Rows &r) { r.rhs[0] = kNaN; }, CPXSTANDIN_ERR_NAN},
        {"Inf rhs", [](Rows &r) { r.rhs[0] = -kInf; }, CPXSTANDIN_ERR_INFINITE},
        {"sense X", [](Rows &r) { r.sense = "X"; }, CPXSTANDIN_ERR_BAD_SENSE},
        {"column n", [](Rows &r) { r.ind[1] = 2; }, CPXSTANDIN_ERR_BAD_INDEX},
        {"column -1", [](Rows &r) { r.ind[0] = -1; }, CPXSTANDIN_ERR_BAD_INDEX},
        {"column twice", [](Rows &r) { r.ind[1] = 0; }, CPXSTANDIN_ERR_DUPLICATE},
        {"new columns", [](Rows &r) { r.ccnt = 1; }, CPXSTANDIN_ERR_NO_COLUMNS_ADDED},
        {"negative rows", [](Rows &r) { r.rcnt = -1; }, CPXSTANDIN_ERR_BAD_COUNT},
        {"negative nonzeros", [](Rows &r) { r.nzcnt = -1; }, CPXSTANDIN_ERR_BAD_COUNT},
        {"start past nzcnt", [](Rows &r) { r.beg[0] = 3; }, CPXSTANDIN_ERR_BAD_LAYOUT},
        {"starts descending", [](Rows &r) { r.rcnt = 2; r.beg = {1, 0}; r.rhs = {1, 1}; r.sense = "LL"; },
         CPXSTANDIN_ERR_BAD_LAYOUT},
        {"no starts", [](Rows &r) { r.beg.clear(); }, CPXSTANDIN_ERR_NULL_POINTER},
        {"no values", [](Rows &r) { r.val.clear(); }, CPXSTANDIN_ERR_NULL_POINTER},
    };
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rows r;
        c.spoil(r);
        EXPECT_EQ(CPXaddrows(env, lp, r.ccnt, r.rcnt, r.nzcnt, dataOrNull(r.rhs), r.sense.c_str(),
                             dataOrNull(r.beg), dataOrNull(r.ind), dataOrNull(r.val), nullptr,
                             nullptr),
                  c.expected);
    }
    // No row was added
    double coef;
    // The problem has rows 0 and 1, so row 2 would exist only if one of the refused calls had
    // added something.
    EXPECT_EQ(CPXgetcoef(env, lp, 2, 0, &coef), CPXSTANDIN_ERR_BAD_INDEX);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    // A leftover x + y <= 1 would pull the optimum down to 1, so 2.8 confirms that the constraints
    // are unchanged.
    EXPECT_NEAR(objval(), 2.8, 1e-9);
}

TEST_F(Standin, CoefficientCallsRefuseBadIndicesAndValues)
{
    // With two rows and two columns the valid rows are -1 to 1, where -1 is the objective, and the
    // valid columns are 0 and 1. The index cases sit just outside these limits, and the value
    // cases use good positions so that only the value can be refused.
    struct Case {
        int row, column;
        double value;
        int expected;
    } cases[] = {
        {-1, 0, kNaN, CPXSTANDIN_ERR_NAN},        {-1, 0, kInf, CPXSTANDIN_ERR_INFINITE},
        {0, 1, -kInf, CPXSTANDIN_ERR_INFINITE},   {-2, 0, 1, CPXSTANDIN_ERR_BAD_INDEX},
        {2, 0, 1, CPXSTANDIN_ERR_BAD_INDEX},      {-1, -1, 1, CPXSTANDIN_ERR_BAD_INDEX},
        {-1, 2, 1, CPXSTANDIN_ERR_BAD_INDEX},
    };
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(CPXchgcoef(env, lp, c.row, c.column, c.value), c.expected);
        double coef;
        // Reading is tried only with bad positions; the other cases have valid ones, at which a
        // read would rightly succeed.
        if (c.expected == CPXSTANDIN_ERR_BAD_INDEX) {
            EXPECT_EQ(CPXgetcoef(env, lp, c.row, c.column, &coef), c.expected);
        }
    }
    EXPECT_EQ(CPXgetcoef(env, lp, -1, 0, nullptr), CPXSTANDIN_ERR_NULL_POINTER);
    EXPECT_EQ(CPXchgobjsen(env, lp, 0), CPXSTANDIN_ERR_BAD_OBJSENSE);
    EXPECT_EQ(CPXchgprobtype(env, lp, 1), CPXSTANDIN_ERR_BAD_PROBTYPE);
    EXPECT_EQ(CPXchgprobtype(env, lp, CPXPROB_LP), 0);
    ASSERT_EQ(solve(), CPX_STAT_OPTIMAL);
    EXPECT_NEAR(objval(), 2.8, 1e-9);
}

TEST_F(Standin, ParametersRefuseUnknownNamesAndValues)
{
    EXPECT_EQ(CPXsetintparam(env, 9999, 1), CPXSTANDIN_ERR_BAD_PARAM);
    EXPECT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, 4), CPXSTANDIN_ERR_BAD_PARAM_VALUE);
    EXPECT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, -1), CPXSTANDIN_ERR_BAD_PARAM_VALUE);
    // A negative iteration limit is refused, while 0 is a legal setting that other tests use to
    // stop a solve at once.
    EXPECT_EQ(CPXsetintparam(env, CPX_PARAM_ITLIM, -1), CPXSTANDIN_ERR_BAD_PARAM_VALUE);
}

TEST_F(Standin, HandlesThatAreNotOursAreRefused)
{
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    // Gives the foreign handles real, zeroed memory to point at, so that a check which looks at
    // the first bytes behind a handle has something to read and finds no mark of its own there.
    double stranger[8] = {0};
    CPXENVptr foreignEnv = reinterpret_cast<CPXENVptr>(stranger);
    CPXLPptr foreignLp = reinterpret_cast<CPXLPptr>(stranger);
    double value, x[2];
    // The cast gives both list elements the same type; a bare nullptr would keep the loop's list
    // type from being deduced.
    for (CPXENVptr badEnv : {static_cast<CPXENVptr>(nullptr), foreignEnv}) {
        EXPECT_EQ(CPXsetintparam(badEnv, CPX_PARAM_LPMETHOD, 1), CPXSTANDIN_ERR_NO_ENVIRONMENT);
        EXPECT_EQ(CPXlpopt(badEnv, lp), CPXSTANDIN_ERR_NO_ENVIRONMENT);
        EXPECT_EQ(CPXgetobjval(badEnv, lp, &value), CPXSTANDIN_ERR_NO_ENVIRONMENT);
        // This call returns a count and has no way to report an error, so a bad handle simply
        // gives 0. The status query below does the same.
        EXPECT_EQ(CPXgetnumcols(badEnv, lp), 0);
        EXPECT_EQ(CPXcloseCPLEX(&badEnv), CPXSTANDIN_ERR_NO_ENVIRONMENT);
        int status = 0;
        EXPECT_EQ(CPXcreateprob(badEnv, &status, "p"), nullptr);
        EXPECT_EQ(status, CPXSTANDIN_ERR_NO_ENVIRONMENT);
    }
    for (CPXLPptr badLp : {static_cast<CPXLPptr>(nullptr), foreignLp}) {
        EXPECT_EQ(load(env, badLp, twoByTwo()), CPXSTANDIN_ERR_NO_PROBLEM);
        EXPECT_EQ(CPXlpopt(env, badLp), CPXSTANDIN_ERR_NO_PROBLEM);
        EXPECT_EQ(CPXgetx(env, badLp, x, 0, 1), CPXSTANDIN_ERR_NO_PROBLEM);
        EXPECT_EQ(CPXchgcoef(env, badLp, -1, 0, 1), CPXSTANDIN_ERR_NO_PROBLEM);
        EXPECT_EQ(CPXgetstat(env, badLp), 0);
        EXPECT_EQ(CPXgetnumcols(env, badLp), 0);
        EXPECT_EQ(CPXfreeprob(env, &badLp), CPXSTANDIN_ERR_NO_PROBLEM);
    }
    // Here the pointer to the handle is null, not the handle itself, so the call must check it
    // before looking at what it points to.
    EXPECT_EQ(CPXcloseCPLEX(nullptr), CPXSTANDIN_ERR_NO_ENVIRONMENT);
    EXPECT_EQ(CPXfreeprob(env, nullptr), CPXSTANDIN_ERR_NO_PROBLEM);
}

TEST_F(Standin, CloseAndFreeEmptyTheHandles)
{
    // Counts are compared with this starting value because the fixture already holds one
    // environment open.
    int opened = standinOpenEnvironments();
    int status = -1;
    CPXENVptr second = CPXopenCPLEX(&status);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(standinOpenEnvironments(), opened + 1);
    // A null name is accepted, and the new problem has no columns until something is loaded.
    CPXLPptr problem = CPXcreateprob(second, &status, nullptr);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(CPXgetnumcols(second, problem), 0);
    EXPECT_EQ(CPXfreeprob(second, &problem), 0);
    EXPECT_EQ(problem, nullptr);
    EXPECT_EQ(CPXcloseCPLEX(&second), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(standinOpenEnvironments(), opened);
}

// A caller ended between creating and freeing its problems leaves them in
// the environment; closing it frees them (the sanitizer build sees a leak
// otherwise).
TEST_F(Standin, ClosingAnEnvironmentFreesItsProblems)
{
    int status = -1;
    // The fixture's own problem is in this count, so the checks below look at differences.
    int problemsBefore = standinOpenProblems();
    CPXENVptr other = CPXopenCPLEX(&status);
    ASSERT_NE(other, nullptr);
    CPXLPptr kept = CPXcreateprob(other, &status, "kept");
    CPXLPptr solved = CPXcreateprob(other, &status, "solved");
    CPXLPptr freed = CPXcreateprob(other, &status, "freed");
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(solved, nullptr);
    EXPECT_EQ(standinOpenProblems(), problemsBefore + 3);
    // One of the remaining problems is loaded and solved, so closing has to release its data and
    // work areas too, not just an empty problem.
    ASSERT_EQ(load(other, solved, twoByTwo()), 0);
    ASSERT_EQ(CPXlpopt(other, solved), 0);
    EXPECT_EQ(CPXfreeprob(other, &freed), 0);
    EXPECT_EQ(standinOpenProblems(), problemsBefore + 2);
    // This ends the life of kept and solved as well. The two variables still hold the old
    // addresses and must not be used after this line.
    EXPECT_EQ(CPXcloseCPLEX(&other), 0);
    EXPECT_EQ(other, nullptr);
    // The problems of the other environments stay.
    EXPECT_EQ(standinOpenProblems(), problemsBefore);
}

TEST_F(Standin, ErrorTextsForOwnCodesOnly)
{
    char buffer[CPXMESSAGEBUFSIZE];
    for (int code = CPXSTANDIN_ERR_NO_ENVIRONMENT; code <= CPXSTANDIN_ERR_NO_COLUMNS_ADDED; ++code) {
        SCOPED_TRACE(code);
        // Clearing the buffer keeps the text of the previous code from passing for the current
        // one. The environment may be null here, so a message can be fetched even when opening
        // failed.
        std::memset(buffer, 0, sizeof buffer);
        ASSERT_EQ(CPXgeterrorstring(nullptr, code, buffer), buffer);
        std::string text(buffer);
        EXPECT_NE(text.find(std::to_string(code)), std::string::npos);
        // find gives the first line break, so equality with the last position means that the text
        // ends in a line break and has no other.
        EXPECT_EQ(text.find('\n'), text.size() - 1);
    }
    // Success, solution statuses and strangers have no text
    for (int code : {0, CPX_STAT_OPTIMAL, CPX_STAT_UNBOUNDED, CPX_STAT_INFEASIBLE,
                     CPX_STAT_ABORT_IT_LIM, 123, 1000, 1020, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(CPXgeterrorstring(env, code, buffer), nullptr);
    }
    EXPECT_EQ(CPXgeterrorstring(env, CPXSTANDIN_ERR_NAN, nullptr), nullptr);
}

TEST_F(Standin, TextCanBeTakenAwayUntilReset)
{
    char buffer[CPXMESSAGEBUFSIZE];
    standinNoErrorText(CPXSTANDIN_ERR_NAN);
    EXPECT_EQ(CPXgeterrorstring(env, CPXSTANDIN_ERR_NAN, buffer), nullptr);
    // Another code keeps its text, so the switch acts on the one code named and not on the
    // function as a whole.
    EXPECT_EQ(CPXgeterrorstring(env, CPXSTANDIN_ERR_INFINITE, buffer), buffer);
    standinResetFaults();
    EXPECT_EQ(CPXgeterrorstring(env, CPXSTANDIN_ERR_NAN, buffer), buffer);
}

// Each operation fails on the chosen call only, with the chosen status,
// and does nothing then: the calls before and after behave as usual.
TEST_F(Standin, InjectedFaultHitsTheNthCallOnly)
{
    // These variables are captured by reference in the table below and must live as long as the
    // loop that calls it. The extra row x + y <= 10 is looser than the optimum 2.8, so adding it
    // does not alter the answer.
    double value, x[2], coef;
    int start = 0, columns[2] = {0, 1};
    double ones[2] = {1, 1}, rhs = 10;
    struct Case {
        StandinOp op;
        std::function<int(CPXENVptr, CPXLPptr)> call;
    } cases[] = {
        {STANDIN_SETINTPARAM, [](CPXENVptr e, CPXLPptr) { return CPXsetintparam(e, CPX_PARAM_LPMETHOD, 1); }},
        {STANDIN_COPYLP, [](CPXENVptr e, CPXLPptr p) { return load(e, p, twoByTwo()); }},
        {STANDIN_CHGPROBTYPE, [](CPXENVptr e, CPXLPptr p) { return CPXchgprobtype(e, p, CPXPROB_LP); }},
        {STANDIN_LPOPT, [](CPXENVptr e, CPXLPptr p) { return CPXlpopt(e, p); }},
        {STANDIN_GETOBJVAL, [&](CPXENVptr e, CPXLPptr p) { return CPXgetobjval(e, p, &value); }},
        {STANDIN_GETX, [&](CPXENVptr e, CPXLPptr p) { return CPXgetx(e, p, x, 0, 1); }},
        {STANDIN_GETCOEF, [&](CPXENVptr e, CPXLPptr p) { return CPXgetcoef(e, p, -1, 0, &coef); }},
        {STANDIN_CHGCOEF, [](CPXENVptr e, CPXLPptr p) { return CPXchgcoef(e, p, 0, 0, 1); }},
        {STANDIN_ADDROWS, [&](CPXENVptr e, CPXLPptr p) {
             return CPXaddrows(e, p, 0, 1, 2, &rhs, "L", &start, columns, ones, nullptr, nullptr);
         }},
        {STANDIN_CHGOBJSEN, [](CPXENVptr e, CPXLPptr p) { return CPXchgobjsen(e, p, CPX_MAX); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        // Loading and solving for each case gives the calls that read a solution something to
        // read, and drops the rows that the row-adding case left behind.
        ASSERT_EQ(load(env, lp, twoByTwo()), 0);
        ASSERT_EQ(CPXlpopt(env, lp), 0);
        // Comes after the setup calls, so that the call count checked at the end covers only the
        // three calls below.
        standinResetFaults();
        standinFailCall(c.op, 2, 4242);
        EXPECT_EQ(c.call(env, lp), 0);
        EXPECT_EQ(c.call(env, lp), 4242);
        EXPECT_EQ(c.call(env, lp), 0);
        // The call that was made to fail is counted like the others, which gives 3 and not 2.
        EXPECT_EQ(standinCallCount(c.op), 3);
    }
}

TEST_F(Standin, InjectedFaultsOfHandlesAndStatus)
{
    int opened = standinOpenEnvironments();
    int status = 0;

    // Open and create give no handle and the status
    standinFailCall(STANDIN_OPEN, 1, 31);
    // SetUp has already opened an environment since the last reset, yet position 1 hits this call:
    // the position is counted from the moment the fault is armed.
    EXPECT_EQ(CPXopenCPLEX(&status), nullptr);
    EXPECT_EQ(status, 31);
    EXPECT_EQ(standinOpenEnvironments(), opened);
    standinFailCall(STANDIN_CREATEPROB, 1, 32);
    EXPECT_EQ(CPXcreateprob(env, &status, "p"), nullptr);
    EXPECT_EQ(status, 32);

    // Close and free keep the handle
    CPXENVptr second = CPXopenCPLEX(&status);
    ASSERT_NE(second, nullptr);
    CPXLPptr problem = CPXcreateprob(second, &status, "p");
    standinFailCall(STANDIN_FREEPROB, 1, 33);
    EXPECT_EQ(CPXfreeprob(second, &problem), 33);
    // A failed free leaves the handle set, so the caller can try again; the second attempt works
    // because the fault was spent on the first.
    EXPECT_NE(problem, nullptr);
    EXPECT_EQ(CPXfreeprob(second, &problem), 0);
    standinFailCall(STANDIN_CLOSE, 1, 34);
    EXPECT_EQ(CPXcloseCPLEX(&second), 34);
    EXPECT_NE(second, nullptr);
    // The failed close left the environment open, so the count is still one higher. Without the
    // second close below it would leak.
    EXPECT_EQ(standinOpenEnvironments(), opened + 1);
    EXPECT_EQ(CPXcloseCPLEX(&second), 0);
    EXPECT_EQ(standinOpenEnvironments(), opened);

    // The status call reports the injected value as the solution status
    ASSERT_EQ(load(env, lp, twoByTwo()), 0);
    ASSERT_EQ(CPXlpopt(env, lp), 0);
    standinFailCall(STANDIN_GETSTAT, 1, CPX_STAT_INFEASIBLE);
    // This function returns the solution status and no error code, so the injected number takes
    // the place of the answer. The next call gives the true status again, which shows that the
    // stored result was not altered.
    EXPECT_EQ(CPXgetstat(env, lp), CPX_STAT_INFEASIBLE);
    EXPECT_EQ(CPXgetstat(env, lp), CPX_STAT_OPTIMAL);
}

TEST_F(Standin, LastLpMethodSeesOnlyCompletedSettings)
{
    // No method has been set since the reset in SetUp, and -1 stands for that.
    EXPECT_EQ(standinLastLpMethod(), -1);
    ASSERT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, CPX_ALG_PRIMAL), 0);
    EXPECT_EQ(standinLastLpMethod(), CPX_ALG_PRIMAL);
    standinFailCall(STANDIN_SETINTPARAM, 1, 5);
    EXPECT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, CPX_ALG_DUAL), 5);
    // After the injected failure comes a real refusal. Neither may be recorded, so the last method
    // must still be the one from the first, successful call.
    EXPECT_EQ(CPXsetintparam(env, CPX_PARAM_LPMETHOD, 7), CPXSTANDIN_ERR_BAD_PARAM_VALUE);
    EXPECT_EQ(standinLastLpMethod(), CPX_ALG_PRIMAL);
    standinResetFaults();
    EXPECT_EQ(standinLastLpMethod(), -1);
}

}  // namespace
