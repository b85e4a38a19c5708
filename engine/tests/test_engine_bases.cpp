// Bases passed between the engine's two solvers: a GLPK sweep starts from
// the optimum CLP found, so CLP's optimal basis must be one GLPK takes (as
// many basic variables as rows) and must start GLPK at the same optimum.
#include "lp_solver.h"
#include "model_files.h"
#include "reduced_model.h"
#include "zero_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace fvaengine;

namespace {

const int kBasic = 1;   // in both solvers' codes

long long basicCount(const Basis &basis)
{
    return std::count(basis.rows.begin(), basis.rows.end(), kBasic) +
           std::count(basis.columns.begin(), basis.columns.end(), kBasic);
}

// The LP the sweep solves: the reduced one where the model has coupled
// columns.
LpModel sweptLp(const std::string &name)
{
    LpModel model = quarvel::readModelFile(std::string(MODELS_DIR) + "/" + name + ".mat");
    CoupledColumns coupled = findCoupledColumns(model);
    ReducedModel reduced;
    if (!buildReducedModel(model, coupled, findZeroColumns(model, coupled), reduced))
        return model;
    return reduced.lp;
}

class OptimumBasisBetweenSolvers : public ::testing::TestWithParam<const char *> {};

TEST_P(OptimumBasisBetweenSolvers, OneSolversOptimumIsTheOthersStart)
{
    LpModel lp = sweptLp(GetParam());
    const SolverKind kinds[2] = {SolverKind::Clp, SolverKind::Glpk};
    for (int k = 0; k < 2; ++k) {
        SolverKind from = kinds[k], to = kinds[1 - k];
        std::unique_ptr<LpSolver> first = createSolver(from), second = createSolver(to);
        ASSERT_EQ("", first->load(lp));
        ASSERT_EQ(SolveStatus::Optimal, first->solveCold()) << solverName(from);
        Basis basis = first->readBasis();
        EXPECT_EQ(lp.rows, basicCount(basis)) << solverName(from) << "'s optimal basis";

        ASSERT_EQ("", second->load(lp));
        second->writeBasis(basisFor(to, basis, from));
        ASSERT_EQ(SolveStatus::Optimal, second->solveWarm()) << solverName(to);
        double z = first->objectiveValue();
        EXPECT_NEAR(z, second->objectiveValue(), 1e-9 * std::max(1.0, std::fabs(z))) << solverName(to);
        EXPECT_EQ(lp.rows, basicCount(second->readBasis())) << solverName(to);
    }
    endSolverThread();
}

// Recon3D's presolved CLP optimum came back with four basic variables too
// many, which GLPK refuses as a start.
INSTANTIATE_TEST_SUITE_P(Models, OptimumBasisBetweenSolvers, ::testing::Values("iJO1366", "Recon3D"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

}  // namespace
