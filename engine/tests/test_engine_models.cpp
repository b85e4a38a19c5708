// The engine on the project's own genome-scale models, where a toy does
// not show the fault.
#include "chunk_solver.h"
#include "fva_engine.h"
#include "model_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace fvaengine;

namespace {

// RECON1's reduced LP: GLPK's presolver called it infeasible, and the
// warm solves of ARTFR212's maximum (333,333, beside bounds of 999,999)
// ended infeasible on the way; the solve from scratch without the
// presolver finds it.
TEST(EngineOnRecon1, GlpkFindsTheEndThatItsPresolverCalledInfeasible)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/RECON1.mat");
    LpModel model = quarvel::engineModel(data);
    int column = (int)(std::find(data.rxns.begin(), data.rxns.end(), "ARTFR212") - data.rxns.begin());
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

}  // namespace
