/* bandwick's inputs: the checks of every input of a call, each refused
 * with console text that names it, and their conversion into the buffers
 * the callable library takes (column-compressed A, the library's infinity,
 * copies of the caller's vectors). */
#ifndef BANDWICK_INPUTS_H
#define BANDWICK_INPUTS_H

#include "mex.h"

/* What the checks hand to the problem setup. Every buffer is host memory of
 * the call; reactionIdx points into the caller's array unless that array
 * was sparse, in which case reactionCopy holds the vector it represents. */
struct ModelInputs {
    int m, n;
    int *matbeg, *matcnt, *matind;
    double *matval;
    double *rhs, *objective, *lowerBounds, *upperBounds;
    char *sense;
    double percent;
    int objSense;
    const double *reactionIdx;
    double *reactionCopy;
    mwSize k;
};

/* The message, then the line break as a print of its own. */
void refuseOnConsole(const char *message);
/* The same for a message with one number in it (format holds one %d). */
void refuseOnConsoleWithNumber(const char *format, int value);

/* A copy of the caller's vector, dense or sparse, in host memory. */
double *copyDoubleVector(const mxArray *v);

/* A, dense or sparse, in the solver's column-compressed form. Returns the
 * number of entries. The caller has checked that every count fits an int. */
int convertConstraintMatrix(const mxArray *A, int **matbeg, int **matcnt, int **matind, double **matval);

/* A copy of the bounds, or n of the default when the caller gave none,
 * with the library's infinity. Returns false after refusing bounds of the
 * wrong form or with NaN (refusal holds one %d, for n). */
bool readBounds(const mxArray *bounds, int n, double unbounded, const char *name, const char *refusal,
                double **copy);

/* Checks of A, b, f, csense, LB and UB in this order, converting and
 * copying each as it passes. Returns true when all of them are accepted; a
 * refusal leaves the buffers made so far to the host. */
bool readModelData(const mxArray *prhs[], ModelInputs *model);

/* percent, objSense and the reaction list. Returns true when all of them
 * are accepted. */
bool readSweepInputs(const mxArray *prhs[], ModelInputs *model);

/* Release every working buffer of the call, in a fixed order. */
void freeModelInputs(ModelInputs *model);

#endif
