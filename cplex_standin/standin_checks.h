// The stand-in's checks of its arguments: handles, values, bounds, senses
// and the two matrix layouts of cplex.h. Each returns 0 or the stand-in's
// error code (standin_errors.h) for the first fault it meets, before the
// operation changes anything.
#ifndef CPLEX_STANDIN_CHECKS_H
#define CPLEX_STANDIN_CHECKS_H

#include "standin_handles.h"

namespace standin {

bool isEnvironment(CPXCENVptr env);
bool isProblem(CPXCLPptr lp);
int checkHandles(CPXCENVptr env, CPXCLPptr lp);

// At or beyond +-CPX_INFBOUND (+-Inf included).
bool isInfinite(double value);
// A value that must be finite: objective, matrix, right-hand side, range.
int checkFiniteValue(double value);
// The same for each of count values; a null array passes.
int checkFiniteValues(const double *values, int count);
// No NaN, no lower bound of +infinity, no upper bound of -infinity.
int checkBounds(const double *lb, const double *ub, int count);
// Every sense one of L, E, G, R; a null array passes.
int checkSenses(const char *sense, int count);

// CPXcopylp's column-compressed matrix: starts and counts, row indices in
// range and not repeated within a column, finite values. Sets *entryCount.
int checkColumnMatrix(int numcols, int numrows, const int *matbeg, const int *matcnt,
                      const int *matind, const double *matval, long long *entryCount);
// CPXaddrows's row-compressed rows: ascending starts within nzcnt, column
// indices in range and not repeated within a row, finite values.
int checkRowMatrix(int numcols, int rcnt, int nzcnt, const int *rmatbeg, const int *rmatind,
                   const double *rmatval);

}  // namespace standin

#endif
