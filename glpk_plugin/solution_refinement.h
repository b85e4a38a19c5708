/* Refining the optimal basic solutions of bandmoor's warm sweep.
 *
 * GLPK computes the basic variables of an optimal basis in double
 * precision. On models whose fluxes reach bounds of 999999 the sums behind
 * them cancel, and the values come out as far as 1e-4 (relative) from
 * those of the same basis in exact arithmetic, although the basis itself
 * is the exact optimum: a fresh factorisation or a second solve gives the
 * same values. One step of iterative refinement (the residual of every row
 * in extended precision, one solve with GLPK's factorisation of the basis)
 * brings them within 1e-9. It runs only on models whose terms a_ij x_j can
 * reach REFINEMENT_MAGNITUDE, and there only when a row's residual exceeds
 * REFINEMENT_RESIDUAL_LIMIT; on other models GLPK's values stand, and the
 * sweep pays one pass over the matrix. When the refined values leave a
 * bound, the basis is not feasible in exact arithmetic: the solve goes on
 * from it at a tighter bound tolerance, and where that does not mend it,
 * glp_exact finishes the solve (rarely: a handful of the solves of one
 * model here). On every model, a basis that GLPK's bound tolerance only
 * barely lets pass has the same second look at the tighter tolerance.
 * The second looks and glp_exact after a refinement share a time budget,
 * half of the sweep's own time (REFINEMENT_TIME_SHARE), so that the
 * refinement costs a bounded share of a sweep; bench/plugin_refinement.md
 * measures it.
 *
 * Work memory comes from GLPK (glp_alloc): when it runs out GLPK's fatal
 * error path ends the call, and glp_free_env releases it there. */
#ifndef BANDMOOR_SOLUTION_REFINEMENT_H
#define BANDMOOR_SOLUTION_REFINEMENT_H

#include <glpk.h>

#include <cmath>

/* Largest |a_ij| times largest finite |bound| from which rounding in sums
 * of terms that large reaches 1e-9: iAF1260, iMM904 and RECON1 (bounds of
 * 999999) and Human-GEM (a coefficient of 77243) lie above it, by 2 to 8
 * times; the other models here lie 100 times below. */
#define REFINEMENT_MAGNITUDE 1e7
/* A residual above this, in any row, calls for refinement. */
#define REFINEMENT_RESIDUAL_LIMIT 1e-9
/* A refined basic value further than this outside its bound shows a basis
 * that exact arithmetic finds infeasible. */
#define REFINEMENT_BOUND_SLACK 1e-9
/* Past this, such a basis has a second look (below). Human-GEM's bases that
 * missed at 100 % lay 1.7e-8 to 6.8e-8 outside; at 1e-9 rather than 1e-8
 * the second looks there take 14 % more pivots instead of 1 %. */
#define SECOND_LOOK_SLACK 1e-8
/* GLPK takes a basic value up to tol_bnd (1 + |bound|) past its bound as
 * feasible. One that uses more than this share of that allowance calls for
 * a second solve at the tighter bound tolerance below. */
#define BARELY_FEASIBLE_SHARE 0.5
#define SECOND_LOOK_BOUND_TOLERANCE 1e-10
/* The solves that the refinement adds where refined values leave a bound
 * (a second look, then glp_exact) may take at most this share of the time
 * the sweep has taken without them; past it the refined values stand. On
 * iJO1366 with bounds times 1e3 at 100 %, 15 calls of glp_exact took 5.6 s
 * beside a sweep of 1.3 s, and without them every value still lay within
 * 5.1e-9 of exact arithmetic (relative to max(1, |v|)); unlimited, the
 * refinement cost up to 34 times an unrefined sweep (iML1515, bounds of
 * 1e8, at 100 %), with the budget at most 1.9 times. */
#ifndef REFINEMENT_TIME_SHARE
#define REFINEMENT_TIME_SHARE 0.5
#endif

struct SolutionRefinement {
    /* Whether the model's magnitudes call for refinement at all. */
    bool active;
    int rows, cols;
    /* The constraint matrix by columns: column c (1-based) holds entries
     * columnStarts[c - 1] + 1 to columnStarts[c] of rowNumbers and values. */
    int *columnStarts, *rowNumbers;
    double *values;
    /* The solution: x[i] is row i's activity, x[rows + c] column c's value. */
    double *x;
    /* Row residuals in extended precision, and the correction of the basic
     * variables (which first holds the residuals in double precision). */
    long double *residuals;
    double *correction;
    /* What the refinement did, for the benchmark: the largest residual
     * seen, the solutions refined, and those glp_exact finished. */
    double largestResidual;
    int refined, finishedExactly;
    /* The solves that had a second look at a barely feasible basis. */
    int secondLooks;
    /* When the sweep started (glp_time, ms), the time the added solves of
     * the refinement have taken (ms), and the solves they left out for
     * want of time. */
    double startedMs, addedMs;
    int leftOut;
};

static void endRefinement(SolutionRefinement *work);

/* The largest finite bound of a row or column, in magnitude. */
static double largestBound(int type, double lower, double upper)
{
    double largest = 0;
    if (type == GLP_LO || type == GLP_DB || type == GLP_FX) largest = std::fabs(lower);
    if (type == GLP_UP || type == GLP_DB || type == GLP_FX) largest = std::fmax(largest, std::fabs(upper));
    return largest;
}

/* Take a copy of the problem's matrix (as it stands: rows added later are
 * not seen) and the work arrays. */
static void copyMatrixForRefinement(glp_prob *problem, SolutionRefinement *work)
{
    int rows = glp_get_num_rows(problem), cols = glp_get_num_cols(problem);
    work->rows = rows;
    work->cols = cols;
    work->largestResidual = 0;
    work->refined = 0;
    work->finishedExactly = 0;
    work->secondLooks = 0;
    work->startedMs = glp_time();
    work->addedMs = 0;
    work->leftOut = 0;
    int entries = glp_get_num_nz(problem);
    work->columnStarts = (int *)glp_alloc(cols + 1, sizeof(int));
    work->rowNumbers = (int *)glp_alloc(entries + 1, sizeof(int));
    work->values = (double *)glp_alloc(entries + 1, sizeof(double));
    work->x = (double *)glp_alloc(rows + cols + 1, sizeof(double));
    work->residuals = (long double *)glp_alloc(rows + 1, sizeof(long double));
    work->correction = (double *)glp_alloc(rows + 1, sizeof(double));

    /* GLPK hands out a column at positions 1..length of the arrays it is
     * given; each column goes straight after the one before. */
    work->columnStarts[0] = 0;
    for (int c = 1; c <= cols; ++c) {
        int end = work->columnStarts[c - 1];
        end += glp_get_mat_col(problem, c, work->rowNumbers + end, work->values + end);
        work->columnStarts[c] = end;
    }
}

/* Decide whether the model calls for refinement; if it does, keep the copy
 * of the matrix and the work arrays. */
static void startRefinement(glp_prob *problem, SolutionRefinement *work)
{
    copyMatrixForRefinement(problem, work);
    int rows = work->rows, cols = work->cols, entries = work->columnStarts[cols];

    /* The magnitudes of the model's terms. */
    double coefficient = 0, bound = 0;
    for (int t = 1; t <= entries; ++t) coefficient = std::fmax(coefficient, std::fabs(work->values[t]));
    for (int i = 1; i <= rows; ++i)
        bound = std::fmax(bound, largestBound(glp_get_row_type(problem, i),
                                              glp_get_row_lb(problem, i), glp_get_row_ub(problem, i)));
    for (int c = 1; c <= cols; ++c)
        bound = std::fmax(bound, largestBound(glp_get_col_type(problem, c),
                                              glp_get_col_lb(problem, c), glp_get_col_ub(problem, c)));
#ifdef BANDMOOR_WITHOUT_REFINEMENT
    /* The benchmark's build, which measures what the refinement costs. */
    work->active = false;
#else
    work->active = coefficient * bound >= REFINEMENT_MAGNITUDE;
#endif
    if (!work->active)
        endRefinement(work);
}

static void endRefinement(SolutionRefinement *work)
{
    if (work->columnStarts == NULL)
        return;
    glp_free(work->columnStarts);
    glp_free(work->rowNumbers);
    glp_free(work->values);
    glp_free(work->x);
    glp_free(work->residuals);
    glp_free(work->correction);
    work->columnStarts = NULL;
}

/* Row i's residual, activity minus the matrix row times the columns, for
 * every row, in double precision (fast, to decide) or in extended precision
 * (to refine by); returns the largest in magnitude. */
template <typename Real>
static double computeResiduals(SolutionRefinement *work, Real *residuals)
{
    int rows = work->rows;
    const double *x = work->x;
    for (int i = 1; i <= rows; ++i) residuals[i] = x[i];
    for (int c = 1; c <= work->cols; ++c) {
        Real value = x[rows + c];
        if (value == 0) continue;
        for (int t = work->columnStarts[c - 1] + 1; t <= work->columnStarts[c]; ++t)
            residuals[work->rowNumbers[t]] -= (Real)work->values[t] * value;
    }
    double largest = 0;
    for (int i = 1; i <= rows; ++i) largest = std::fmax(largest, std::fabs((double)residuals[i]));
    return largest;
}

/* The bounds of variable k of GLPK's numbering (rows 1..m, then the
 * columns), infinite where it has none. */
static void boundsOf(glp_prob *problem, int rows, int k, double *lower, double *upper)
{
    int type = k <= rows ? glp_get_row_type(problem, k) : glp_get_col_type(problem, k - rows);
    *lower = k <= rows ? glp_get_row_lb(problem, k) : glp_get_col_lb(problem, k - rows);
    *upper = k <= rows ? glp_get_row_ub(problem, k) : glp_get_col_ub(problem, k - rows);
    if (!(type == GLP_LO || type == GLP_DB || type == GLP_FX))
        *lower = -INFINITY;
    if (!(type == GLP_UP || type == GLP_DB || type == GLP_FX))
        *upper = INFINITY;
}

/* How far a value lies outside variable k's bounds (0 within them). */
static double boundViolation(glp_prob *problem, int rows, int k, double value)
{
    double lower, upper;
    boundsOf(problem, rows, k, &lower, &upper);
    return std::fmax(0.0, std::fmax(lower - value, value - upper));
}

static void readSolution(glp_prob *problem, SolutionRefinement *work)
{
    for (int i = 1; i <= work->rows; ++i) work->x[i] = glp_get_row_prim(problem, i);
    for (int c = 1; c <= work->cols; ++c) work->x[work->rows + c] = glp_get_col_prim(problem, c);
}

/* Solve B d = -r for the residuals r in extended precision and move the
 * basic variables by d; the basis must be factorised. */
static void refineBasicValues(glp_prob *problem, SolutionRefinement *work)
{
    int rows = work->rows;
    computeResiduals(work, work->residuals);
    for (int i = 1; i <= rows; ++i) work->correction[i] = -(double)work->residuals[i];
    glp_ftran(problem, work->correction);
    for (int b = 1; b <= rows; ++b) work->x[glp_get_bhead(problem, b)] += work->correction[b];
}

/* The largest amount by which a basic value leaves its bounds. */
static double largestBasicViolation(glp_prob *problem, SolutionRefinement *work)
{
    double largest = 0;
    for (int b = 1; b <= work->rows; ++b) {
        int k = glp_get_bhead(problem, b);
        largest = std::fmax(largest, boundViolation(problem, work->rows, k, work->x[k]));
    }
    return largest;
}

/* The values of the problem's current basis for the problem's own data:
 * nonbasic variables at their bounds, the basic ones refined in three
 * steps. glp_exact reads each bound and coefficient as a nearby simple
 * fraction (within a relative 1e-9 of the double), so its own values
 * belong to a slightly different LP; at 100 %, where the held row leaves
 * an optimal face a few 1e-7 thick, they stray by up to 1e-5, while the
 * basis it finds is right. Returns the largest amount by which a basic
 * value then leaves a bound (infinite when the basis cannot be
 * factorised). */
static double basisValuesForOwnData(glp_prob *problem, SolutionRefinement *work)
{
    int rows = work->rows;
    for (int k = 1; k <= rows + work->cols; ++k) {
        int status = k <= rows ? glp_get_row_stat(problem, k) : glp_get_col_stat(problem, k - rows);
        double lower, upper;
        boundsOf(problem, rows, k, &lower, &upper);
        if (status == GLP_NL || status == GLP_NS)
            work->x[k] = lower;
        else if (status == GLP_NU)
            work->x[k] = upper;
        else if (status == GLP_NF)
            work->x[k] = 0;
        else
            work->x[k] = k <= rows ? glp_get_row_prim(problem, k) : glp_get_col_prim(problem, k - rows);
    }
    if (!glp_bf_exists(problem) && glp_factorize(problem) != 0)
        return INFINITY;
    for (int step = 0; step < 3; ++step) refineBasicValues(problem, work);
    return largestBasicViolation(problem, work);
}

/* Go on from the current basis at SECOND_LOOK_BOUND_TOLERANCE; should the
 * solve fail there, the usual tolerance gives back an optimal basis.
 * Returns whether the problem ends optimal. */
static bool solveAtTightBoundTolerance(glp_prob *problem, const glp_smcp *control)
{
    glp_smcp tight = *control;
    tight.tol_bnd = SECOND_LOOK_BOUND_TOLERANCE;
    if (glp_simplex(problem, &tight) == 0 && glp_get_status(problem) == GLP_OPT)
        return true;
    return glp_simplex(problem, control) == 0 && glp_get_status(problem) == GLP_OPT;
}

/* A second look at the optimal basis that the last solve left, when a basic
 * value lies past its bound by more than BARELY_FEASIBLE_SHARE of GLPK's
 * allowance: on yeast-GEM at 100 % one reaction sits 8.6e-8 below its lower
 * bound of 0 through most of the sweep, and the optima of that basis miss
 * exact arithmetic's by up to 1.5e-6. The solve goes on from that basis at
 * SECOND_LOOK_BOUND_TOLERANCE; should it fail there, the usual tolerance
 * gives back an optimal basis. GLPK's own check of the bounds is one pass
 * over the rows and columns, far cheaper than a solve; it runs only when
 * the solve moved the basis (the primal values do not depend on the
 * objective). Returns false when the solve at the usual tolerance fails. */
static bool secondLookAtBarelyFeasibleBasis(glp_prob *problem, SolutionRefinement *work,
                                            const glp_smcp *control, int *basisIteration)
{
    int iteration = glp_get_it_cnt(problem);
    if (iteration == *basisIteration || glp_get_status(problem) != GLP_OPT)
        return true;
    *basisIteration = iteration;
    double absolute, relative;
    int absoluteAt, relativeAt;
    glp_check_kkt(problem, GLP_SOL, GLP_KKT_PB, &absolute, &absoluteAt, &relative, &relativeAt);
    if (relative <= BARELY_FEASIBLE_SHARE * control->tol_bnd)
        return true;
    work->secondLooks++;
    bool solved = solveAtTightBoundTolerance(problem, control);
    *basisIteration = glp_get_it_cnt(problem);
    return solved;
}

/* The time, in ms, that the refinement's added solves may still take:
 * REFINEMENT_TIME_SHARE of the sweep's time without them, less what they
 * have taken. */
static double addedSolveBudgetMs(const SolutionRefinement *work)
{
    double elapsedMs = 1000 * glp_difftime(glp_time(), work->startedMs);
    return REFINEMENT_TIME_SHARE * (elapsedMs - work->addedMs) - work->addedMs;
}

/* control with its time limit cut to the budget of the added solves. */
static glp_smcp withinBudget(const glp_smcp *control, double budgetMs)
{
    glp_smcp limited = *control;
    if (budgetMs < (double)limited.tm_lim)
        limited.tm_lim = (int)std::ceil(budgetMs);
    return limited;
}

/* The optimal basic solution that the last solve left, refined where its
 * residuals call for it: element c of the result is column c's value
 * (1-based). Null when the model does not call for refinement: GLPK's own
 * values stand. The objective must still be the one of that solve: control
 * serves glp_exact when the basis needs it. */
static const double *refinedSolution(glp_prob *problem, SolutionRefinement *work,
                                     const glp_smcp *control)
{
    if (!work->active)
        return NULL;
    int rows = work->rows;
    readSolution(problem, work);
    double largest = computeResiduals(work, work->correction);
    work->largestResidual = std::fmax(work->largestResidual, largest);
    if (!glp_bf_exists(problem) && glp_factorize(problem) != 0)
        return work->x + rows;
    if (largest > REFINEMENT_RESIDUAL_LIMIT) {
        work->refined++;
        refineBasicValues(problem, work);
    }

    /* A basis infeasible in exact arithmetic (Human-GEM at 100 %: 1.7e-8
     * past a bound, optima off by 4.4e-5): a second look at the tight bound
     * tolerance, which takes milliseconds, and its values refined. */
    if (largestBasicViolation(problem, work) <= SECOND_LOOK_SLACK)
        return work->x + rows;
    double budgetMs = addedSolveBudgetMs(work);
    if (budgetMs < 1) {
        work->leftOut++;
        return work->x + rows;
    }
    work->secondLooks++;
    double started = glp_time();
    glp_smcp limited = withinBudget(control, budgetMs);
    bool mended = false;
    if (solveAtTightBoundTolerance(problem, &limited) &&
        (glp_bf_exists(problem) || glp_factorize(problem) == 0)) {
        readSolution(problem, work);
        refineBasicValues(problem, work);
        mended = largestBasicViolation(problem, work) <= REFINEMENT_BOUND_SLACK;
    }
    work->addedMs += 1000 * glp_difftime(glp_time(), started);
    if (mended)
        return work->x + rows;

    /* Still infeasible: finish the solve exactly (seconds on Human-GEM),
     * and take the values of glp_exact's basis for the model's data (or
     * glp_exact's own, should that basis not hold for them). */
    budgetMs = addedSolveBudgetMs(work);
    if (budgetMs < 1) {
        work->leftOut++;
        return work->x + rows;
    }
    started = glp_time();
    limited = withinBudget(control, budgetMs);
    if (glp_exact(problem, &limited) == 0 && glp_get_status(problem) == GLP_OPT) {
        if (basisValuesForOwnData(problem, work) > REFINEMENT_BOUND_SLACK)
            readSolution(problem, work);
        work->finishedExactly++;
    }
    work->addedMs += 1000 * glp_difftime(glp_time(), started);
    return work->x + rows;
}

#endif
