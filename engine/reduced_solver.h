// A solver that holds the reduced LP of the coupled groups but is driven
// in the full model's columns and rows: the sweep sets objective
// coefficients, adds the held row and reads fluxes and bases as if it
// held the full model.
#ifndef FVA_REDUCED_SOLVER_H
#define FVA_REDUCED_SOLVER_H

#include "lp_solver.h"
#include "reduced_model.h"

#include <memory>

namespace fvaengine {

// Wraps inner (not yet loaded); reduced must outlive the solver. Its
// load() takes only reduced.full, and loads reduced.lp into inner.
std::unique_ptr<LpSolver> reducedSolver(std::unique_ptr<LpSolver> inner, const ReducedModel &reduced);

}  // namespace fvaengine

#endif
