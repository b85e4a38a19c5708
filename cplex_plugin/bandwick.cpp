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
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mex.h"
#include "cplex.h"
#include "fva_contract.h"

#define BANDWICK_VERSION "2.3"
#define BANDWICK_NOTICE "Written by the FVA toolkit authors; free to use, change and share"
#define PROBLEM_NAME "quarvel_problem"
#define MAX_MESSAGE 256

/* The environment of the running call, and whether the next call must open
 * a fresh one. Touched only by mexFunction and cleanupOnUnload. */
static CPXENVptr cplexEnv = NULL;
static int envNeedsOpen = 1;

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
static void closeEnvironment(void)
{
    int status;

    envNeedsOpen = 1;
    if (cplexEnv == NULL)
        return;
    status = CPXcloseCPLEX(&cplexEnv);
    if (status == 0) {
        cplexEnv = NULL;
    } else {
        mexPrintf("Could not close CPLEX environment.\n");
        reportSolverError(cplexEnv, status);
    }
}

static void cleanupOnUnload(void)
{
    closeEnvironment();
}

/* Opening step: a fresh environment, unless an earlier call was ended by
 * the host before it could close its own, which is then reused. */
static CPXENVptr openEnvironment(void)
{
    int status = 0;

    if (envNeedsOpen) {
        cplexEnv = CPXopenCPLEX(&status);
        envNeedsOpen = 0;
    }
    if (cplexEnv == NULL) {
        mexPrintf("Could not open CPLEX environment.\n");
        reportSolverError(cplexEnv, status);
    }
    return cplexEnv;
}

/* A refusal: the message, then the line break as a print of its own. */
static void refuse(const char *message)
{
    mexPrintf(message);
    mexPrintf("\n");
}

static void refuseWithNumber(const char *format, int value)
{
    char message[MAX_MESSAGE];

    snprintf(message, sizeof message, format, value);
    refuse(message);
}

/* The solver counts rows, columns and entries in int. */
static int fitsSolverInt(uint64_t count)
{
    return count <= (uint64_t)INT_MAX;
}

/* Numeric, of class double, real, at most two dimensions and with data:
 * everything the conversions below may read as doubles. */
static int isRealDoubleArray(const mxArray *a)
{
    return mxIsNumeric(a) && mxIsDouble(a) && mxGetNumberOfDimensions(a) <= 2 &&
           !mxIsComplex(a) && mxGetPr(a) != NULL;
}

static int isRealDoubleColumn(const mxArray *a, int rows)
{
    return isRealDoubleArray(a) && mxGetM(a) == (mwSize)rows && mxGetN(a) == 1;
}

/* A sparse matrix stores only its nonzeros; the solver wants them all. */
static double *expandSparse(const mxArray *v, mwSize rows, mwSize cols)
{
    const mwIndex *jc = mxGetJc(v);
    const mwIndex *ir = mxGetIr(v);
    const double *pr = mxGetPr(v);
    double *copy = (double *)mxCalloc((size_t)rows * (size_t)cols, sizeof(double));
    mwSize j;
    mwIndex p;

    for (j = 0; j < cols; j++)
        for (p = jc[j]; p < jc[j + 1]; p++)
            copy[(size_t)j * rows + ir[p]] = pr[p];
    return copy;
}

/* A copy of the caller's vector, so that the solver never sees the
 * caller's memory. */
static double *copyDoubleVector(const mxArray *v)
{
    mwSize rows = mxGetM(v);
    mwSize cols = mxGetN(v);
    const double *data = mxGetPr(v);
    int length = (int)rows * (int)cols;
    double *copy;
    int i;

    if (mxIsSparse(v))
        return expandSparse(v, rows, cols);
    copy = (double *)mxCalloc((size_t)length, sizeof(double));
    for (i = 0; i < length; i++)
        copy[i] = data[i];
    return copy;
}

static double *filledVector(int length, double value)
{
    double *buffer = (double *)mxCalloc((size_t)length, sizeof(double));
    int i;

    for (i = 0; i < length; i++)
        buffer[i] = value;
    return buffer;
}

static void freeIfAllocated(void *buffer)
{
    if (buffer != NULL)
        mxFree(buffer);
}

/* A, dense or sparse, in the solver's column-compressed form. Returns the
 * number of entries. The caller has checked that every count fits an int. */
static int convertConstraintMatrix(const mxArray *A, int **matbeg, int **matcnt,
                                   int **matind, double **matval)
{
    int m = (int)mxGetM(A);
    int n = (int)mxGetN(A);
    const double *data = mxGetPr(A);
    const mwIndex *jc, *ir;
    int entries, i, j, p;

    *matbeg = (int *)mxCalloc((size_t)n, sizeof(int));
    *matcnt = (int *)mxCalloc((size_t)n, sizeof(int));

    if (mxIsSparse(A)) {
        /* Every stored element is an entry, an explicit zero included. */
        jc = mxGetJc(A);
        ir = mxGetIr(A);
        entries = (int)jc[n];
        *matind = (int *)mxCalloc((size_t)entries, sizeof(int));
        *matval = (double *)mxCalloc((size_t)entries, sizeof(double));
        for (j = 0; j < n; j++) {
            (*matbeg)[j] = (int)jc[j];
            (*matcnt)[j] = (int)jc[j + 1] - (int)jc[j];
        }
        for (p = 0; p < entries; p++) {
            (*matind)[p] = (int)ir[p];
            (*matval)[p] = data[p];
        }
        return entries;
    }

    /* Count first, so that the entry arrays are obtained once at their
     * exact size. NaN compares unequal to zero and so is an entry. */
    entries = 0;
    for (j = 0; j < n; j++) {
        (*matbeg)[j] = entries;
        for (i = 0; i < m; i++)
            if (data[(size_t)j * m + i] != 0.0)
                (*matcnt)[j]++;
        entries += (*matcnt)[j];
    }
    *matind = (int *)mxCalloc((size_t)entries, sizeof(int));
    *matval = (double *)mxCalloc((size_t)entries, sizeof(double));
    p = 0;
    for (j = 0; j < n; j++) {
        for (i = 0; i < m; i++) {
            double value = data[(size_t)j * m + i];
            if (value != 0.0) {
                (*matind)[p] = i;
                (*matval)[p] = value;
                p++;
            }
        }
    }
    return p;
}

/* Banner and the rules on the numbers of inputs and outputs. Returns 1 when
 * the call goes on to its inputs. */
static int checkArgumentCounts(int nlhs, int nrhs)
{
    if (nrhs == 0 && nlhs == 0) {
        mexPrintf("QUARVEL, Version %s.\n", BANDWICK_VERSION);
        mexPrintf("MEX interface for using CPLEX in Matlab.\n");
        mexPrintf("%s.\n", BANDWICK_NOTICE);
        return 0;
    }
    if (nrhs < NUM_INPUTS) {
        refuseWithNumber("At least %d input arguments required.", NUM_INPUTS);
        return 0;
    }
    if (nrhs > NUM_INPUTS) {
        refuse("Too many input arguments.");
        return 0;
    }
    if (nlhs < NUM_PLAIN_OUTPUTS) {
        mexPrintf("NOTE: This is a way of forcing people to notice RES output.\n");
        mexPrintf("Always check RES for correct inpterpretation of the results.\n");
        refuseWithNumber("At least %d output arguments required.", NUM_PLAIN_OUTPUTS);
        return 0;
    }
#if FVA_FLUX_VECTOR_MODE
    if (nlhs != NUM_PLAIN_OUTPUTS && nlhs != NUM_FLUX_VECTOR_OUTPUTS) {
        refuse("Exactly seven output arguments are required to get flux values.");
        return 0;
    }
#else
    if (nlhs > NUM_PLAIN_OUTPUTS) {
        refuse("Too many output arguments.");
        return 0;
    }
#endif
    return 1;
}

/* A copy of the bounds, or n of the default when the caller gave none.
 * Returns 0 after refusing bounds of the wrong form. */
static int readBounds(const mxArray *bounds, int n, double unbounded, const char *refusal,
                      double **copy)
{
    if (mxIsEmpty(bounds)) {
        *copy = filledVector(n, unbounded);
        return 1;
    }
    if (!isRealDoubleColumn(bounds, n)) {
        refuseWithNumber(refusal, n);
        return 0;
    }
    *copy = copyDoubleVector(bounds);
    return 1;
}

/* Checks of A, b, f, csense, LB and UB in this order, converting and
 * copying each as it passes. Returns 1 when all of them are accepted; a
 * refusal leaves the buffers made so far to the host. */
static int readModelData(const mxArray *prhs[], struct ModelInputs *model)
{
    const mxArray *A = prhs[IN_A];
    const mxArray *b = prhs[IN_B];
    const mxArray *f = prhs[IN_F];
    const mxArray *csense = prhs[IN_CSENSE];
    const mxArray *LB = prhs[IN_LB];
    const mxArray *UB = prhs[IN_UB];
    int m, n;

    /* CPLEX needs at least one constraint */
    if (mxIsEmpty(A) || mxIsEmpty(b)) {
        mexPrintf("If you are trying to solve an unconstrained problem one remedy is to\n");
        mexPrintf("artificially introduce some BIG constraints that will never be active.\n");
        refuse("CPLEX requires non-empty constraint matrices A and b.");
        return 0;
    }

    /* A is a real double matrix */
    if (!isRealDoubleArray(A) || mxGetM(A) < 1 || mxGetN(A) < 1) {
        refuse("Matrix A must be a real valued (m x n) matrix, with m>=1, n>=1.");
        return 0;
    }

    /* Its rows, columns and stored elements fit the solver's int */
    if (!fitsSolverInt(mxGetM(A)) || !fitsSolverInt(mxGetN(A)) ||
        !fitsSolverInt(mxIsSparse(A) ? (uint64_t)mxGetJc(A)[mxGetN(A)]
                                     : (uint64_t)mxGetM(A) * (uint64_t)mxGetN(A))) {
        refuse("Matrix A is too large for CPLEX: rows, columns and stored elements must each be fewer than 2^31.");
        return 0;
    }
    m = (int)mxGetM(A);
    n = (int)mxGetN(A);
    model->m = m;
    model->n = n;

    /* A has an entry */
    if (convertConstraintMatrix(A, &model->matbeg, &model->matcnt, &model->matind,
                                &model->matval) == 0) {
        refuse("At least one element of constraint matrix A must be non-zero.");
        return 0;
    }

    /* b is m x 1 */
    if (!isRealDoubleColumn(b, m)) {
        refuseWithNumber("Vector b must be a real valued (%d x 1) vector.", m);
        return 0;
    }
    model->rhs = copyDoubleVector(b);

    /* f is n x 1 */
    if (!isRealDoubleColumn(f, n)) {
        refuseWithNumber("Objective f must be a real valued (%d x 1) vector.", n);
        return 0;
    }
    model->objective = copyDoubleVector(f);

    /* csense, when given, is m x 1 text */
    if (!mxIsEmpty(csense)) {
        if (!mxIsChar(csense) || mxGetNumberOfDimensions(csense) > 2 ||
            mxGetM(csense) != (mwSize)m || mxGetN(csense) != 1) {
            refuseWithNumber("CSENSE must be a char valued (%d x 1) column vector.", m);
            return 0;
        }
        model->sense = (char *)mxCalloc((size_t)m + 1, sizeof(char));
        if (mxGetString(csense, model->sense, (mwSize)m + 1) != 0) {
            refuse("Could not convert string data of CSENSE.");
            return 0;
        }
    }

    /* LB and UB, when given, are n x 1; else there are no such bounds */
    if (!readBounds(LB, n, -mxGetInf(), "LB must be a real valued (%d x 1) column vector.",
                    &model->lowerBounds))
        return 0;
    if (!readBounds(UB, n, mxGetInf(), "UB must be a real valued (%d x 1) column vector.",
                    &model->upperBounds))
        return 0;
    return 1;
}

/* percent, objSense and the reaction list. Returns 1 when all of them are
 * accepted. */
static int readSweepInputs(const mxArray *prhs[], struct ModelInputs *model)
{
    const mxArray *percent = prhs[IN_PERCENT];
    const mxArray *objSense = prhs[IN_OBJSENSE];
    const mxArray *reactions = prhs[IN_REACTION_IDX];
    double sense;
    mwSize p;

    /* percent is a number */
    if (mxIsEmpty(percent) || !mxIsNumeric(percent) || std::isnan(mxGetScalar(percent))) {
        refuse("PERCENT must be a numeric scalar other than NaN.");
        return 0;
    }
    model->percent = mxGetScalar(percent);

    /* objSense is a number; 1 minimises, anything else (NaN and values
     * beyond the int range too) maximises */
    if (mxIsEmpty(objSense) || !mxIsNumeric(objSense)) {
        refuse("OBJSENSE must be a numeric scalar.");
        return 0;
    }
    sense = mxGetScalar(objSense);
    if (sense > (double)INT_MIN - 1.0 && sense < (double)INT_MAX + 1.0)
        model->objSense = (int)sense;
    else
        model->objSense = INT_MIN;

    /* The reaction list holds doubles; an empty one is an empty list */
    if (!mxIsNumeric(reactions) || !mxIsDouble(reactions) || !fitsSolverInt(mxGetM(reactions))) {
        refuse("REACTIONIDX must be a double valued (k x 1) vector, with k < 2^31.");
        return 0;
    }
    model->k = mxIsEmpty(reactions) ? 0 : mxGetM(reactions);
    if (model->k == 0)
        return 1;
    if (mxIsSparse(reactions)) {
        model->reactionCopy = expandSparse(reactions, model->k, 1);
        model->reactionIdx = model->reactionCopy;
    } else {
        model->reactionIdx = mxGetPr(reactions);
    }

    /* Every listed reaction, truncated, is a column of A */
    for (p = 0; p < model->k; p++) {
        double entry = model->reactionIdx[p];
        if (!(entry >= 1.0 && entry < (double)model->n + 1.0)) {
            char message[MAX_MESSAGE];
            snprintf(message, sizeof message,
                     "REACTIONIDX(%d) does not name a column of A: entries must lie in 1 to %d.",
                     (int)p + 1, model->n);
            refuse(message);
            return 0;
        }
    }
    return 1;
}

/* Primal simplex, then the problem built from the checked inputs. On a
 * failure prints the step and the library's text and returns 0; a problem
 * created on the way is left in *lp for the clean-up. */
static int loadProblem(const struct ModelInputs *model, CPXLPptr *lp)
{
    int status;

    /* The sweep relies on primal simplex warm starts */
    status = CPXsetintparam(cplexEnv, CPX_PARAM_LPMETHOD, CPX_ALG_PRIMAL);
    if (status != 0) {
        mexPrintf("Failure to set LPMETHOD parameter.\n");
        reportSolverError(cplexEnv, status);
        return 0;
    }

    /* An empty problem object */
    *lp = CPXcreateprob(cplexEnv, &status, PROBLEM_NAME);
    if (*lp == NULL) {
        mexPrintf("Failed to create LP.\n");
        reportSolverError(cplexEnv, status);
        return 0;
    }

    /* The model, with the sense characters as the caller gave them */
    status = CPXcopylp(cplexEnv, *lp, model->n, model->m, model->objSense == 1 ? CPX_MIN : CPX_MAX,
                       model->objective, model->rhs, model->sense, model->matbeg, model->matcnt,
                       model->matind, model->matval, model->lowerBounds, model->upperBounds, NULL);
    if (status != 0) {
        mexPrintf("Failed to setup problem.\n");
        reportSolverError(cplexEnv, status);
        return 0;
    }

    /* A linear programme */
    status = CPXchgprobtype(cplexEnv, *lp, CPXPROB_LP);
    if (status != 0) {
        mexPrintf("Failed to select LP solver.\n");
        reportSolverError(cplexEnv, status);
        return 0;
    }
    return 1;
}

/* Optimise, hold the objective at percent of its optimum with one added
 * row, then minimise and maximise every listed reaction, writing straight
 * into the outputs. Returns the RES code. */
static int runVariabilitySweep(CPXENVptr env, CPXLPptr lp, double *fluxMin, double *fluxMax,
                               double *objValue,
#if FVA_FLUX_VECTOR_MODE
                               double *FBAsol, double *FVAsolMin, double *FVAsolMax,
#endif
                               mwSize n, double percent, int objSense,
                               const double *reactionIdx, int k)
{
    int minimise = objSense == 1;
#if FVA_FLUX_VECTOR_MODE
    int lastColumn = CPXgetnumcols(env, lp) - 1;
#endif
    double value = 0.0;
    double targetObjective;
    char rowSense;
    int *rowIndices;
    double *rowValues;
    int status, i, j, p, r;

    /* Solve the model as given */
    status = CPXlpopt(env, lp);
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

    /* Round toward the looser side, so that at percent 100 the optimum
     * itself still meets the objective row */
    targetObjective = *objValue / FVA_OBJECTIVE_GRANULARITY;
    targetObjective = minimise ? std::ceil(targetObjective) : std::floor(targetObjective);
    targetObjective = targetObjective * FVA_OBJECTIVE_GRANULARITY * percent / 100.0;
    rowSense = minimise ? 'L' : 'G';

#if FVA_FLUX_VECTOR_MODE
    /* The optimum's flux vector, read before the objective row exists */
    if (FBAsol != NULL) {
        status = CPXgetx(env, lp, FBAsol, 0, lastColumn);
        if (status != 0) {
            mexPrintf("Unable to get FBAsol. Status=%d\n", status);
            return RES_INITIAL_FAILED;
        }
    }
#endif

    /* The objective row: every column with its objective coefficient */
    rowIndices = (int *)malloc((size_t)n * sizeof(int));
    rowValues = (double *)malloc((size_t)n * sizeof(double));
    if (rowIndices == NULL || rowValues == NULL) {
        free(rowIndices);
        free(rowValues);
        mexPrintf("Not enough memory to build the objective row.\n");
        return RES_INITIAL_FAILED;
    }
    for (i = 0; i < (int)n; i++) {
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
    free(rowIndices);
    free(rowValues);
    if (status != 0)
        return RES_INITIAL_FAILED;

    /* Clear the objective; each pass sets one coefficient at a time */
    for (i = 0; i < (int)n; i++) {
        status = CPXchgcoef(env, lp, -1, i, 0.0);
        if (status != 0) {
            mexPrintf("CPXchgcoef failed for %d\n", i);
            return RES_INITIAL_FAILED;
        }
    }

    /* Minimise every listed reaction, then maximise each */
    for (r = 0; r < 2; r++) {
        double *bounds = r == 0 ? fluxMin : fluxMax;
#if FVA_FLUX_VECTOR_MODE
        double *vectors = r == 0 ? FVAsolMin : FVAsolMax;
        int readVectors = FVAsolMin != NULL && FVAsolMax != NULL;
#endif

        status = CPXchgobjsen(env, lp, r == 0 ? CPX_MIN : CPX_MAX);
        if (status != 0) {
            mexPrintf("Unable to set objective sense, round=%d\n", r);
            reportSolverError(env, status);
            return RES_REACTION_FAILED;
        }
        for (p = 0; p < k; p++) {
            j = (int)reactionIdx[p];

            /* Column j alone is the objective */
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

            /* A solve without error need not have reached the optimum */
            status = CPXgetstat(env, lp);
            if (status == CPX_STAT_UNBOUNDED) {
                bounds[j - 1] = r == 0 ? -mxGetInf() : mxGetInf();
#if FVA_FLUX_VECTOR_MODE
                if (readVectors)
                    for (i = 0; i < (int)n; i++)
                        vectors[(size_t)p * n + i] = mxGetNaN();
#endif
            } else if (status != CPX_STAT_OPTIMAL) {
                reportSolverError(env, status);
                return RES_REACTION_FAILED;
            } else {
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

            /* Back to the empty objective for the next reaction */
            status = CPXchgcoef(env, lp, -1, j - 1, 0.0);
            if (status != 0) {
                mexPrintf("Unable to set coeff to zero\n");
                return RES_REACTION_FAILED;
            }
        }
    }
    return RES_DONE;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    struct ModelInputs model = {};
    mxArray *results[NUM_FLUX_VECTOR_OUTPUTS] = {NULL};
    double *data[NUM_FLUX_VECTOR_OUTPUTS] = {NULL};
    CPXLPptr lp = NULL;
    int failed = 1;
    int slot, ncols;

    /* Check the call; a refusal touches neither the outputs nor the
     * module state */
    if (!checkArgumentCounts(nlhs, nrhs))
        return;
    if (!readModelData(prhs, &model) || !readSweepInputs(prhs, &model))
        return;

    /* Environment and problem */
    mexAtExit(cleanupOnUnload);
    if (openEnvironment() != NULL && loadProblem(&model, &lp)) {
        /* Outputs sized by the problem, zero-filled */
        ncols = CPXgetnumcols(cplexEnv, lp);
        results[OUT_FLUX_MIN] = mxCreateDoubleMatrix((mwSize)ncols, 1, mxREAL);
        results[OUT_FLUX_MAX] = mxCreateDoubleMatrix((mwSize)ncols, 1, mxREAL);
        results[OUT_OBJ_VALUE] = mxCreateDoubleMatrix(1, 1, mxREAL);
        results[OUT_RES] = mxCreateDoubleMatrix(1, 1, mxREAL);
        if (nlhs == NUM_FLUX_VECTOR_OUTPUTS) {
            results[OUT_FBA_SOL] = mxCreateDoubleMatrix((mwSize)ncols, 1, mxREAL);
            results[OUT_FVA_SOL_MIN] = mxCreateDoubleMatrix((mwSize)ncols, model.k, mxREAL);
            results[OUT_FVA_SOL_MAX] = mxCreateDoubleMatrix((mwSize)ncols, model.k, mxREAL);
        }
        for (slot = 0; slot < NUM_FLUX_VECTOR_OUTPUTS; slot++)
            if (results[slot] != NULL)
                data[slot] = mxGetPr(results[slot]);

        /* The analysis; its failures show in RES only */
        *data[OUT_RES] = (double)runVariabilitySweep(
            cplexEnv, lp, data[OUT_FLUX_MIN], data[OUT_FLUX_MAX], data[OUT_OBJ_VALUE],
#if FVA_FLUX_VECTOR_MODE
            data[OUT_FBA_SOL], data[OUT_FVA_SOL_MIN], data[OUT_FVA_SOL_MAX],
#endif
            (mwSize)ncols, model.percent, model.objSense, model.reactionIdx, (int)model.k);
        failed = 0;
    }

    /* Clean-up, the same on every path */
    if (lp != NULL)
        CPXfreeprob(cplexEnv, &lp);
    closeEnvironment();
    for (slot = 0; slot < NUM_FLUX_VECTOR_OUTPUTS; slot++) {
        if (results[slot] == NULL)
            continue;
        if (failed)
            mxDestroyArray(results[slot]);
        else
            plhs[slot] = results[slot];
    }
    freeIfAllocated(model.matbeg);
    freeIfAllocated(model.matcnt);
    freeIfAllocated(model.matind);
    freeIfAllocated(model.matval);
    freeIfAllocated(model.rhs);
    freeIfAllocated(model.objective);
    freeIfAllocated(model.sense);
    freeIfAllocated(model.lowerBounds);
    freeIfAllocated(model.upperBounds);
    freeIfAllocated(model.reactionCopy);
    if (failed) {
        mexPrintf("There were errors.");
        mexPrintf("\n");
    }
}
