/* bandmoor: flux variability analysis on GLPK, as a MEX plug-in.
 *
 * [fluxMin, fluxMax, objValue, RES] = bandmoor(f, A, b, csense, LB, UB,
 *                                              percent, objSense, reactionIdx)
 * and, in the 64-bit build, three more outputs FBAsol, FVAsolMin, FVAsolMax.
 *
 * The model is solved once, its objective is held at percent of the optimum
 * by one added row, and then every listed reaction is minimised and
 * maximised in turn. All solves after the first are warm: between two of
 * them only one objective coefficient changes, so the simplex goes on from
 * the basis that the solve before left.
 *
 * A malformed call raises a host error; solver failures show in RES only.
 */
#include "mex.h"
#include "fva_contract.h"
#include "fva_inputs.h"
#include "glpk_bound_type.h"
#include "host_interrupt.h"
#include "solution_refinement.h"

#include <glpk.h>

#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#define WARM_TIME_LIMIT_MS 60000
/* Reduced-cost tolerance of the warm solves. At GLPK's 1e-7 a basis that is
 * one pivot short of optimal passes, and on iYS1720 and Human-GEM the ranges
 * then miss by up to 1.3e-5; 1e-8 costs nothing measurable, while 1e-9 let
 * a warm solve of iJO1366 run into the time limit. */
#define WARM_REDUCED_COST_TOLERANCE 1e-8
/* A warm solve can circle among degenerate bases until the time limit:
 * on iJO1366 with bounds times 1e4 at 90 %, one maximum took 1.5 million
 * pivots (46 s) from the basis the sweep had reached, where every other
 * warm solve of that sweep takes fewer than 2,000 and the cold restart
 * solves it at once. A real warm solve needs far fewer pivots than this
 * cap; past it the cold restart takes over. */
static int warmIterationLimit(glp_prob *problem)
{
    return 5000 + 2 * (glp_get_num_rows(problem) + glp_get_num_cols(problem));
}
/* GLPK's simplex can cycle for ever on a degenerate or badly conditioned
 * problem, even from a fresh basis with the presolver: without a limit the
 * initial solve or a cold restart would hang the host. Ten times the warm
 * limit leaves any real solve its time. */
#define COLD_TIME_LIMIT_MS 600000
/* The same in pivots, for each try of a solve from scratch, so that a try
 * that circles hands over to the next one long before the time limit: on
 * iJO1366 with bounds times 1e5 at 90 %, the presolved cold restart of one
 * maximum ran for minutes, where a presolved solve of that model takes
 * about 600 pivots. */
static int coldIterationLimit(glp_prob *problem)
{
    return 20000 + 10 * (glp_get_num_rows(problem) + glp_get_num_cols(problem));
}

/* GLPK's own limits: beyond them it stops with a fatal error. The sweep
 * adds one row and one stored element per column for the objective. */
#define GLPK_MAX_ROWS 100000000
#define GLPK_MAX_COLUMNS 100000000
#define GLPK_MAX_ELEMENTS 500000000

/* Magnitudes that GLPK can solve with. Beyond them its scaling, presolver
 * and ratio tests overflow or meet their own sentinel for "no bound"
 * (DBL_MAX) and GLPK stops with a fatal error. Real models stay within
 * 1e-8 to 1e6. */
#define SMALLEST_COEFFICIENT 1e-30
#define LARGEST_VALUE 1e30

/* Bounds beyond which the model is solved in a smaller unit of flux, and
 * the magnitude its bounds are brought back to there. From bounds of 1e9
 * on GLPK's simplex ends its first phase short of feasibility and takes
 * the problem for infeasible, so only glp_exact answers; glp_exact reads
 * each number as a fraction within a relative 1e-9 of it, which can move
 * a held row at 100 % (at most 1e-6 below the optimum) past the optimum
 * of its own data: e_coli_core with bounds of 1e10 then had no reaction's
 * problem solved. A unit that is a power of two makes dividing every bound
 * by it exact, so GLPK gets the same problem at magnitudes it solves well.
 * Models with bounds up to 1e8, the real ones among them (at most 999999),
 * keep their unit and are solved as they always were. */
#define LARGE_BOUND 1e8
#define REDUCED_BOUND 1000.0

/* ---------------------------------------------------------------------- */
/* Reading the inputs                                                     */
/* ---------------------------------------------------------------------- */

/* Raise a host error with a formatted text. */
static void refuseWithHostError(const char *format, ...)
{
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    mexErrMsgTxt(message);
}

static bool isRealDouble(const mxArray *a)
{
    return mxIsDouble(a) && !mxIsComplex(a);
}

/* The elements of a real double vector of at least count elements, in
 * storage order. A dense vector is read in place; a sparse one, whose data
 * holds only its stored elements, is expanded into host memory that the
 * caller frees (*copy is set to it, else null). */
static const double *takeVector(const mxArray *a, const char *name, size_t count, double **copy)
{
    *copy = NULL;
    if (!isRealDouble(a))
        refuseWithHostError("%s must be a real double vector.", name);
    if (mxGetNumberOfElements(a) < count)
        refuseWithHostError("%s must have at least %zu elements.", name, count);
    if (!mxIsSparse(a))
        return mxGetPr(a);

    /* Expand the stored elements of a sparse array into a dense copy. */
    double *dense = (double *)mxCalloc(count > 0 ? count : 1, sizeof(double));
    const mwIndex *jc = mxGetJc(a), *ir = mxGetIr(a);
    const double *pr = mxGetPr(a);
    size_t rows = (size_t)mxGetM(a), cols = (size_t)mxGetN(a);
    for (size_t j = 0; j < cols && j * rows < count; ++j) {
        for (mwIndex t = jc[j]; t < jc[j + 1]; ++t) {
            size_t at = j * rows + (size_t)ir[t];
            if (at < count) dense[at] = pr[t];
        }
    }
    *copy = dense;
    return dense;
}

/* Refuse a vector holding NaN, or an infinity where none can stand. */
static void checkValues(const double *v, size_t count, const char *name, bool infinityAllowed)
{
    for (size_t i = 0; i < count; ++i) {
        if (std::isnan(v[i]))
            refuseWithHostError("%s(%zu) is NaN.", name, i + 1);
        if (!infinityAllowed && std::isinf(v[i]))
            refuseWithHostError("%s(%zu) is infinite.", name, i + 1);
    }
}

/* Refuse a finite value beyond LARGEST_VALUE, or a coefficient (of A or f)
 * that is nonzero and smaller than SMALLEST_COEFFICIENT; where names the
 * element, as "f(3)". */
static void checkMagnitude(double v, bool coefficient, const char *where)
{
    double size = std::fabs(v);
    if (std::isfinite(v) && size > LARGEST_VALUE)
        refuseWithHostError("%s = %g is larger in magnitude than GLPK can solve with (%g).", where, v,
               LARGEST_VALUE);
    if (coefficient && v != 0 && size < SMALLEST_COEFFICIENT)
        refuseWithHostError("%s = %g is smaller in magnitude than GLPK can solve with (%g).", where, v,
               SMALLEST_COEFFICIENT);
}

static void checkMagnitudes(const double *v, size_t count, const char *name, bool coefficients)
{
    char where[64];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(where, sizeof where, "%s(%zu)", name, i + 1);
        checkMagnitude(v[i], coefficients, where);
    }
}

/* Refuse a matrix value that is NaN, infinite or of a magnitude that GLPK
 * cannot take, naming its place. */
static void checkMatrixValues(const mwIndex *columnStarts, const mwIndex *rowIndices,
                              const double *values, mwSize n)
{
    char where[64];
    for (size_t j = 0; j < (size_t)n; ++j) {
        for (mwIndex t = columnStarts[j]; t < columnStarts[j + 1]; ++t) {
            size_t i = (size_t)rowIndices[t] + 1;
            if (!std::isfinite(values[t]))
                refuseWithHostError("A(%zu,%zu) is %s.", i, j + 1, std::isnan(values[t]) ? "NaN" : "infinite");
            std::snprintf(where, sizeof where, "A(%zu,%zu)", i, j + 1);
            checkMagnitude(values[t], true, where);
        }
    }
}

/* The first element of a numeric scalar input, sparse or not. */
static double takeScalar(const mxArray *a, const char *name)
{
    if (!mxIsNumeric(a) || mxIsEmpty(a))
        refuseWithHostError("%s must be a numeric scalar.", name);
    return firstElement(a);
}

/* Refuse a model beyond GLPK's limits, counting what the sweep adds. */
static void checkGlpkLimits(mwSize m, mwSize n, mwSize nnz)
{
    if ((double)m + 1 > GLPK_MAX_ROWS)
        refuseWithHostError("The matrix A has %zu rows; GLPK takes at most %d, one of which holds "
                            "the objective.", (size_t)m, GLPK_MAX_ROWS);
    if ((double)n > GLPK_MAX_COLUMNS)
        refuseWithHostError("The matrix A has %zu columns; GLPK takes at most %d.", (size_t)n,
                            GLPK_MAX_COLUMNS);
    if ((double)nnz + (double)n > GLPK_MAX_ELEMENTS)
        refuseWithHostError("The matrix A has %zu stored elements; GLPK takes at most %d, %zu of "
                            "which hold the objective.", (size_t)nnz, GLPK_MAX_ELEMENTS, (size_t)n);
}

/* The unit of flux in which GLPK solves the model: 1, or a power of two
 * by which every finite bound (LB, UB and b) is divided where the largest
 * exceeds LARGE_BOUND, so that it becomes at most REDUCED_BOUND. The
 * matrix and objective stay; fluxes and the optimum scale by the unit. */
static double fluxUnit(const double *LB, const double *UB, const double *b, size_t n, size_t m)
{
    double largest = 0;
    for (size_t j = 0; j < n; ++j) {
        if (std::isfinite(LB[j])) largest = std::fmax(largest, std::fabs(LB[j]));
        if (std::isfinite(UB[j])) largest = std::fmax(largest, std::fabs(UB[j]));
    }
    for (size_t i = 0; i < m; ++i) largest = std::fmax(largest, std::fabs(b[i]));
    if (largest <= LARGE_BOUND)
        return 1.0;
    return std::ldexp(1.0, (int)std::ceil(std::log2(largest / REDUCED_BOUND)));
}

/* GLPK column type for a pair of bounds, or -1 when no type can hold them. */
static int columnBoundType(double lo, double up)
{
    if (lo == INFINITY || up == -INFINITY || (lo == up && std::isinf(lo)))
        return -1;
    return glpkBoundType(lo, up);
}

/* ---------------------------------------------------------------------- */
/* Model loading                                                          */
/* ---------------------------------------------------------------------- */

/* The stored elements of A as GLPK's triplets, in the host's storage
 * order; element 0 of each array is unused, as GLPK's arrays start at 1.
 * Host memory, taken before any GLPK state is touched, so that a call the
 * host ends here leaves GLPK as it was. */
struct Triplets {
    int count;
    int *rowNumbers, *columnNumbers;
    double *coefficients;
};

static Triplets buildTriplets(mwSize nnz, const mwIndex *columnStarts, const mwIndex *rowIndices,
                              const double *values, mwSize n)
{
    Triplets triplets;
    triplets.count = (int)nnz;
    triplets.rowNumbers = (int *)mxCalloc((size_t)nnz + 1, sizeof(int));
    triplets.columnNumbers = (int *)mxCalloc((size_t)nnz + 1, sizeof(int));
    triplets.coefficients = (double *)mxCalloc((size_t)nnz + 1, sizeof(double));
    int t = 0;
    for (int j = 1; j <= (int)n; ++j) {
        int inColumn = (int)(columnStarts[j] - columnStarts[j - 1]);
        for (int e = 0; e < inColumn; ++e, ++t) {
            triplets.rowNumbers[t + 1] = (int)rowIndices[t] + 1;
            triplets.columnNumbers[t + 1] = j;
            triplets.coefficients[t + 1] = values[t];
        }
    }
    return triplets;
}

static void freeTriplets(Triplets *triplets)
{
    mxFree(triplets->rowNumbers);
    mxFree(triplets->columnNumbers);
    mxFree(triplets->coefficients);
}

/* Fill an empty problem with the caller's model: columns, rows, objective,
 * column bounds, the matrix in one load, row senses; bounds in fluxes of
 * the given unit. */
static void loadModel(glp_prob *problem, const double *f, const Triplets *triplets,
                      const double *b, const char *sense, const double *LB, const double *UB,
                      mwSize m, mwSize n, double unit)
{
    int rows = (int)m, cols = (int)n;

    /* Columns first, then rows; GLPK refuses to add none. */
    glp_add_cols(problem, cols);
    if (rows > 0)
        glp_add_rows(problem, rows);

    for (int j = 1; j <= cols; ++j)
        glp_set_obj_coef(problem, j, f[j - 1]);

    for (int j = 1; j <= cols; ++j)
        glp_set_col_bnds(problem, j, columnBoundType(LB[j - 1], UB[j - 1]), LB[j - 1] / unit,
                         UB[j - 1] / unit);

    glp_load_matrix(problem, triplets->count, triplets->rowNumbers, triplets->columnNumbers,
                    triplets->coefficients);

    for (int i = 1; i <= rows; ++i) {
        char c = sense[i - 1];
        int type = c == 'E' ? GLP_FX : c == 'G' ? GLP_LO : GLP_UP;
        glp_set_row_bnds(problem, i, type, b[i - 1] / unit, b[i - 1] / unit);
    }
}

/* ---------------------------------------------------------------------- */
/* Variability sweep                                                      */
/* ---------------------------------------------------------------------- */

/* A solve counts when it ended optimal or, for a reaction, unbounded. */
static bool solvedOptimal(glp_prob *problem)
{
    return glp_get_status(problem) == GLP_OPT;
}

static bool solvedForReaction(glp_prob *problem)
{
    int status = glp_get_status(problem);
    return status == GLP_OPT || status == GLP_UNBND;
}

static bool answered(glp_prob *problem, int returned, bool unboundedAnswers)
{
    return returned == 0 && (unboundedAnswers ? solvedForReaction(problem) : solvedOptimal(problem));
}

/* A solve from a fresh advanced basis, in up to four tries, each only where
 * the one before gave no answer: with the presolver; by the simplex alone;
 * by the simplex alone on GLPK's own scaling, undone after the solve; by
 * glp_exact from the basis that left. The presolver reports an unbounded
 * problem as having no dual feasible solution, which the simplex alone
 * confirms. On e_coli_core with bounds times 1e5 to 1e7 (and iJO1366 times
 * 1e4) the presolver "cannot recover" the model's solution from its reduced
 * problem, and the simplex ends its first phase 3e-7 to 1e-5 short of
 * feasibility, which it takes for an infeasible problem: at 1e8 the scaled
 * simplex still finds the optimum, from 1e9 on only glp_exact does.
 * glp_exact reads every number as a nearby fraction (within 1e-9), so its
 * values may miss the model's own by that much; the refinement of the
 * sweep takes the values of its basis for the model's data. Returns
 * whether the problem ends optimal or, where unboundedAnswers, unbounded;
 * the presolver is left off. */
static bool solveFromAdvancedBasis(glp_prob *problem, glp_smcp *control, bool unboundedAnswers)
{
    control->tm_lim = COLD_TIME_LIMIT_MS;
    control->it_lim = coldIterationLimit(problem);
    control->presolve = GLP_ON;
    glp_adv_basis(problem, 0);
    bool solved = answered(problem, glp_simplex(problem, control), unboundedAnswers);
    control->presolve = GLP_OFF;
    if (solved)
        return true;
    glp_adv_basis(problem, 0);
    if (answered(problem, glp_simplex(problem, control), unboundedAnswers))
        return true;
    glp_scale_prob(problem, GLP_SF_AUTO);
    glp_adv_basis(problem, 0);
    int returned = glp_simplex(problem, control);
    glp_unscale_prob(problem);
    if (answered(problem, returned, unboundedAnswers))
        return true;
    return answered(problem, glp_exact(problem, control), unboundedAnswers);
}

/* Solve the model, hold its objective at percent of the optimum, then
 * minimise and maximise every listed reaction. The problem's fluxes are in
 * the given unit; the outputs are in the caller's. Returns the RES code,
 * or SWEEP_INTERRUPTED when the user pressed Ctrl-C. */
static int runWarmStartSweep(glp_prob *problem, double *fluxMin, double *fluxMax, double *objValue,
#if FVA_FLUX_VECTOR_MODE
                             double *FBAsol, double *FVAsolMin, double *FVAsolMax,
#endif
                             double percent, int objSense, const double *reactionIdx, int k,
                             double unit, int verbose)
{
    glp_smcp control;

    /* Initial solve, from an advanced basis. */
    glp_init_smcp(&control);
    glp_set_obj_dir(problem, minimisesFor(objSense) ? GLP_MIN : GLP_MAX);
    if (!solveFromAdvancedBasis(problem, &control, false)) {
        if (verbose) mexPrintf("Unable to solve initial problem. Exiting.\n");
        return RES_INITIAL_FAILED;
    }
    /* An optimum beyond the values GLPK solves with is as good as none. */
    double z = glp_get_obj_val(problem) * unit;
    if (!(std::fabs(z) <= LARGEST_VALUE)) {
        if (verbose) mexPrintf("Optimum of the initial problem is out of range. Exiting.\n");
        return RES_INITIAL_FAILED;
    }
    *objValue = z;
    int ncols = glp_get_num_cols(problem);

    /* Round the optimum toward the looser side of the objective row. */
    bool maximising = glp_get_obj_dir(problem) == GLP_MAX;
    double targetObjective = heldObjective(z, maximising, percent);

    if (verbose) {
        mexPrintf("Objective value for initial problem=%1.8f\n", z);
        mexPrintf("Number of columns=%d\n", ncols);
        mexPrintf("Target objective value=%.6g (%1.0f percent)\n", targetObjective, percent);
        mexPrintf("Processing %d reactions\n", k);
    }
#if FVA_FLUX_VECTOR_MODE
    if (FBAsol)
        for (int c = 1; c <= ncols; ++c) FBAsol[c - 1] = glp_get_col_prim(problem, c) * unit;
#endif

    /* A huge percent puts the target out of GLPK's range. As the optimum is
     * within it, such a target lies past the optimum, where no flux reaches
     * it and every per-reaction problem would fail, or far on the loose
     * side, where the row holds nothing. */
    bool targetOutOfRange = !(std::fabs(targetObjective) <= LARGEST_VALUE);
    bool targetPastOptimum = maximising ? targetObjective > z : targetObjective < z;
    if (targetOutOfRange && targetPastOptimum && k > 0) {
        if (verbose) mexPrintf("Target objective value cannot be reached. Exiting.\n");
        return RES_REACTION_FAILED;
    }

    /* Hold the objective with one added row. */
    int row = glp_add_rows(problem, 1);
    if (targetOutOfRange)
        glp_set_row_bnds(problem, row, GLP_FR, 0.0, 0.0);
    else if (maximising)
        glp_set_row_bnds(problem, row, GLP_LO, targetObjective / unit, 0.0);
    else
        glp_set_row_bnds(problem, row, GLP_UP, 0.0, targetObjective / unit);
    int *columnNumbers = (int *)std::malloc(((size_t)ncols + 1) * sizeof(int));
    double *coefficients = (double *)std::malloc(((size_t)ncols + 1) * sizeof(double));
    if (!columnNumbers || !coefficients) {
        std::free(columnNumbers);
        std::free(coefficients);
        if (verbose) mexPrintf("Out of memory for the objective row. Exiting.\n");
        return RES_INITIAL_FAILED;
    }
    for (int c = 1; c <= ncols; ++c) {
        columnNumbers[c] = c;
        coefficients[c] = glp_get_obj_coef(problem, c);
    }
    glp_set_mat_row(problem, row, ncols, columnNumbers, coefficients);
    std::free(columnNumbers);
    std::free(coefficients);

    /* From here on only single coefficients change: warm solves. */
    for (int c = 1; c <= ncols; ++c) glp_set_obj_coef(problem, c, 0.0);
    control.presolve = GLP_OFF;
    control.msg_lev = GLP_MSG_OFF;
    control.tm_lim = WARM_TIME_LIMIT_MS;
    control.tol_dj = WARM_REDUCED_COST_TOLERANCE;
    control.it_lim = warmIterationLimit(problem);
    SolutionRefinement refinement;
    startRefinement(problem, &refinement);
    int basisIteration = -1;

    for (int pass = 0; pass <= 1; ++pass) {
        glp_set_obj_dir(problem, pass == 0 ? GLP_MIN : GLP_MAX);
        for (int p = 0; p < k; ++p) {
            /* Ctrl-C ends the sweep between two solves. */
            if (hostInterruptPending()) {
                endRefinement(&refinement);
                return SWEEP_INTERRUPTED;
            }
            int j = (int)reactionIdx[p];
            glp_set_obj_coef(problem, j, 1.0);

            /* Warm solve, with a second look at a barely feasible basis; a
             * failure pays for one cold restart. */
            if (glp_simplex(problem, &control) != 0 || !solvedForReaction(problem) ||
                !secondLookAtBarelyFeasibleBasis(problem, &refinement, &control, &basisIteration)) {
                if (verbose)
                    mexPrintf("Unable to use warm-start on modified problem (or timeout) %d. "
                              "Resolving it from scratch instead\n", j);
                if (!solveFromAdvancedBasis(problem, &control, true)) {
                    if (verbose) mexPrintf("Unable to solve modified problem. Exiting.\n");
                    endRefinement(&refinement);
                    return RES_REACTION_FAILED;
                }
                control.tm_lim = WARM_TIME_LIMIT_MS;
                control.it_lim = warmIterationLimit(problem);
            }
            /* Refine the solution (null: GLPK's values stand) while column j
             * is still the objective. */
            bool unbounded = glp_get_status(problem) == GLP_UNBND;
            const double *x = unbounded ? NULL : refinedSolution(problem, &refinement, &control);
            glp_set_obj_coef(problem, j, 0.0);

            /* Store the optimum, or the infinity of an unbounded flux. */
            bool minimising = glp_get_obj_dir(problem) == GLP_MIN;
            double value = unbounded ? (minimising ? -INFINITY : INFINITY)
                           : x       ? x[j] * unit
                                     : glp_get_obj_val(problem) * unit;
            if (minimising)
                fluxMin[j - 1] = value;
            else
                fluxMax[j - 1] = value;
#if FVA_FLUX_VECTOR_MODE
            double *column = minimising ? FVAsolMin : FVAsolMax;
            if (column) {
                column += (size_t)p * (size_t)ncols;
                for (int c = 1; c <= ncols; ++c)
                    column[c - 1] = unbounded ? NAN : (x ? x[c] : glp_get_col_prim(problem, c)) * unit;
            }
#endif
        }
    }
    endRefinement(&refinement);
    return RES_DONE;
}

/* ---------------------------------------------------------------------- */
/* Entry point                                                            */
/* ---------------------------------------------------------------------- */

/* GLPK calls this on a fatal error instead of aborting the process. */
static void onGlpkFatalError(void *info)
{
    std::longjmp(*(std::jmp_buf *)info, 1);
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    /* Check the call. */
    if (nrhs != NUM_INPUTS)
        mexErrMsgTxt("Nine input arguments required.");
#if FVA_FLUX_VECTOR_MODE
    if (nlhs < NUM_PLAIN_OUTPUTS)
        mexErrMsgTxt("At least four output arguments required.");
    if (nlhs > NUM_PLAIN_OUTPUTS && nlhs != NUM_FLUX_VECTOR_OUTPUTS)
        mexErrMsgTxt("Exactly seven output arguments are required to get flux values.");
#else
    if (nlhs != NUM_PLAIN_OUTPUTS)
        mexErrMsgTxt("Four output arguments required.");
#endif
    const mxArray *A = prhs[IN_A];
    if (!mxIsSparse(A))
        mexErrMsgTxt("The matrix A must be sparse.");
    if (mxIsEmpty(prhs[IN_CSENSE]) || !mxIsChar(prhs[IN_CSENSE]))
        mexErrMsgTxt("csense must be a character array with N_CONSTR columns");

    /* Take A, within GLPK's limits, then f and b. */
    if (!isRealDouble(A))
        mexErrMsgTxt("The matrix A must be real double.");
    mwSize m = mxGetM(A), n = mxGetN(A);
    if (n < 1)
        mexErrMsgTxt("The matrix A must have at least one column.");
    const mwIndex *columnStarts = mxGetJc(A), *rowIndices = mxGetIr(A);
    mwSize nnz = (mwSize)columnStarts[n];
    checkGlpkLimits(m, n, nnz);
    const double *values = mxGetPr(A);
    checkMatrixValues(columnStarts, rowIndices, values, n);
    double *fCopy, *bCopy, *lbCopy, *ubCopy, *idxCopy;
    const double *f = takeVector(prhs[IN_F], "f", (size_t)n, &fCopy);
    checkValues(f, (size_t)n, "f", false);
    checkMagnitudes(f, (size_t)n, "f", true);
    const double *b = takeVector(prhs[IN_B], "b", (size_t)m, &bCopy);
    checkValues(b, (size_t)m, "b", false);
    checkMagnitudes(b, (size_t)m, "b", false);

    /* The row senses are the one input copied, one character per row: a
     * shorter text would leave rows that no character names. */
    if (mxGetNumberOfElements(prhs[IN_CSENSE]) < (size_t)m)
        mexErrMsgTxt("csense must be a character array with N_CONSTR columns");
    char *sense = (char *)mxCalloc((size_t)m + 1, 1);
    if (mxGetString(prhs[IN_CSENSE], sense, m + 1) != 0)
        mexErrMsgTxt("error copying csense string\n");

    /* Take the bounds, the scalars and the reaction list. */
    const double *LB = takeVector(prhs[IN_LB], "LB", (size_t)n, &lbCopy);
    checkValues(LB, (size_t)n, "LB", true);
    const double *UB = takeVector(prhs[IN_UB], "UB", (size_t)n, &ubCopy);
    checkValues(UB, (size_t)n, "UB", true);
    checkMagnitudes(LB, (size_t)n, "LB", false);
    checkMagnitudes(UB, (size_t)n, "UB", false);
    for (size_t j = 0; j < (size_t)n; ++j)
        if (columnBoundType(LB[j], UB[j]) < 0)
            refuseWithHostError("Reaction %zu has bounds LB = %g, UB = %g, which leave it no finite flux.",
                   j + 1, LB[j], UB[j]);
    double percent = takeScalar(prhs[IN_PERCENT], "percent");
    if (!std::isfinite(percent))
        mexErrMsgTxt("percent must be a finite number.");
    int objSense = objectiveSenseCode(takeScalar(prhs[IN_OBJSENSE], "objSense"));
    const mxArray *list = prhs[IN_REACTION_IDX];
    /* An empty list scans nothing, whatever its row count says. */
    size_t k = mxIsEmpty(list) ? 0 : (size_t)mxGetM(list);
    if (k >= INT_MAX)
        mexErrMsgTxt("reactionIdx has too many rows.");
    const double *reactionIdx = k > 0 ? takeVector(list, "reactionIdx", k, &idxCopy) : NULL;
    if (k == 0) idxCopy = NULL;
    for (size_t p = 0; p < k; ++p)
        if (!(reactionIdx[p] >= 1.0 && reactionIdx[p] < (double)n + 1.0))
            refuseWithHostError("reactionIdx(%zu) = %g is not a reaction number from 1 to %zu.", p + 1,
                   reactionIdx[p], (size_t)n);

    /* Create the outputs, zero-filled, each into its slot at once. */
    plhs[OUT_FLUX_MIN] = mxCreateDoubleMatrix(n, 1, mxREAL);
    plhs[OUT_FLUX_MAX] = mxCreateDoubleMatrix(n, 1, mxREAL);
    plhs[OUT_OBJ_VALUE] = mxCreateDoubleMatrix(1, 1, mxREAL);
    plhs[OUT_RES] = mxCreateDoubleMatrix(1, 1, mxREAL);
    double *fluxMin = mxGetPr(plhs[OUT_FLUX_MIN]), *fluxMax = mxGetPr(plhs[OUT_FLUX_MAX]);
    double *objValue = mxGetPr(plhs[OUT_OBJ_VALUE]), *RES = mxGetPr(plhs[OUT_RES]);
#if FVA_FLUX_VECTOR_MODE
    double *FBAsol = NULL, *FVAsolMin = NULL, *FVAsolMax = NULL;
    if (nlhs == NUM_FLUX_VECTOR_OUTPUTS) {
        plhs[OUT_FBA_SOL] = mxCreateDoubleMatrix(n, 1, mxREAL);
        plhs[OUT_FVA_SOL_MIN] = mxCreateDoubleMatrix(n, (mwSize)k, mxREAL);
        plhs[OUT_FVA_SOL_MAX] = mxCreateDoubleMatrix(n, (mwSize)k, mxREAL);
        FBAsol = mxGetPr(plhs[OUT_FBA_SOL]);
        FVAsolMin = mxGetPr(plhs[OUT_FVA_SOL_MIN]);
        FVAsolMax = mxGetPr(plhs[OUT_FVA_SOL_MAX]);
    }
#endif

    /* The last host allocation: from here on nothing ends the call until
     * GLPK's state is restored. */
    Triplets triplets = buildTriplets(nnz, columnStarts, rowIndices, values, n);

    /* Should GLPK meet a fatal error after all, end the call, not the host. */
    std::jmp_buf fatal;
    if (setjmp(fatal)) {
        glp_error_hook(NULL, NULL);
        glp_free_env();
        mexErrMsgTxt("GLPK stopped with a fatal error; the analysis was abandoned.");
    }
    glp_error_hook(onGlpkFatalError, &fatal);
    /* GLPK's own log goes to the process's standard output, past the
     * host's console; keep the user's session quiet. */
    int terminalWas = glp_term_out(GLP_OFF);

    /* Build, analyse, release. */
    glp_prob *problem = glp_create_prob();
    double unit = fluxUnit(LB, UB, b, (size_t)n, (size_t)m);
    loadModel(problem, f, &triplets, b, sense, LB, UB, m, n, unit);
    int code = runWarmStartSweep(problem, fluxMin, fluxMax, objValue,
#if FVA_FLUX_VECTOR_MODE
                                 FBAsol, FVAsolMin, FVAsolMax,
#endif
                                 percent, objSense, reactionIdx, (int)k, unit, 0);
    *RES = (double)code;
    glp_delete_prob(problem);
    glp_term_out(terminalWas);
    glp_error_hook(NULL, NULL);

    freeTriplets(&triplets);
    mxFree(fCopy);
    mxFree(bCopy);
    mxFree(lbCopy);
    mxFree(ubCopy);
    mxFree(idxCopy);
    mxFree(sense);
    if (code == SWEEP_INTERRUPTED)
        passInterruptOn("bandmoor");
}
