// The CLP side of LpSolver (clp_solver.cpp).
#ifndef FVA_CLP_SOLVER_H
#define FVA_CLP_SOLVER_H

#include "lp_solver.h"

namespace fvaengine {

std::unique_ptr<LpSolver> createClpSolver();

}  // namespace fvaengine

#endif
