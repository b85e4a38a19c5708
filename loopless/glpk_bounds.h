// GLPK's bound type for an interval with -Inf / +Inf for a missing side.
#ifndef LOOPLESS_GLPK_BOUNDS_H
#define LOOPLESS_GLPK_BOUNDS_H

#include <glpk.h>

#include <cmath>

namespace loopless {

inline int glpkBoundType(double lower, double upper)
{
    bool hasLower = std::isfinite(lower), hasUpper = std::isfinite(upper);
    if (hasLower && hasUpper)
        return lower == upper ? GLP_FX : GLP_DB;
    if (hasLower)
        return GLP_LO;
    return hasUpper ? GLP_UP : GLP_FR;
}

}  // namespace loopless

#endif
