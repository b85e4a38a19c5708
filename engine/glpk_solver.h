// The GLPK side of LpSolver (glpk_solver.cpp).
#ifndef FVA_GLPK_SOLVER_H
#define FVA_GLPK_SOLVER_H

#include "lp_solver.h"

namespace fvaengine {

std::unique_ptr<LpSolver> createGlpkSolver();
// Frees the calling thread's GLPK environment.
void endGlpkThread();
// Whether this GLPK keeps its environment per thread.
bool glpkHasThreadLocalStorage();

}  // namespace fvaengine

#endif
