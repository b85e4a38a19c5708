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
 * sweep pays one pass over the matrix. When the refined values leave a bound, the basis is
 * not feasible in exact arithmetic, and glp_exact finishes the solve from
 * it (rarely: a handful of the solves of one model here).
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

/* Decide whether the model calls for refinement; if it does, take a copy of
 * the problem's matrix (as it stands: rows added later are not seen) and
 * the work arrays. */
static void startRefinement(glp_prob *problem, SolutionRefinement *work)
{
    int rows = glp_get_num_rows(problem), cols = glp_get_num_cols(problem);
    work->rows = rows;
    work->cols = cols;
    work->largestResidual = 0;
    work->refined = 0;
    work->finishedExactly = 0;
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

    /* The magnitudes of the model's terms. */
    double coefficient = 0, bound = 0;
    for (int t = 1; t <= entries; ++t) coefficient = std::fmax(coefficient, std::fabs(work->values[t]));
    for (int i = 1; i <= rows; ++i)
        bound = std::fmax(bound, largestBound(glp_get_row_type(problem, i),
                                              glp_get_row_lb(problem, i), glp_get_row_ub(problem, i)));
    for (int c = 1; c <= cols; ++c)
        bound = std::fmax(bound, largestBound(glp_get_col_type(problem, c),
                                              glp_get_col_lb(problem, c), glp_get_col_ub(problem, c)));
    work->active = coefficient * bound >= REFINEMENT_MAGNITUDE;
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

/* Whether variable k of GLPK's numbering (rows 1..m, then the columns)
 * lies outside a bound by more than the slack. */
static bool outsideBounds(glp_prob *problem, int rows, int k, double value)
{
    int type = k <= rows ? glp_get_row_type(problem, k) : glp_get_col_type(problem, k - rows);
    double lower = k <= rows ? glp_get_row_lb(problem, k) : glp_get_col_lb(problem, k - rows);
    double upper = k <= rows ? glp_get_row_ub(problem, k) : glp_get_col_ub(problem, k - rows);
    bool hasLower = type == GLP_LO || type == GLP_DB || type == GLP_FX;
    bool hasUpper = type == GLP_UP || type == GLP_DB || type == GLP_FX;
    return (hasLower && value < lower - REFINEMENT_BOUND_SLACK) ||
           (hasUpper && value > upper + REFINEMENT_BOUND_SLACK);
}

static void readSolution(glp_prob *problem, SolutionRefinement *work)
{
    for (int i = 1; i <= work->rows; ++i) work->x[i] = glp_get_row_prim(problem, i);
    for (int c = 1; c <= work->cols; ++c) work->x[work->rows + c] = glp_get_col_prim(problem, c);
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
    if (largest <= REFINEMENT_RESIDUAL_LIMIT)
        return work->x + rows;
    if (!glp_bf_exists(problem) && glp_factorize(problem) != 0)
        return work->x + rows;
    computeResiduals(work, work->residuals);
    work->refined++;

    /* Solve B d = -r and move the basic variables by d. */
    for (int i = 1; i <= rows; ++i) work->correction[i] = -(double)work->residuals[i];
    glp_ftran(problem, work->correction);
    bool infeasible = false;
    for (int b = 1; b <= rows; ++b) {
        int k = glp_get_bhead(problem, b);
        work->x[k] += work->correction[b];
        infeasible = infeasible || outsideBounds(problem, rows, k, work->x[k]);
    }

    /* A basis infeasible in exact arithmetic: finish the solve exactly. */
    if (infeasible && glp_exact(problem, control) == 0 &&
        glp_get_status(problem) == GLP_OPT) {
        readSolution(problem, work);
        work->finishedExactly++;
    }
    return work->x + rows;
}

#endif
