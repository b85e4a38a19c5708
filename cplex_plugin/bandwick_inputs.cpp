#include "bandwick_inputs.h"

#include "cplex.h"
#include "fva_contract.h"
#include "fva_inputs.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>

#define MAX_MESSAGE 256

/* ---------------------------------------------------------------------- */
/* Refusals: console text, never a host error                             */
/* ---------------------------------------------------------------------- */

/* The message, then the line break as a print of its own. */
void refuseOnConsole(const char *message)
{
    mexPrintf("%s", message);
    mexPrintf("\n");
}

void refuseOnConsoleWithNumber(const char *format, int value)
{
    char message[MAX_MESSAGE];
    std::snprintf(message, sizeof message, format, value);
    refuseOnConsole(message);
}

/* ---------------------------------------------------------------------- */
/* Reading and converting the inputs                                      */
/* ---------------------------------------------------------------------- */

/* The solver counts rows, columns and entries in int. */
static bool fitsSolverInt(uint64_t count)
{
    return count <= (uint64_t)INT_MAX;
}

/* Numeric, of class double, real, at most two dimensions and with data:
 * everything the conversions below may read as doubles. */
static bool isRealDoubleArray(const mxArray *a)
{
    return mxIsNumeric(a) && mxIsDouble(a) && mxGetNumberOfDimensions(a) <= 2 &&
           !mxIsComplex(a) && mxGetPr(a) != NULL;
}

static bool isRealDoubleColumn(const mxArray *a, int rows)
{
    return isRealDoubleArray(a) && mxGetM(a) == (mwSize)rows && mxGetN(a) == 1;
}

/* A sparse matrix stores only its nonzeros; the solver wants them all. */
static double *expandSparse(const mxArray *v, mwSize rows, mwSize cols)
{
    const mwIndex *jc = mxGetJc(v), *ir = mxGetIr(v);
    const double *pr = mxGetPr(v);
    double *copy = (double *)mxCalloc((size_t)rows * (size_t)cols, sizeof(double));
    for (mwSize j = 0; j < cols; ++j)
        for (mwIndex t = jc[j]; t < jc[j + 1]; ++t)
            copy[(size_t)j * rows + ir[t]] = pr[t];
    return copy;
}

/* A copy of the caller's vector, so that the solver never sees the
 * caller's memory. */
double *copyDoubleVector(const mxArray *v)
{
    mwSize rows = mxGetM(v), cols = mxGetN(v);
    if (mxIsSparse(v))
        return expandSparse(v, rows, cols);
    const double *data = mxGetPr(v);
    int length = (int)rows * (int)cols;
    double *copy = (double *)mxCalloc((size_t)length, sizeof(double));
    for (int i = 0; i < length; ++i)
        copy[i] = data[i];
    return copy;
}

static double *filledVector(int length, double value)
{
    double *buffer = (double *)mxCalloc((size_t)length, sizeof(double));
    for (int i = 0; i < length; ++i)
        buffer[i] = value;
    return buffer;
}

/* The library's own infinity for the bounds: the real library reads
 * +-CPX_INFBOUND as no bound, and an IEEE infinity need not mean the
 * same to it. */
static void useSolverInfinity(double *bounds, int n)
{
    for (int j = 0; j < n; ++j)
        if (std::isinf(bounds[j]))
            bounds[j] = bounds[j] > 0 ? CPX_INFBOUND : -CPX_INFBOUND;
}

/* Refuse a vector that holds NaN, naming the first one: the library may
 * take NaN without a word and give numbers from it. */
static bool refuseNaN(const double *values, int length, const char *what, const char *name)
{
    for (int i = 0; i < length; ++i) {
        if (std::isnan(values[i])) {
            char message[MAX_MESSAGE];
            std::snprintf(message, sizeof message, "%s must not hold NaN: %s(%d) is NaN.", what,
                          name, i + 1);
            refuseOnConsole(message);
            return true;
        }
    }
    return false;
}

/* The same for the entries of A in column-compressed form. */
static bool refuseNaNInMatrix(const ModelInputs *model)
{
    for (int j = 0; j < model->n; ++j) {
        for (int t = model->matbeg[j]; t < model->matbeg[j] + model->matcnt[j]; ++t) {
            if (std::isnan(model->matval[t])) {
                char message[MAX_MESSAGE];
                std::snprintf(message, sizeof message, "Matrix A must not hold NaN: A(%d,%d) is NaN.",
                              model->matind[t] + 1, j + 1);
                refuseOnConsole(message);
                return true;
            }
        }
    }
    return false;
}

static void freeIfAllocated(void *buffer)
{
    if (buffer != NULL)
        mxFree(buffer);
}

/* A, dense or sparse, in the solver's column-compressed form. Returns the
 * number of entries. The caller has checked that every count fits an int. */
int convertConstraintMatrix(const mxArray *A, int **matbeg, int **matcnt, int **matind,
                                   double **matval)
{
    int m = (int)mxGetM(A), n = (int)mxGetN(A);
    const double *data = mxGetPr(A);
    *matbeg = (int *)mxCalloc((size_t)n, sizeof(int));
    *matcnt = (int *)mxCalloc((size_t)n, sizeof(int));

    if (mxIsSparse(A)) {
        /* Every stored element is an entry, an explicit zero included. */
        const mwIndex *jc = mxGetJc(A), *ir = mxGetIr(A);
        int entries = (int)jc[n];
        *matind = (int *)mxCalloc((size_t)entries, sizeof(int));
        *matval = (double *)mxCalloc((size_t)entries, sizeof(double));
        for (int j = 0; j < n; ++j) {
            (*matbeg)[j] = (int)jc[j];
            (*matcnt)[j] = (int)jc[j + 1] - (int)jc[j];
        }
        for (int t = 0; t < entries; ++t) {
            (*matind)[t] = (int)ir[t];
            (*matval)[t] = data[t];
        }
        return entries;
    }

    /* Count first, so that the entry arrays are obtained once at their
     * exact size. NaN compares unequal to zero and so is an entry. */
    int entries = 0;
    for (int j = 0; j < n; ++j) {
        (*matbeg)[j] = entries;
        for (int i = 0; i < m; ++i)
            if (data[(size_t)j * m + i] != 0.0)
                (*matcnt)[j]++;
        entries += (*matcnt)[j];
    }
    *matind = (int *)mxCalloc((size_t)entries, sizeof(int));
    *matval = (double *)mxCalloc((size_t)entries, sizeof(double));
    int t = 0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i) {
            double value = data[(size_t)j * m + i];
            if (value != 0.0) {
                (*matind)[t] = i;
                (*matval)[t] = value;
                ++t;
            }
        }
    }
    return t;
}


/* A copy of the bounds, or n of the default when the caller gave none,
 * with the library's infinity. Returns false after refusing bounds of the
 * wrong form or with NaN. */
bool readBounds(const mxArray *bounds, int n, double unbounded, const char *name,
                       const char *refusal, double **copy)
{
    if (mxIsEmpty(bounds)) {
        *copy = filledVector(n, unbounded);
        return true;
    }
    if (!isRealDoubleColumn(bounds, n)) {
        refuseOnConsoleWithNumber(refusal, n);
        return false;
    }
    *copy = copyDoubleVector(bounds);
    if (refuseNaN(*copy, n, name, name))
        return false;
    useSolverInfinity(*copy, n);
    return true;
}

/* Checks of A, b, f, csense, LB and UB in this order, converting and
 * copying each as it passes. Returns true when all of them are accepted; a
 * refusal leaves the buffers made so far to the host. */
bool readModelData(const mxArray *prhs[], ModelInputs *model)
{
    const mxArray *A = prhs[IN_A], *b = prhs[IN_B], *f = prhs[IN_F];
    const mxArray *csense = prhs[IN_CSENSE], *LB = prhs[IN_LB], *UB = prhs[IN_UB];

    /* CPLEX needs at least one constraint. */
    if (mxIsEmpty(A) || mxIsEmpty(b)) {
        mexPrintf("If you are trying to solve an unconstrained problem one remedy is to\n");
        mexPrintf("artificially introduce some BIG constraints that will never be active.\n");
        refuseOnConsole("CPLEX requires non-empty constraint matrices A and b.");
        return false;
    }

    /* A is a real double matrix. */
    if (!isRealDoubleArray(A) || mxGetM(A) < 1 || mxGetN(A) < 1) {
        refuseOnConsole("Matrix A must be a real valued (m x n) matrix, with m>=1, n>=1.");
        return false;
    }

    /* Its rows, columns and stored elements fit the solver's int. */
    uint64_t stored = mxIsSparse(A) ? (uint64_t)mxGetJc(A)[mxGetN(A)]
                                    : (uint64_t)mxGetM(A) * (uint64_t)mxGetN(A);
    if (!fitsSolverInt(mxGetM(A)) || !fitsSolverInt(mxGetN(A)) || !fitsSolverInt(stored)) {
        refuseOnConsole("Matrix A is too large for CPLEX: rows, columns and stored elements must "
                        "each be fewer than 2^31.");
        return false;
    }
    int m = (int)mxGetM(A), n = (int)mxGetN(A);
    model->m = m;
    model->n = n;

    /* A has an entry. */
    if (convertConstraintMatrix(A, &model->matbeg, &model->matcnt, &model->matind,
                                &model->matval) == 0) {
        refuseOnConsole("At least one element of constraint matrix A must be non-zero.");
        return false;
    }
    if (refuseNaNInMatrix(model))
        return false;

    /* b is m x 1. */
    if (!isRealDoubleColumn(b, m)) {
        refuseOnConsoleWithNumber("Vector b must be a real valued (%d x 1) vector.", m);
        return false;
    }
    model->rhs = copyDoubleVector(b);
    if (refuseNaN(model->rhs, m, "Vector b", "b"))
        return false;

    /* f is n x 1. */
    if (!isRealDoubleColumn(f, n)) {
        refuseOnConsoleWithNumber("Objective f must be a real valued (%d x 1) vector.", n);
        return false;
    }
    model->objective = copyDoubleVector(f);
    if (refuseNaN(model->objective, n, "Objective f", "f"))
        return false;

    /* csense, when given, is m x 1 text. */
    if (!mxIsEmpty(csense)) {
        if (!mxIsChar(csense) || mxGetNumberOfDimensions(csense) > 2 ||
            mxGetM(csense) != (mwSize)m || mxGetN(csense) != 1) {
            refuseOnConsoleWithNumber("CSENSE must be a char valued (%d x 1) column vector.", m);
            return false;
        }
        model->sense = (char *)mxCalloc((size_t)m + 1, sizeof(char));
        if (mxGetString(csense, model->sense, (mwSize)m + 1) != 0) {
            refuseOnConsole("Could not convert string data of CSENSE.");
            return false;
        }
    }

    /* LB and UB, when given, are n x 1; else there are no such bounds. */
    if (!readBounds(LB, n, -CPX_INFBOUND, "LB", "LB must be a real valued (%d x 1) column vector.",
                    &model->lowerBounds))
        return false;
    if (!readBounds(UB, n, CPX_INFBOUND, "UB", "UB must be a real valued (%d x 1) column vector.",
                    &model->upperBounds))
        return false;
    return true;
}

/* percent, objSense and the reaction list. Returns true when all of them
 * are accepted. */
bool readSweepInputs(const mxArray *prhs[], ModelInputs *model)
{
    const mxArray *percent = prhs[IN_PERCENT], *objSense = prhs[IN_OBJSENSE];
    const mxArray *reactions = prhs[IN_REACTION_IDX];

    /* percent is a finite number: an infinite one would hold the objective
     * at an infinite value, which no solver takes as a row's bound. */
    if (mxIsEmpty(percent) || !mxIsNumeric(percent) || !std::isfinite(firstElement(percent))) {
        refuseOnConsole("PERCENT must be a finite numeric scalar.");
        return false;
    }
    model->percent = firstElement(percent);

    /* objSense is a number; 1 minimises, anything else maximises. */
    if (mxIsEmpty(objSense) || !mxIsNumeric(objSense)) {
        refuseOnConsole("OBJSENSE must be a numeric scalar.");
        return false;
    }
    model->objSense = objectiveSenseCode(firstElement(objSense));

    /* The reaction list holds doubles; an empty one is an empty list. */
    if (!mxIsNumeric(reactions) || !mxIsDouble(reactions) || !fitsSolverInt(mxGetM(reactions))) {
        refuseOnConsole("REACTIONIDX must be a double valued (k x 1) vector, with k < 2^31.");
        return false;
    }
    model->k = mxIsEmpty(reactions) ? 0 : mxGetM(reactions);
    if (model->k == 0)
        return true;
    if (mxIsSparse(reactions)) {
        model->reactionCopy = expandSparse(reactions, model->k, 1);
        model->reactionIdx = model->reactionCopy;
    } else {
        model->reactionIdx = mxGetPr(reactions);
    }

    /* Every listed reaction, truncated, is a column of A. */
    for (mwSize p = 0; p < model->k; ++p) {
        double entry = model->reactionIdx[p];
        if (!(entry >= 1.0 && entry < (double)model->n + 1.0)) {
            char message[MAX_MESSAGE];
            std::snprintf(message, sizeof message,
                          "REACTIONIDX(%d) does not name a column of A: entries must lie in 1 to %d.",
                          (int)p + 1, model->n);
            refuseOnConsole(message);
            return false;
        }
    }
    return true;
}

/* Release every working buffer of the call, in a fixed order. */
void freeModelInputs(ModelInputs *model)
{
    freeIfAllocated(model->matbeg);
    freeIfAllocated(model->matcnt);
    freeIfAllocated(model->matind);
    freeIfAllocated(model->matval);
    freeIfAllocated(model->rhs);
    freeIfAllocated(model->objective);
    freeIfAllocated(model->sense);
    freeIfAllocated(model->lowerBounds);
    freeIfAllocated(model->upperBounds);
    freeIfAllocated(model->reactionCopy);
}
