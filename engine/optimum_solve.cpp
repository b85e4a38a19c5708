// The optimum of a sweep, from scratch: by CLP after its presolver, handed
// on to GLPK as a basis where GLPK sweeps.
#include "optimum_solve.h"

#include "reduced_solver.h"

namespace fvaengine {
namespace {

// A CLP copy of the LP the sweep's solvers hold, solved from scratch; the
// basis it ends at, in GLPK's codes, or an empty one.
Basis clpOptimumBasis(const LpModel &model, const SolverFactory &makeSolver, const ReducedModel &reduced)
{
    std::unique_ptr<LpSolver> clp = makeSolver(SolverKind::Clp);
    if (reduced.full)
        clp = reducedSolver(std::move(clp), reduced);
    if (!clp->load(model).empty() || clp->solveCold() != SolveStatus::Optimal)
        return Basis();
    return basisFor(SolverKind::Glpk, clp->readBasis(), SolverKind::Clp);
}

SolveStatus solveFromScratchVia(LpSolver &solver, const LpModel &model, SolverKind kind,
                                const SolverFactory &makeSolver, const ReducedModel &reduced)
{
    if (kind != SolverKind::Glpk)
        return solver.solveCold();
    Basis start = clpOptimumBasis(model, makeSolver, reduced);
    if (start.columns.empty())
        return solver.solveCold();
    solver.writeBasis(start);
    // A warm solve that fails restarts from scratch by itself.
    return solver.solveWarm();
}

}  // namespace

SolveStatus solveOptimumFromScratch(SweepBoard &board, LpSolver &solver)
{
    return solveFromScratchVia(solver, *board.model, board.solver, board.makeSolver, board.reduced);
}

SolveStatus solveModelFromScratch(LpSolver &solver, const LpModel &model, SolverKind kind)
{
    return solveFromScratchVia(solver, model, kind, createSolver, ReducedModel());
}

bool certifyOptimum(SweepBoard &board, LpSolver &solver, double &value)
{
    std::unique_ptr<LpSolver> glpk;
    if (board.solver != SolverKind::Glpk) {
        glpk = board.makeSolver(SolverKind::Glpk);
        if (board.reduced.full)
            glpk = reducedSolver(std::move(glpk), board.reduced);
        if (!glpk->load(*board.model).empty())
            glpk.reset();
    }
    return certifiedOptimum(solver, board.solver, glpk.get(), value);
}

}  // namespace fvaengine
