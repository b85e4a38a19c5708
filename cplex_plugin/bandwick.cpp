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
#include "bandwick_inputs.h"
#include "host_interrupt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#define BANDWICK_VERSION "2.3"
#define BANDWICK_NOTICE "Written by the FVA toolkit authors; free to use, change and share"
#define PROBLEM_NAME "quarvel_problem"

/* The environment of the running call, and whether the next call must open
 * a fresh one. Touched only by mexFunction and cleanupOnUnload. */
static CPXENVptr cplexEnv = NULL;
static bool envNeedsOpen = true;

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
/* Numbers of inputs and outputs (the inputs themselves: bandwick_inputs) */
/* ---------------------------------------------------------------------- */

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
