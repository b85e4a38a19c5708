// The current basis of a GLPK problem, checked in rational arithmetic on
// the problem's own doubles. glp_exact reads every number as the simplest
// fraction within 1e-10 of it, so its optimum is exact for data a little
// off the model's; this check says whether the basis it left is optimal
// for the model's data themselves, mends it with a few simplex pivots in
// rational arithmetic where it is not, and gives the exact value there.
#pragma once

#include <glpk.h>

// False when the basis is not primal and dual feasible, in exact
// arithmetic, for the problem's data as stored, and a few pivots do not
// make it so (the problem's own basis is left as it is). On true, *value
// is the objective's exact value at the mended basis, rounded to a
// double: down for roundToward < 0, up for > 0, toward zero for 0.
bool exactBasisValue(glp_prob *problem, double *value, int roundToward = 0);
