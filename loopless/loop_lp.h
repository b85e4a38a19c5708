// The linear programmes of the loopless code run on the engine's solver
// interface: one solver object per thread, created, used and destroyed by
// that thread, which ends its solver environment before it stops.
#ifndef LOOPLESS_LOOP_LP_H
#define LOOPLESS_LOOP_LP_H

#include "lp_solver.h"

#include <memory>

namespace loopless {

using LoopLp = fvaengine::LpSolver;
using fvaengine::SolveStatus;

inline std::unique_ptr<LoopLp> createLoopLp(fvaengine::SolverKind kind)
{
    return fvaengine::createSolver(kind);
}

inline void endLoopLpThread()
{
    fvaengine::endSolverThread();
}

}  // namespace loopless

#endif
