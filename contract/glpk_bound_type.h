/* The GLPK type of a pair of bounds: fixed where they are equal, free where
 * both are infinite, one-sided where one is, double-bounded otherwise. The
 * one rule for the GLPK plug-in, the engine's GLPK side and the
 * benchmarks that sweep as the plug-in does. Pairs that no type can hold
 * (a lower bound of +Inf, an upper one of -Inf) are the caller's to
 * refuse first. */
#ifndef FVA_GLPK_BOUND_TYPE_H
#define FVA_GLPK_BOUND_TYPE_H

#include <glpk.h>

#include <cmath>

inline int glpkBoundType(double lower, double upper)
{
    if (lower == upper)
        return GLP_FX;
    if (std::isinf(lower) && std::isinf(upper))
        return GLP_FR;
    if (std::isinf(upper))
        return GLP_LO;
    if (std::isinf(lower))
        return GLP_UP;
    return GLP_DB;
}

#endif
