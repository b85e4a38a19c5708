// The model's optimum, the one solve from scratch of a sweep.
#ifndef FVA_OPTIMUM_SOLVE_H
#define FVA_OPTIMUM_SOLVE_H

#include "sweep_board.h"

namespace fvaengine {

// Solve the optimum of the LP that solver holds (as loaded: the model's
// own objective) and leave solver at its optimal basis. GLPK's own solve
// from scratch takes 0.5 s on Recon3D and CLP's 0.09 s after CLP's
// presolver, so a GLPK sweep starts from CLP's basis, written into GLPK
// and solved warm there (no or few pivots); GLPK solves from scratch
// should CLP not find the optimum.
SolveStatus solveOptimumFromScratch(SweepBoard &board, LpSolver &solver);

// The same for solver of this kind holding model itself (not a reduced
// LP), for analyses that solve a model's optimum outside a sweep.
SolveStatus solveModelFromScratch(LpSolver &solver, const LpModel &model, SolverKind kind);

// The optimum at solver's optimal basis as a value the LP meets (see
// LpSolver::certifiedObjective), checked by GLPK; where the sweep solves
// with CLP, by a GLPK copy of the LP at CLP's basis. False: not certified.
bool certifyOptimum(SweepBoard &board, LpSolver &solver, double &value);

}  // namespace fvaengine

#endif
