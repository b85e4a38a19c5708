/* Error codes of the CPLEX stand-in. Every status other than 0 that an
 * operation of cplex.h returns is one of these (unless a test injected
 * its own), and CPXgeterrorstring has a one-line text for each.
 * Solution statuses (CPX_STAT_*) are not error codes and have no text. */
#ifndef CPLEX_STANDIN_ERRORS_H
#define CPLEX_STANDIN_ERRORS_H

#define CPXSTANDIN_ERR_NO_ENVIRONMENT 1001 /* null or not an environment of ours */
#define CPXSTANDIN_ERR_NO_PROBLEM 1002     /* null or not a problem of ours */
#define CPXSTANDIN_ERR_NULL_POINTER 1003   /* required array or result pointer missing */
#define CPXSTANDIN_ERR_BAD_COUNT 1004      /* negative row, column or nonzero count */
#define CPXSTANDIN_ERR_BAD_INDEX 1005      /* row or column index out of range */
#define CPXSTANDIN_ERR_BAD_LAYOUT 1006     /* matbeg/matcnt/rmatbeg do not describe the arrays */
#define CPXSTANDIN_ERR_DUPLICATE 1007      /* the same row and column given twice */
#define CPXSTANDIN_ERR_NAN 1008            /* a value is NaN */
#define CPXSTANDIN_ERR_INFINITE 1009       /* infinite objective, matrix, rhs or range value */
#define CPXSTANDIN_ERR_BAD_SENSE 1010      /* row sense other than L, E, G, R */
#define CPXSTANDIN_ERR_BAD_OBJSENSE 1011   /* objective sense other than 1 or -1 */
#define CPXSTANDIN_ERR_BAD_PARAM 1012      /* parameter the stand-in does not know */
#define CPXSTANDIN_ERR_BAD_PARAM_VALUE 1013
#define CPXSTANDIN_ERR_BAD_PROBTYPE 1014   /* only linear programmes are offered */
#define CPXSTANDIN_ERR_NO_SOLUTION 1015    /* no optimal solution to read */
#define CPXSTANDIN_ERR_NO_MEMORY 1016
#define CPXSTANDIN_ERR_SOLVER_FAILED 1017  /* CLP gave up or failed inside */
#define CPXSTANDIN_ERR_BAD_BOUND 1018      /* lower bound +infinity or upper bound -infinity */
#define CPXSTANDIN_ERR_NO_COLUMNS_ADDED 1019 /* CPXaddrows cannot add columns */

#endif
