// The solver of each kind behind LpSolver.
#include "lp_solver.h"

#include "clp_solver.h"
#include "glpk_solver.h"

namespace fvaengine {

std::unique_ptr<LpSolver> createSolver(SolverKind kind)
{
    if (kind == SolverKind::Clp)
        return createClpSolver();
    return createGlpkSolver();
}

const char *solverName(SolverKind kind)
{
    return kind == SolverKind::Clp ? "CLP" : "GLPK";
}

void endSolverThread()
{
    endGlpkThread();
}

}  // namespace fvaengine
