#include "glpk_fault.h"

#include <glpk.h>

#include <climits>

namespace {

// Long enough for any solve of the fuzzer's tiny models.
const int WARM_LIMIT_MS = 200;

int solvesDone = 0;
int failingSolve = 0;
int failingResult = 0;

} // namespace

void glpkFaultArm(int nth, int result)
{
    solvesDone = 0;
    failingSolve = nth;
    failingResult = result;
}

extern "C" int __wrap_glp_simplex(glp_prob *problem, const glp_smcp *control)
{
    if (++solvesDone == failingSolve) return failingResult;
    // Every finite limit beyond WARM_LIMIT_MS is shortened to it, that of
    // the warm solves and those of the initial solve and the cold restarts
    // alike. A solve without a limit (INT_MAX) keeps none, so that a solve
    // that never ends shows.
    glp_smcp shortened = *control;
    if (shortened.tm_lim != INT_MAX && shortened.tm_lim > WARM_LIMIT_MS)
        shortened.tm_lim = WARM_LIMIT_MS;
    return glp_simplex(problem, &shortened);  // this library is not wrapped
}
