// The reduced LP of the coupled groups: its summed columns against the
// full model's, the cases it must leave to the full model, and sweeps on
// it against sweeps of the full model.
#include "coupled_columns.h"
#include "fva_engine.h"
#include "lp_solver.h"
#include "reduced_model.h"
#include "sweep_board.h"
#include "toy_models.h"
#include "zero_columns.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fvaengine;
using enginetest::allColumns;
using enginetest::modelFrom;
using enginetest::violation;

namespace {

// A pathway between branches: R1 (0..10) into A, R2: A -> B and R3: A -> B
// (0..4), R4: B -> C, R5: 3 C -> 2 D (0..2), R6 takes D out, the
// objective. C and D tie R5 = R4 / 3 and R6 = 2 R5.
LpModel pathwayToy()
{
    const double inf = INFINITY;
    //                      A   B   C   D
    std::vector<double> S = {1, 0, 0, 0,     // R1
                             -1, 1, 0, 0,    // R2
                             -1, 1, 0, 0,    // R3
                             0, -1, 1, 0,    // R4
                             0, 0, -3, 2,    // R5
                             0, 0, 0, -1};   // R6
    return modelFrom(4, 6, S, {0, 0, 0, 0, 0, 0}, {10, inf, 4, inf, 2, inf}, {0, 0, 0, 0, 0, 1});
}

// v1 = 3 v2 by the first row; the second row says the same in other
// numbers, and its sum over the group, 0.1 x 3 - 0.3, is 5.6e-17 in
// floating point, not 0: it must go with the first.
LpModel nearCancelToy()
{
    const double inf = INFINITY;
    std::vector<double> S = {1, 0.1, 0, -3, -0.3, 1, 0, 0, -1, 0, 0, -1};
    return modelFrom(3, 4, S, {0, 0, 0, 0}, {9, 10, 2, inf}, {0, 0, 0, 1});
}

// R1 (0..10) into A, R2: A -> 1000 B, R3 takes B out, the objective: one
// group with the ratio 1000, kept apart in the reduced LP. At 90 %: R1 and
// R2 [9, 10], R3 [9000, 10000].
LpModel wideRatioToy()
{
    const double inf = INFINITY;
    std::vector<double> S = {1, 0, -1, 1000, 0, -1};
    return modelFrom(2, 3, S, {0, 0, 0}, {10, inf, inf}, {0, 0, 1});
}

struct Toy {
    const char *what;
    LpModel model;
    int columns, rows;  // of the reduced LP
};

std::vector<Toy> toys()
{
    return {{"chain", enginetest::chainToy(), 1, 0},
            {"negative ratio", enginetest::backwardToy(), 1, 0},
            {"cycle", enginetest::cycleToy(), 5, 2},
            {"unbounded, ratio -1", enginetest::backwardCycleToy(), 5, 2},
            {"dead ends", enginetest::deadEndToy(), 2, 1},
            {"pathway", pathwayToy(), 4, 2},
            {"near cancel", nearCancelToy(), 3, 1},
            {"ratio 1000", wideRatioToy(), 3, 2}};
}

ReducedModel reduce(const LpModel &model)
{
    CoupledColumns coupled = findCoupledColumns(model);
    ReducedModel reduced;
    reduced.full = nullptr;
    EXPECT_TRUE(buildReducedModel(model, coupled, findZeroColumns(model, coupled), reduced));
    return reduced;
}

// S x, row by row.
std::vector<double> activity(const LpModel &model, const double *x)
{
    std::vector<double> a(model.rows, 0.0);
    for (int j = 0; j < model.columns; ++j)
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t)
            a[model.rowIndices[t]] += model.values[t] * x[j];
    return a;
}

double objectiveAt(const LpModel &model, const double *x)
{
    double value = 0;
    for (int j = 0; j < model.columns; ++j)
        value += model.objective[j] * x[j];
    return value;
}

// For any y, the full flux x of y has S x = (the reduced S) y on the kept
// rows and 0 on the dropped ones, and c'x = (the reduced c)'y: the summed
// columns are the members' columns times their ratios. At each finite
// bound of a group every member keeps its own bounds.
TEST(ReducedModel, SummedColumnsActAsTheMembersDo)
{
    for (const Toy &toy : toys()) {
        const LpModel &model = toy.model;
        ReducedModel reduced = reduce(model);
        const LpModel &lp = reduced.lp;
        ASSERT_EQ(lp.columns, toy.columns) << toy.what;
        EXPECT_EQ(lp.rows, toy.rows) << toy.what;
        for (double v : lp.values)
            EXPECT_GE(std::fabs(v), 1e-12) << toy.what;
        for (int trial = 0; trial < 3; ++trial) {
            std::vector<double> y(lp.columns), x(model.columns);
            for (int c = 0; c < lp.columns; ++c)
                y[c] = 1.0 + 0.37 * c + 1.9 * trial;
            expandFlux(reduced, y.data(), x.data());
            std::vector<double> full = activity(model, x.data()), small = activity(lp, y.data());
            std::vector<char> kept(model.rows, 0);
            for (int i = 0; i < lp.rows; ++i) {
                kept[reduced.keptRow[i]] = 1;
                EXPECT_NEAR(full[reduced.keptRow[i]], small[i], 1e-12) << toy.what << ", row " << i;
            }
            for (int i = 0; i < model.rows; ++i) {
                if (!kept[i]) {
                    EXPECT_NEAR(full[i], 0, 1e-12) << toy.what << ", dropped row " << i;
                }
            }
            EXPECT_NEAR(objectiveAt(model, x.data()), objectiveAt(lp, y.data()), 1e-12) << toy.what;
        }
        for (int c = 0; c < lp.columns; ++c) {
            for (double bound : {lp.lower[c], lp.upper[c]}) {
                if (!std::isfinite(bound))
                    continue;
                std::vector<double> y(lp.columns, 0.0), x(model.columns);
                y[c] = bound;
                expandFlux(reduced, y.data(), x.data());
                for (int p = reduced.memberStarts[c]; p < reduced.memberStarts[c + 1]; ++p) {
                    int j = reduced.members[p];
                    EXPECT_GE(x[j], model.lower[j] - 1e-12) << toy.what << ", column " << j;
                    EXPECT_LE(x[j], model.upper[j] + 1e-12) << toy.what << ", column " << j;
                }
            }
        }
    }
}

// Models where dropping or merging would change the answer: the full
// model is solved, with the same result as without coupling.
TEST(ReducedModel, ModelsItWouldChangeAreSolvedWhole)
{
    LpModel zeroNotAllowed = enginetest::deadEndToy();
    zeroNotAllowed.lower[5] = 1;   // R6 is held at zero by S
    LpModel emptyGroup = pathwayToy();
    emptyGroup.lower[5] = 5;       // R6 = 2/3 R4 >= 5, but R5 = R4 / 3 <= 2
    emptyGroup.upper[3] = 6;       // and R4 <= 6
    // v1 = 0.01 v2 and 1e-11 v1 in a row of three: a summed entry of 1e-13.
    LpModel tinyEntry = modelFrom(2, 4, {1, 1e-11, -0.01, 0, 0, 1, 0, -1}, {0, 0, 0, 0},
                                  {10, 10, 10, 10}, {0, 0, 0, 1});
    struct Case {
        const char *what;
        LpModel model;
    } cases[] = {{"zero column bounded away from 0", zeroNotAllowed},
                 {"group bounds leave no flux", emptyGroup},
                 {"summed entry below 1e-12", tinyEntry}};
    for (const Case &c : cases) {
        CoupledColumns coupled = findCoupledColumns(c.model);
        ReducedModel reduced;
        EXPECT_FALSE(buildReducedModel(c.model, coupled, findZeroColumns(c.model, coupled), reduced))
            << c.what;
        EXPECT_EQ(reduced.full, nullptr) << c.what;
        Result r[2];
        for (bool couple : {false, true}) {
            Options o;
            o.reactions = allColumns(c.model);
            o.threads = 1;
            o.coupleColumns = couple;
            r[couple] = runFva(c.model, o);
        }
        EXPECT_EQ(r[1].status, r[0].status) << c.what;
        for (int j = 0; j < c.model.columns; ++j) {
            if (r[0].status == STATUS_DONE) {
                EXPECT_NEAR(r[1].minimum[j], r[0].minimum[j], 1e-9) << c.what << ", " << j;
                EXPECT_NEAR(r[1].maximum[j], r[0].maximum[j], 1e-9) << c.what << ", " << j;
            }
        }
    }
}

// A real solver that notes the size of the LP it was given.
class SizeNotingSolver : public LpSolver {
public:
    SizeNotingSolver(SolverKind kind, std::atomic<int> &columns) : real_(createSolver(kind)), columns_(columns) {}
    std::string load(const LpModel &m) override
    {
        columns_ = m.columns;
        return real_->load(m);
    }
    SolveStatus solveCold() override { return real_->solveCold(); }
    SolveStatus solveWarm() override { return real_->solveWarm(); }
    double objectiveValue() const override { return real_->objectiveValue(); }
    void readPrimal(double *x) const override { real_->readPrimal(x); }
    int columns() const override { return real_->columns(); }
    void setObjectiveCoefficient(int c, double v) override { real_->setObjectiveCoefficient(c, v); }
    void setObjectiveSense(int sense) override { real_->setObjectiveSense(sense); }
    void setColumnBounds(int c, double lo, double up) override { real_->setColumnBounds(c, lo, up); }
    int addRow(const std::vector<int> &c, const std::vector<double> &v, double lo, double up) override
    {
        return real_->addRow(c, v, lo, up);
    }
    void setRowBounds(int row, double lo, double up) override { real_->setRowBounds(row, lo, up); }
    Basis readBasis() const override { return real_->readBasis(); }
    void writeBasis(const Basis &b) override { real_->writeBasis(b); }

private:
    std::unique_ptr<LpSolver> real_;
    std::atomic<int> &columns_;
};

void expectSameEnd(double got, double wanted, const std::string &what)
{
    if (std::isinf(wanted))
        EXPECT_EQ(got, wanted) << what;
    else
        EXPECT_NEAR(got, wanted, 1e-9 * std::max(1.0, std::fabs(wanted))) << what;
}

// Every flux vector is a flux of the full model that holds the objective
// and attains its own end.
void expectFullFluxes(const LpModel &model, const Options &o, const Result &r, const std::string &what)
{
    size_t n = (size_t)model.columns;
    ASSERT_EQ(r.maximumFlux.size(), o.reactions.size() * n) << what;
    EXPECT_LT(violation(model, r.optimumFlux.data()), 1e-9) << what << ", optimum";
    EXPECT_NEAR(objectiveAt(model, r.optimumFlux.data()), r.objective, 1e-9) << what;
    for (size_t p = 0; p < o.reactions.size(); ++p) {
        for (int end = 0; end < 2; ++end) {
            const double *x = (end == 0 ? r.minimumFlux : r.maximumFlux).data() + p * n;
            double value = end == 0 ? r.minimum[p] : r.maximum[p];
            std::string at = what + ", column " + std::to_string(o.reactions[p] + 1) + (end ? " max" : " min");
            if (std::isinf(value))
                continue;
            EXPECT_LT(violation(model, x), 1e-9) << at;
            EXPECT_GE(objectiveAt(model, x), r.heldTarget - 1e-9) << at;
            EXPECT_NEAR(x[o.reactions[p]], value, 1e-9) << at;
        }
    }
}

// The sweep on the reduced LP gives the ranges of the sweep of every
// column on the full model, with full flux vectors; its optimum, given
// back as a known optimum, starts a second call that agrees.
TEST(ReducedModel, SweepOnTheReducedLpAgreesWithTheFullModel)
{
    for (const Toy &toy : toys()) {
        const LpModel &model = toy.model;
        for (SolverKind kind : {SolverKind::Glpk, SolverKind::Clp}) {
            for (int threads : {1, 3}) {
                Options o;
                o.reactions = allColumns(model);
                o.solver = kind;
                o.threads = threads;
                o.fluxVectors = true;
                o.coupleColumns = false;
                Result whole = runFva(model, o);
                o.coupleColumns = true;
                std::atomic<int> loaded{-1};
                Result r = runFvaWithSolvers(model, o, [&](SolverKind k) {
                    return std::unique_ptr<LpSolver>(new SizeNotingSolver(k, loaded));
                });
                std::string what = std::string(toy.what) + ", " + solverName(kind) + " on " +
                                   std::to_string(threads);
                ASSERT_EQ(whole.status, STATUS_DONE) << what << ": " << whole.message;
                ASSERT_EQ(r.status, STATUS_DONE) << what << ": " << r.message;
                EXPECT_EQ(loaded.load(), toy.columns) << what;
                EXPECT_NEAR(r.objective, whole.objective, 1e-9) << what;
                for (int j = 0; j < model.columns; ++j) {
                    expectSameEnd(r.minimum[j], whole.minimum[j], what + " min " + std::to_string(j + 1));
                    expectSameEnd(r.maximum[j], whole.maximum[j], what + " max " + std::to_string(j + 1));
                }
                expectFullFluxes(model, o, r, what);

                KnownOptimum known = knownOptimumOf(r, kind);
                o.cooperation.knownOptimum = &known;
                Result again = runFva(model, o);
                ASSERT_EQ(again.status, STATUS_DONE) << what << ", known optimum: " << again.message;
                for (int j = 0; j < model.columns; ++j) {
                    expectSameEnd(again.minimum[j], whole.minimum[j], what + " again min " + std::to_string(j + 1));
                    expectSameEnd(again.maximum[j], whole.maximum[j], what + " again max " + std::to_string(j + 1));
                }
            }
        }
    }
}

}  // namespace
