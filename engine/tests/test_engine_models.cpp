// The engine on the project's own genome-scale models, where a toy does
// not show the fault.
#include "chunk_solver.h"
#include "fva_engine.h"
#include "lp_solver.h"
#include "model_files.h"
#include "reduced_model.h"
#include "reduced_solver.h"
#include "zero_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace fvaengine;

namespace {

int columnOf(const MetabolicModel &data, const char *id)
{
    return (int)(std::find(data.rxns.begin(), data.rxns.end(), id) - data.rxns.begin());
}

// RECON1's reduced LP: GLPK's presolver called it infeasible, and the
// warm solves of ARTFR212's maximum (333,333, beside bounds of 999,999)
// ended infeasible on the way; the solve from scratch without the
// presolver finds it.
TEST(EngineOnRecon1, GlpkFindsTheEndThatItsPresolverCalledInfeasible)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/RECON1.mat");
    LpModel model = quarvel::engineModel(data);
    int column = columnOf(data, "ARTFR212");
    ASSERT_LT(column, model.columns);
    Options options;
    options.reactions = {column};
    options.threads = 1;
    Result clp, glpk;
    options.solver = SolverKind::Clp;
    clp = runFva(model, options);
    options.solver = SolverKind::Glpk;
    glpk = runFva(model, options);
    ASSERT_EQ(STATUS_DONE, clp.status) << clp.message;
    EXPECT_EQ(STATUS_DONE, glpk.status) << glpk.message;
    EXPECT_NEAR(clp.maximum[0], glpk.maximum[0], 1e-6 * std::max(1.0, std::fabs(clp.maximum[0])));
    EXPECT_NEAR(clp.minimum[0], glpk.minimum[0], 1e-6 * std::max(1.0, std::fabs(clp.minimum[0])));
}

// RECON1 from one optimal basis of its reduced LP (CLP's, after one more
// primal run): GLPK's warm solve of O2Stm's minimum, the one from the
// restart basis and both from scratch all ended "infeasible"; the scaled
// solve finds it, within 1e-6 of the -20,000 every other route gives.
TEST(EngineOnRecon1, GlpkFindsTheEndThatEveryUnscaledPathCalledInfeasible)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/RECON1.mat");
    LpModel model = quarvel::engineModel(data);
    CoupledColumns coupled = findCoupledColumns(model);
    ReducedModel reduced;
    ASSERT_TRUE(buildReducedModel(model, coupled, findZeroColumns(model, coupled), reduced));
    std::unique_ptr<LpSolver> clp = reducedSolver(createSolver(SolverKind::Clp), reduced);
    ASSERT_EQ("", clp->load(model));
    ASSERT_EQ(SolveStatus::Optimal, clp->solveCold());
    ASSERT_EQ(SolveStatus::Optimal, clp->solveWarm());

    KnownOptimum known;
    known.objective = clp->objectiveValue();
    known.flux.resize(model.columns);
    clp->readPrimal(known.flux.data());
    Basis basis = basisFor(SolverKind::Glpk, clp->readBasis(), SolverKind::Clp);
    known.basisRows = basis.rows;
    known.basisColumns = basis.columns;
    known.solver = SolverKind::Glpk;

    Options options;
    options.reactions = {columnOf(data, "O2Stm")};
    options.threads = 1;
    options.knownOptimum = &known;
    Result r = runFva(model, options);
    EXPECT_EQ(STATUS_DONE, r.status) << r.message;
    EXPECT_NEAR(-20000, r.minimum[0], 2e-6 * 20000);
}

}  // namespace
