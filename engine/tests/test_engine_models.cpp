// The engine on the project's own genome-scale models, where a toy does
// not show the fault.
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
    LpModel model = data;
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
    LpModel model = data;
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
    options.cooperation.knownOptimum = &known;
    Result r = runFva(model, options);
    EXPECT_EQ(STATUS_DONE, r.status) << r.message;
    EXPECT_NEAR(-20000, r.minimum[0], 2e-6 * 20000);
}

}  // namespace

namespace {

// e_coli_core at 100 %: every exact range there is a point where the
// optimum pins it (ACONTa at 6.00724958, ADK1 at 0), which a held row
// looser than the optimum itself widens (it gave 6.00724 to 6.00727 and
// an ADK1 maximum of 1.96e-5). With 'exact' every solved end is
// certified on both solvers, and comes out as the default sweep's.
TEST(EngineOnEColiCore, TheOptimumItselfIsHeldAndExactCertifiesEveryEnd)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/e_coli_core.mat");
    LpModel model = data;
    int aconta = columnOf(data, "ACONTa"), adk1 = columnOf(data, "ADK1");
    for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
        SCOPED_TRACE(solverName(solver));
        Options options;
        options.percent = 100;
        options.solver = solver;
        options.threads = 2;
        for (int j = 0; j < model.columns; ++j)
            options.reactions.push_back(j);
        Result plain = runFva(model, options);
        ASSERT_EQ(plain.status, STATUS_DONE) << plain.message;
        EXPECT_TRUE(plain.optimumCertified);
        EXPECT_EQ(plain.solvesInDoubt, 0);
        EXPECT_NEAR(plain.minimum[aconta], 6.00724958, 1e-8);
        EXPECT_LT(plain.maximum[aconta] - plain.minimum[aconta], 1e-9);
        EXPECT_LT(plain.maximum[adk1], 1e-9);

        options.exact = true;
        Result exact = runFva(model, options);
        ASSERT_EQ(exact.status, STATUS_DONE) << exact.message;
        EXPECT_EQ(exact.solvesInDoubt, 0);
        for (int j = 0; j < model.columns; ++j) {
            EXPECT_NEAR(exact.minimum[j], plain.minimum[j], 1e-9 * std::max(1.0, std::fabs(plain.minimum[j])));
            EXPECT_NEAR(exact.maximum[j], plain.maximum[j], 1e-9 * std::max(1.0, std::fabs(plain.maximum[j])));
        }
    }
}

}  // namespace
