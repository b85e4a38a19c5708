// The held objective: the one rule for the bound of the held row, the row
// itself, and what a reaction's problem may do when the solver cannot
// answer it at the held optimum.
#ifndef FVA_HELD_OBJECTIVE_H
#define FVA_HELD_OBJECTIVE_H

#include "sweep_board.h"

namespace fvaengine {

// c'x of the model's own objective, summed in extended precision.
double objectiveAt(const LpModel &model, const double *x);

// The bound of the held row for this optimum: the caller's (HoldRule::
// Given), or percent of the way from the worst to it (HoldRule::
// PercentOfOptimum).
double targetFor(const Options &options, double optimum, bool certified, int sense);

// Hold the objective by one row, then clear the objective: from here on
// only single coefficients and the direction change. Returns the row.
int holdObjective(LpSolver &solver, const LpModel &model, double target);

// Whether x meets the held row of the board within the rounding of c'x.
bool meetsHeldRow(const SweepBoard &board, const double *x);

// The sweep's LP on GLPK, with the held row and the held basis: where a
// CLP sweep's solution leaves the held optimum, the same problem is solved
// here. Null when GLPK refuses the LP.
std::unique_ptr<LpSolver> heldCopyOnGlpk(SweepBoard &board);

// The last resort for a problem the solver cannot answer at the held
// optimum itself: solved again with the held row kRescueRoom max(1, |z|)
// looser, for that problem alone (loose true), then the row is restored
// (loose false).
const double kRescueRoom = 1e-9;
void loosenHeldRow(const SweepBoard &board, LpSolver &solver, bool loose);

}  // namespace fvaengine

#endif
