// The engine's answers on small models with known ranges, on both solvers
// and with one and several threads.
#include "fva_engine.h"
#include "lp_solver.h"
#include "toy_models.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fvaengine;
using enginetest::allColumns;
using enginetest::cycleToy;

namespace {

struct Setting {
    SolverKind solver;
    int threads;
};

class EngineOnToy : public ::testing::TestWithParam<Setting> {
protected:
    // Every column is listed in order, so position j of the result is column j, as the test's loop
    // relies on. The percentage stays at its default.
    Options options(const LpModel &model) const
    {
        Options o;
        o.solver = GetParam().solver;
        o.threads = GetParam().threads;
        o.reactions = allColumns(model);
        return o;
    }
};

TEST_P(EngineOnToy, RangesAtNinetyPercentWithUnboundedCycle)
{
    LpModel model = cycleToy();
    Result r = runFva(model, options(model));
    ASSERT_EQ(r.status, STATUS_DONE) << r.message;
    EXPECT_NEAR(r.objective, 10, 1e-9);
    // 90 % of the optimum 10; the room kept for the solvers' tolerance, 1e-6 here, would only
    // matter for a target above 9.999999.
    EXPECT_NEAR(r.heldTarget, 9, 1e-12);
    // Columns 4 and 5 have no finite maximum, which counts as an answer, not as a failed end.
    std::vector<double> lo = {9, 4, 0, 0, 0, 9}, hi = {10, 10, 5, INFINITY, INFINITY, 10};
    for (int j = 0; j < model.columns; ++j) {
        EXPECT_NEAR(r.minimum[j], lo[j], 1e-9) << "column " << j + 1;
        // inf - inf is NaN, so an infinite maximum is compared for equality, not by distance.
        if (std::isinf(hi[j]))
            EXPECT_EQ(r.maximum[j], hi[j]) << "column " << j + 1;
        else
            EXPECT_NEAR(r.maximum[j], hi[j], 1e-9) << "column " << j + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(SolversAndThreads, EngineOnToy,
                         ::testing::Values(Setting{SolverKind::Glpk, 1}, Setting{SolverKind::Glpk, 4},
                                           Setting{SolverKind::Clp, 1}, Setting{SolverKind::Clp, 4}),
                         [](const ::testing::TestParamInfo<Setting> &info) {
                             // GoogleTest takes only letters, digits and underscores here, and
                             // each name must be unique.
                             return std::string(solverName(info.param.solver)) + "_" +
                                    std::to_string(info.param.threads) + "threads";
                         });

}  // namespace
