/* Call contract shared by the FVA plug-ins: where each input and output
 * sits in the MEX argument lists, and what the RES codes mean.
 * Both plug-ins take the same nine inputs and give four outputs, or seven
 * in flux-vector mode. */
#ifndef FVA_CONTRACT_H
#define FVA_CONTRACT_H

/* Inputs, 0-based positions in prhs. */
enum {
    IN_F = 0,            /* objective coefficients, n x 1 */
    IN_A = 1,            /* constraint matrix, m x n */
    IN_B = 2,            /* right-hand side, m x 1 */
    IN_CSENSE = 3,       /* row senses, m characters */
    IN_LB = 4,           /* lower bounds, n x 1 */
    IN_UB = 5,           /* upper bounds, n x 1 */
    IN_PERCENT = 6,      /* share of the optimum to hold, in percent */
    IN_OBJSENSE = 7,     /* 1 minimises, anything else maximises */
    IN_REACTION_IDX = 8, /* 1-based columns to scan, k x 1 */
    NUM_INPUTS = 9
};

/* Outputs, 0-based positions in plhs. */
enum {
    OUT_FLUX_MIN = 0,    /* n x 1 */
    OUT_FLUX_MAX = 1,    /* n x 1 */
    OUT_OBJ_VALUE = 2,   /* 1 x 1 */
    OUT_RES = 3,         /* 1 x 1 */
    OUT_FBA_SOL = 4,     /* n x 1, flux-vector mode only */
    OUT_FVA_SOL_MIN = 5, /* n x k, flux-vector mode only */
    OUT_FVA_SOL_MAX = 6, /* n x k, flux-vector mode only */
    NUM_PLAIN_OUTPUTS = 4,
    NUM_FLUX_VECTOR_OUTPUTS = 7
};

/* RES codes. */
enum {
    RES_DONE = 0,              /* the analysis ran to its end */
    RES_INITIAL_FAILED = 1,    /* the initial problem was not solved */
    RES_REACTION_FAILED = 2    /* a per-reaction problem was not solved */
};

/* The 32-bit builds (MX_COMPAT_32) have no flux-vector mode. */
#if defined(MX_COMPAT_32)
#define FVA_FLUX_VECTOR_MODE 0
#else
#define FVA_FLUX_VECTOR_MODE 1
#endif

/* Granularity to which the optimum is rounded before it is held. */
#define FVA_OBJECTIVE_GRANULARITY 1e-6

#ifdef __cplusplus
#include <climits>
#include <cmath>

/* objSense as the plug-ins read it: truncated toward zero; a value that no
 * int can hold (NaN included) becomes INT_MIN, which is not 1 and so
 * maximises. */
inline int objectiveSenseCode(double objSense)
{
    if (!(objSense > (double)INT_MIN - 1.0 && objSense < (double)INT_MAX + 1.0))
        return INT_MIN;
    return (int)objSense;
}

/* 1 minimises; every other code maximises. */
inline bool minimisesFor(int objSenseCode)
{
    return objSenseCode == 1;
}

/* The value at which the objective row holds the objective: the optimum
 * rounded to a multiple of FVA_OBJECTIVE_GRANULARITY toward the row's
 * looser side (down when maximising, where the row reads f'x >= target; up
 * when minimising, where it reads f'x <= target), so that at percent 100
 * the optimum itself meets the row; then scaled by percent / 100. The
 * order of the operations is part of the rule: optimum / granularity (not
 * times 1e6), round, times granularity, times percent, divided by 100. */
inline double heldObjective(double optimum, bool maximising, double percent)
{
    double q = optimum / FVA_OBJECTIVE_GRANULARITY;
    double rounded = maximising ? std::floor(q) : std::ceil(q);
    return rounded * FVA_OBJECTIVE_GRANULARITY * percent / 100;
}
#endif

#endif
