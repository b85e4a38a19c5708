/* bandwick: flux variability analysis through the CPLEX callable library,
 * as a MEX plug-in.
 *
 * [fluxMin, fluxMax, objValue, RES] =
 *     bandwick(f, A, b, csense, LB, UB, percent, objSense, reactionIdx)
 * and, in the 64-bit build, seven outputs that add FBAsol, FVAsolMin and
 * FVAsolMax. bandwick.m carries the user's help.
 *
 * A malformed call is refused with console text and no output; it never
 * raises a host error. Solver failures inside the sweep show in RES, with
 * every output handed over. The CPLEX environment lives in this module
 * between the opening and the closing step of a call; only a call that the
 * host ends early (or a failed close) leaves one behind, which the next
 * call reuses or the unload handler closes. */
#include "mex.h"
#include "cplex.h"
#include "fva_contract.h"
#include "fva_inputs.h"
#include "host_interrupt.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define BANDWICK_VERSION "2.3"
#define BANDWICK_NOTICE "Written by the FVA toolkit authors; free to use, change and share"
#define PROBLEM_NAME "quarvel_problem"
#define MAX_MESSAGE 256

/* The environment of the running call, and whether the next call must open
 * a fresh one. Touched only by mexFunction and cleanupOnUnload. */
static CPXENVptr cplexEnv = NULL;
static bool envNeedsOpen = true;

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

/* ---------------------------------------------------------------------- */
/* Environment and error text                                             */
/* ---------------------------------------------------------------------- */

/* Show the library's text for a status, or a line of our own when it has
 * none. */
static void reportSolverError(CPXCENVptr env, int code)
{
    char buffer[CPXMESSAGEBUFSIZE];
    if (CPXgeterrorstring(env, code, buffer) != NULL)
        mexPrintf("%s", buffer);
    else
        mexPrintf("CPLEX Error %5d:  Unknown error code.\n", code);
}

/* Closing step, shared by the end of every call and the unload handler. A
 * failed close keeps the handle, so that unloading can try once more. */
static void closeEnvironment()
{
    envNeedsOpen = true;
    if (cplexEnv == NULL)
        return;
    int status = CPXcloseCPLEX(&cplexEnv);
    if (status == 0) {
        cplexEnv = NULL;
    } else {
        mexPrintf("Could not close CPLEX environment.\n");
        reportSolverError(cplexEnv, status);
    }
}

static void cleanupOnUnload()
{
    closeEnvironment();
}

/* Opening step: a fresh environment, unless an earlier call was ended by
 * the host before it could close its own, which is then reused. */
static CPXENVptr openEnvironment()
{
    int status = 0;
    if (envNeedsOpen) {
        cplexEnv = CPXopenCPLEX(&status);
        envNeedsOpen = false;
    }
    if (cplexEnv == NULL) {
        mexPrintf("Could not open CPLEX environment.\n");
        reportSolverError(cplexEnv, status);
    }
    return cplexEnv;
}

/* ---------------------------------------------------------------------- */
/* Refusals: console text, never a host error                             */
/* ---------------------------------------------------------------------- */

/* The message, then the line break as a print of its own. */
static void refuseOnConsole(const char *message)
{
    mexPrintf("%s", message);
    mexPrintf("\n");
}

static void refuseOnConsoleWithNumber(const char *format, int value)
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
static double *copyDoubleVector(const mxArray *v)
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
static int convertConstraintMatrix(const mxArray *A, int **matbeg, int **matcnt, int **matind,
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

/* Banner and the rules on the numbers of inputs and outputs. Returns true
 * when the call goes on to its inputs. */
static bool checkArgumentCounts(int nlhs, int nrhs)
{
    if (nrhs == 0 && nlhs == 0) {
        mexPrintf("QUARVEL, Version %s.\n", BANDWICK_VERSION);
        mexPrintf("MEX interface for using CPLEX in Matlab.\n");
        mexPrintf("%s.\n", BANDWICK_NOTICE);
        return false;
    }
    if (nrhs < NUM_INPUTS) {
        refuseOnConsoleWithNumber("At least %d input arguments required.", NUM_INPUTS);
        return false;
    }
    if (nrhs > NUM_INPUTS) {
        refuseOnConsole("Too many input arguments.");
        return false;
    }
    if (nlhs < NUM_PLAIN_OUTPUTS) {
        mexPrintf("NOTE: This is a way of forcing people to notice RES output.\n");
        mexPrintf("Always check RES for correct inpterpretation of the results.\n");
        refuseOnConsoleWithNumber("At least %d output arguments required.", NUM_PLAIN_OUTPUTS);
        return false;
    }
#if FVA_FLUX_VECTOR_MODE
    if (nlhs != NUM_PLAIN_OUTPUTS && nlhs != NUM_FLUX_VECTOR_OUTPUTS) {
        refuseOnConsole("Exactly seven output arguments are required to get flux values.");
        return false;
    }
#else
    if (nlhs > NUM_PLAIN_OUTPUTS) {
        refuseOnConsole("Too many output arguments.");
        return false;
    }
#endif
    return true;
}

/* A copy of the bounds, or n of the default when the caller gave none,
 * with the library's infinity. Returns false after refusing bounds of the
 * wrong form or with NaN. */
static bool readBounds(const mxArray *bounds, int n, double unbounded, const char *name,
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
static bool readModelData(const mxArray *prhs[], ModelInputs *model)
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
static bool readSweepInputs(const mxArray *prhs[], ModelInputs *model)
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

/* ---------------------------------------------------------------------- */
/* Problem setup                                                          */
/* ---------------------------------------------------------------------- */

/* Primal simplex, then the problem built from the checked inputs. On a
 * failure prints the step and the library's text and returns false; a
 * problem created on the way is left in *lp for the clean-up. */
static bool loadProblem(const ModelInputs *model, CPXLPptr *lp)
{
    /* The sweep relies on primal simplex warm starts. */
    int status = CPXsetintparam(cplexEnv, CPX_PARAM_LPMETHOD, CPX_ALG_PRIMAL);
    if (status != 0) {
        mexPrintf("Failure to set LPMETHOD parameter.\n");
        reportSolverError(cplexEnv, status);
        return false;
    }

    /* An empty problem object. */
    *lp = CPXcreateprob(cplexEnv, &status, PROBLEM_NAME);
    if (*lp == NULL) {
        mexPrintf("Failed to create LP.\n");
        reportSolverError(cplexEnv, status);
        return false;
    }

    /* The model, with the sense characters as the caller gave them. */
    int objectiveSense = minimisesFor(model->objSense) ? CPX_MIN : CPX_MAX;
    status = CPXcopylp(cplexEnv, *lp, model->n, model->m, objectiveSense, model->objective,
                       model->rhs, model->sense, model->matbeg, model->matcnt, model->matind,
                       model->matval, model->lowerBounds, model->upperBounds, NULL);
    if (status != 0) {
        mexPrintf("Failed to setup problem.\n");
        reportSolverError(cplexEnv, status);
        return false;
    }

    /* A linear programme. */
    status = CPXchgprobtype(cplexEnv, *lp, CPXPROB_LP);
    if (status != 0) {
        mexPrintf("Failed to select LP solver.\n");
        reportSolverError(cplexEnv, status);
        return false;
    }
    return true;
}

/* ---------------------------------------------------------------------- */
/* Variability sweep                                                      */
/* ---------------------------------------------------------------------- */

/* Add the objective row: every column with its objective coefficient,
 * held at targetObjective from the side the sense character names.
 * Returns false after printing why it could not. */
static bool addObjectiveRow(CPXENVptr env, CPXLPptr lp, mwSize n, double targetObjective,
                            char rowSense)
{
    int *rowIndices = (int *)std::malloc((size_t)n * sizeof(int));
    double *rowValues = (double *)std::malloc((size_t)n * sizeof(double));
    if (rowIndices == NULL || rowValues == NULL) {
        std::free(rowIndices);
        std::free(rowValues);
        mexPrintf("Not enough memory to build the objective row.\n");
        return false;
    }
    int status = 0;
    for (int i = 0; i < (int)n; ++i) {
        rowIndices[i] = i;
        status = CPXgetcoef(env, lp, -1, i, &rowValues[i]);
        if (status != 0) {
            mexPrintf("Unable to create new row (failed at element %d)\n", i);
            break;
        }
    }
    if (status == 0) {
        int rowStart = 0;
        status = CPXaddrows(env, lp, 0, 1, (int)n, &targetObjective, &rowSense, &rowStart,
                            rowIndices, rowValues, NULL, NULL);
        if (status != 0) {
            mexPrintf("Call to CPXaddrows failed\n");
            reportSolverError(env, status);
        }
    }
    std::free(rowIndices);
    std::free(rowValues);
    return status == 0;
}

/* Optimise, hold the objective at percent of its optimum with one added
 * row, then minimise and maximise every listed reaction, writing straight
 * into the outputs. Returns the RES code, or SWEEP_INTERRUPTED when the
 * user pressed Ctrl-C. */
static int runVariabilitySweep(CPXENVptr env, CPXLPptr lp, double *fluxMin, double *fluxMax,
                               double *objValue,
#if FVA_FLUX_VECTOR_MODE
                               double *FBAsol, double *FVAsolMin, double *FVAsolMax,
#endif
                               mwSize n, double percent, int objSense,
                               const double *reactionIdx, int k)
{
#if FVA_FLUX_VECTOR_MODE
    int lastColumn = CPXgetnumcols(env, lp) - 1;
#endif

    /* Solve the model as given. */
    int status = CPXlpopt(env, lp);
    if (status != 0) {
        reportSolverError(env, status);
        return RES_INITIAL_FAILED;
    }
    status = CPXgetstat(env, lp);
    if (status != CPX_STAT_OPTIMAL) {
        reportSolverError(env, status);
        return RES_INITIAL_FAILED;
    }
    status = CPXgetobjval(env, lp, objValue);
    if (status != 0) {
        mexPrintf("No objective value available.\n");
        reportSolverError(env, status);
        return RES_INITIAL_FAILED;
    }

#if FVA_FLUX_VECTOR_MODE
    /* The optimum's flux vector, read before the objective row exists. */
    if (FBAsol != NULL) {
        status = CPXgetx(env, lp, FBAsol, 0, lastColumn);
        if (status != 0) {
            mexPrintf("Unable to get FBAsol. Status=%d\n", status);
            return RES_INITIAL_FAILED;
        }
    }
#endif

    /* Hold the objective, then clear it; each pass sets one coefficient at
     * a time. */
    bool maximising = !minimisesFor(objSense);
    double targetObjective = heldObjective(*objValue, maximising, percent);
    if (!addObjectiveRow(env, lp, n, targetObjective, maximising ? 'G' : 'L'))
        return RES_INITIAL_FAILED;
    for (int i = 0; i < (int)n; ++i) {
        status = CPXchgcoef(env, lp, -1, i, 0.0);
        if (status != 0) {
            mexPrintf("CPXchgcoef failed for %d\n", i);
            return RES_INITIAL_FAILED;
        }
    }

    /* Minimise every listed reaction, then maximise each. */
    for (int r = 0; r < 2; ++r) {
        double *bounds = r == 0 ? fluxMin : fluxMax;
#if FVA_FLUX_VECTOR_MODE
        double *vectors = r == 0 ? FVAsolMin : FVAsolMax;
        bool readVectors = FVAsolMin != NULL && FVAsolMax != NULL;
#endif
        status = CPXchgobjsen(env, lp, r == 0 ? CPX_MIN : CPX_MAX);
        if (status != 0) {
            mexPrintf("Unable to set objective sense, round=%d\n", r);
            reportSolverError(env, status);
            return RES_REACTION_FAILED;
        }
        for (int p = 0; p < k; ++p) {
            /* Ctrl-C ends the sweep between two solves. */
            if (hostInterruptPending())
                return SWEEP_INTERRUPTED;
            int j = (int)reactionIdx[p];

            /* Column j alone is the objective. */
            status = CPXchgcoef(env, lp, -1, j - 1, 1.0);
            if (status != 0) {
                mexPrintf("Unable to set objective coefficient, round=%d, j=%d\n", r, j);
                reportSolverError(env, status);
                return RES_REACTION_FAILED;
            }
            status = CPXlpopt(env, lp);
            if (status != 0) {
                mexPrintf("Numerical difficulties, round=%d, j=%d\n", r, j);
                return RES_REACTION_FAILED;
            }

            /* A solve without error need not have reached the optimum. The
             * model's optimum was found, so the region is not empty:
             * infeasible-or-unbounded means unbounded here, and an optimum
             * with infeasibilities after unscaling still has its values. */
            status = CPXgetstat(env, lp);
            if (status == CPX_STAT_UNBOUNDED || status == CPX_STAT_INForUNBD) {
                bounds[j - 1] = r == 0 ? -mxGetInf() : mxGetInf();
#if FVA_FLUX_VECTOR_MODE
                if (readVectors)
                    for (int i = 0; i < (int)n; ++i)
                        vectors[(size_t)p * n + i] = mxGetNaN();
#endif
            } else if (status != CPX_STAT_OPTIMAL && status != CPX_STAT_OPTIMAL_INFEAS) {
                reportSolverError(env, status);
                return RES_REACTION_FAILED;
            } else {
                double value = 0.0;
                status = CPXgetobjval(env, lp, &value);
                if (status != 0) {
                    mexPrintf("Unable to get objective function value (%d,%d)\n", r, j);
                    reportSolverError(env, status);
                    return RES_REACTION_FAILED;
                }
                bounds[j - 1] = value;
#if FVA_FLUX_VECTOR_MODE
                if (readVectors) {
                    status = CPXgetx(env, lp, vectors + (size_t)p * n, 0, lastColumn);
                    if (status != 0) {
                        mexPrintf("Unable to get FVAsol. Status=%d\n", status);
                        return RES_INITIAL_FAILED;
                    }
                }
#endif
            }

            /* Back to the empty objective for the next reaction. */
            status = CPXchgcoef(env, lp, -1, j - 1, 0.0);
            if (status != 0) {
                mexPrintf("Unable to set coeff to zero\n");
                return RES_REACTION_FAILED;
            }
        }
    }
    return RES_DONE;
}

/* ---------------------------------------------------------------------- */
/* Entry point                                                            */
/* ---------------------------------------------------------------------- */

/* Release every working buffer of the call, in a fixed order. */
static void freeModelInputs(ModelInputs *model)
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

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    /* Check the call; a refusal touches neither the outputs nor the
     * module state. */
    if (!checkArgumentCounts(nlhs, nrhs))
        return;
    ModelInputs model = {};
    if (!readModelData(prhs, &model) || !readSweepInputs(prhs, &model))
        return;

    /* Environment and problem. */
    mexAtExit(cleanupOnUnload);
    mxArray *results[NUM_FLUX_VECTOR_OUTPUTS] = {NULL};
    CPXLPptr lp = NULL;
    bool failed = true, interrupted = false;
    if (openEnvironment() != NULL && loadProblem(&model, &lp)) {
        /* Outputs sized by the problem, zero-filled. */
        int ncols = CPXgetnumcols(cplexEnv, lp);
        results[OUT_FLUX_MIN] = mxCreateDoubleMatrix((mwSize)ncols, 1, mxREAL);
        results[OUT_FLUX_MAX] = mxCreateDoubleMatrix((mwSize)ncols, 1, mxREAL);
        results[OUT_OBJ_VALUE] = mxCreateDoubleMatrix(1, 1, mxREAL);
        results[OUT_RES] = mxCreateDoubleMatrix(1, 1, mxREAL);
        if (nlhs == NUM_FLUX_VECTOR_OUTPUTS) {
            results[OUT_FBA_SOL] = mxCreateDoubleMatrix((mwSize)ncols, 1, mxREAL);
            results[OUT_FVA_SOL_MIN] = mxCreateDoubleMatrix((mwSize)ncols, model.k, mxREAL);
            results[OUT_FVA_SOL_MAX] = mxCreateDoubleMatrix((mwSize)ncols, model.k, mxREAL);
        }
        double *data[NUM_FLUX_VECTOR_OUTPUTS] = {NULL};
        for (int slot = 0; slot < NUM_FLUX_VECTOR_OUTPUTS; ++slot)
            if (results[slot] != NULL)
                data[slot] = mxGetPr(results[slot]);

        /* The analysis; its failures show in RES only. */
        int code = runVariabilitySweep(
            cplexEnv, lp, data[OUT_FLUX_MIN], data[OUT_FLUX_MAX], data[OUT_OBJ_VALUE],
#if FVA_FLUX_VECTOR_MODE
            data[OUT_FBA_SOL], data[OUT_FVA_SOL_MIN], data[OUT_FVA_SOL_MAX],
#endif
            (mwSize)ncols, model.percent, model.objSense, model.reactionIdx, (int)model.k);
        *data[OUT_RES] = (double)code;
        interrupted = code == SWEEP_INTERRUPTED;
        failed = false;
    }

    /* Clean-up, the same on every path. */
    if (lp != NULL)
        CPXfreeprob(cplexEnv, &lp);
    closeEnvironment();
    for (int slot = 0; slot < NUM_FLUX_VECTOR_OUTPUTS; ++slot) {
        if (results[slot] == NULL)
            continue;
        if (failed || interrupted)
            mxDestroyArray(results[slot]);
        else
            plhs[slot] = results[slot];
    }
    freeModelInputs(&model);
    if (failed) {
        mexPrintf("There were errors.");
        mexPrintf("\n");
    }
    if (interrupted)
        passInterruptOn("bandwick");
}
