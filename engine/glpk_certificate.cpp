#include "glpk_certificate.h"

#include "glpk_guard.h"

#include <algorithm>
#include <cmath>

namespace fvaengine {
namespace {

// Variable k of GLPK's numbering: rows 1..m, then columns m+1..m+n.
using Variable = CheckWork::Variable;

Variable variableOf(glp_prob *problem, int m, int k)
{
    if (k <= m)
        return {glp_get_row_type(problem, k), glp_get_row_lb(problem, k), glp_get_row_ub(problem, k),
                glp_get_row_stat(problem, k)};
    int j = k - m;
    return {glp_get_col_type(problem, j), glp_get_col_lb(problem, j), glp_get_col_ub(problem, j),
            glp_get_col_stat(problem, j)};
}

// A nonbasic variable sits exactly at the bound its status names.
double nonbasicValue(const Variable &v)
{
    switch (v.status) {
    case GLP_NL:
    case GLP_NS:
        return v.lower;
    case GLP_NU:
        return v.upper;
    default:
        return 0.0;
    }
}

// How far x lies outside v's bounds, relative to max(1, |bound|, scale).
double violation(const Variable &v, long double x, double scale)
{
    double worst = 0;
    bool hasLower = v.type == GLP_LO || v.type == GLP_DB || v.type == GLP_FX;
    bool hasUpper = v.type == GLP_UP || v.type == GLP_DB || v.type == GLP_FX;
    if (hasLower && x < v.lower)
        worst = (double)((v.lower - x) / std::max({1.0, std::fabs(v.lower), scale}));
    if (hasUpper && x > v.upper)
        worst = std::max(worst, (double)((x - v.upper) / std::max({1.0, std::fabs(v.upper), scale})));
    return worst;
}

// A row residual within this of the sum of its terms is the rounding of
// GLPK's double values: nothing to refine.
const double kRoundingResidual = 4e-16;

int factorise(void *problem)
{
    return glp_factorize(static_cast<glp_prob *>(problem));
}

// The rows' residuals x_R - A x_S of the values x, in extended precision,
// and the sum of |a_ij x_j| of each row, which its rounding scales with.
void residuals(const ColumnCopy &a, int m, const std::vector<long double> &x, std::vector<long double> &r,
               std::vector<double> &magnitude)
{
    for (int i = 1; i <= m; ++i) {
        r[i] = x[i];
        magnitude[i] = 0;
    }
    for (size_t j = 1; j < a.starts.size(); ++j) {
        for (int t = a.starts[j - 1]; t < a.starts[j]; ++t) {
            long double term = (long double)a.values[t] * x[m + j];
            r[a.rows[t]] -= term;
            magnitude[a.rows[t]] += (double)std::fabs(term);
        }
    }
}

// A'y per column, in extended precision, and the sum of |a_ij y_i|.
void transposeTimes(const ColumnCopy &a, const std::vector<long double> &y, std::vector<long double> &aty,
                    std::vector<double> &magnitude)
{
    for (size_t j = 1; j < a.starts.size(); ++j) {
        long double sum = 0, size = 0;
        for (int t = a.starts[j - 1]; t < a.starts[j]; ++t) {
            long double term = (long double)a.values[t] * y[a.rows[t]];
            sum += term;
            size += std::fabs(term);
        }
        aty[j] = sum;
        magnitude[j] = (double)size;
    }
}

// The basis's simplex multipliers y (B'y = c_B: GLPK's own, with one
// round of refinement), and the largest reduced cost of a nonbasic
// variable with the sign that would improve the objective, relative to
// max(1, max |c_j|) and to the terms it is summed from.
double dualViolation(glp_prob *problem, const ColumnCopy &a, int m, int n,
                     const std::vector<Variable> &variables, CheckWork &work)
{
    std::vector<long double> &cost = work.cost, &y = work.y, &aty = work.aty;
    std::vector<double> &magnitude = work.columnMagnitude, &rhs = work.correction;
    cost.assign(m + n + 1, 0.0L);
    y.resize(m + 1);
    aty.resize(n + 1);
    magnitude.resize(n + 1);
    rhs.resize(m + 1);
    double largestCost = 1;
    for (int j = 1; j <= n; ++j) {
        cost[m + j] = glp_get_obj_coef(problem, j);
        largestCost = std::max(largestCost, std::fabs((double)cost[m + j]));
    }
    // GLPK's row duals are the reduced costs of the rows: -y.
    for (int i = 1; i <= m; ++i)
        y[i] = -glp_get_row_dual(problem, i);
    // (B'y)_p is y_i for a basic row i and -(A'y)_j for a basic column j.
    transposeTimes(a, y, aty, magnitude);
    for (int p = 1; p <= m; ++p) {
        int k = glp_get_bhead(problem, p);
        long double product = k <= m ? y[k] : -aty[k - m];
        rhs[p] = (double)(cost[k] - product);
    }
    glp_btran(problem, rhs.data());
    for (int i = 1; i <= m; ++i)
        y[i] += rhs[i];
    transposeTimes(a, y, aty, magnitude);

    bool maximising = glp_get_obj_dir(problem) == GLP_MAX;
    double worst = 0;
    for (int k = 1; k <= m + n; ++k) {
        int status = variables[k].status;
        if (status == GLP_BS || status == GLP_NS)
            continue;
        // d_k = c_k - y'N_k, N_k the column of [I | -A]; positive d raises
        // the objective as the variable rises.
        long double d = k <= m ? -y[k] : cost[k] + aty[k - m];
        if (!maximising)
            d = -d;
        double wrong = 0;
        if (status == GLP_NL)
            wrong = (double)std::max(0.0L, d);
        else if (status == GLP_NU)
            wrong = (double)std::max(0.0L, -d);
        else if (status == GLP_NF)
            wrong = (double)std::fabs(d);
        double scale = k <= m ? largestCost : std::max(largestCost, magnitude[k - m]);
        worst = std::max(worst, wrong / scale);
    }
    return worst;
}

}  // namespace

void copyColumns(glp_prob *problem, ColumnCopy &copy)
{
    int m = glp_get_num_rows(problem), n = glp_get_num_cols(problem);
    copy.starts.assign(n + 1, 0);
    copy.rows.clear();
    copy.values.clear();
    std::vector<int> rows(m + 1);
    std::vector<double> values(m + 1);
    for (int j = 1; j <= n; ++j) {
        int count = glp_get_mat_col(problem, j, rows.data(), values.data());
        copy.rows.insert(copy.rows.end(), rows.begin() + 1, rows.begin() + 1 + count);
        copy.values.insert(copy.values.end(), values.begin() + 1, values.begin() + 1 + count);
        copy.starts[j] = (int)copy.rows.size();
    }
}

BasisCheck checkBasisForOwnData(glp_prob *problem, const ColumnCopy &a, CheckWork &work)
{
    BasisCheck check;
    int m = glp_get_num_rows(problem), n = glp_get_num_cols(problem);
    if ((int)a.starts.size() != n + 1)
        return check;
    if (m > 0 && !glp_bf_exists(problem) && glpkGuarded(factorise, problem) != 0)
        return check;
    check.factorised = true;

    std::vector<Variable> &variables = work.variables;
    std::vector<long double> &x = work.x;
    if (!work.boundsRead || (int)variables.size() != m + n + 1) {
        variables.resize(m + n + 1);
        for (int k = 1; k <= m + n; ++k)
            variables[k] = variableOf(problem, m, k);
        work.boundsRead = true;
    }
    x.resize(m + n + 1);
    for (int k = 1; k <= m + n; ++k) {
        variables[k].status = k <= m ? glp_get_row_stat(problem, k) : glp_get_col_stat(problem, k - m);
        bool basic = variables[k].status == GLP_BS;
        x[k] = basic ? (k <= m ? glp_get_row_prim(problem, k) : glp_get_col_prim(problem, k - m))
                     : nonbasicValue(variables[k]);
    }
    // One round of iterative refinement from GLPK's basic values,
    // B dx_B = -(x_R - A x_S), where a row's residual is above rounding.
    std::vector<long double> &r = work.residual;
    std::vector<double> &correction = work.correction, &magnitude = work.rowMagnitude;
    r.resize(m + 1);
    correction.resize(m + 1);
    magnitude.assign(m + 1, 0.0);
    if (m > 0) {
        residuals(a, m, x, r, magnitude);
        bool refine = false;
        for (int i = 1; i <= m && !refine; ++i)
            refine = std::fabs(r[i]) > kRoundingResidual * std::max(1.0, magnitude[i]);
        for (int i = 1; i <= m && refine; ++i)
            correction[i] = (double)-r[i];
        if (refine) {
            glp_ftran(problem, correction.data());
            for (int p = 1; p <= m; ++p)
                x[glp_get_bhead(problem, p)] += correction[p];
        }
    }

    for (int k = 1; k <= m + n; ++k) {
        double rowScale = k <= m ? magnitude[k] : 0.0;
        check.worstViolation = std::max(check.worstViolation, violation(variables[k], x[k], rowScale));
    }
    check.columnValues.resize(n);
    for (int j = 1; j <= n; ++j)
        check.columnValues[j - 1] = (double)x[m + j];
    return recheckObjective(problem, a, check, work);
}

BasisCheck recheckObjective(glp_prob *problem, const ColumnCopy &a, const BasisCheck &primal, CheckWork &work)
{
    BasisCheck check = primal;
    int m = glp_get_num_rows(problem), n = glp_get_num_cols(problem);
    if (!check.factorised || (int)work.x.size() != m + n + 1)
        return BasisCheck();
    long double objective = glp_get_obj_coef(problem, 0);
    double scale = std::fabs(objective);
    for (int j = 1; j <= n; ++j) {
        double c = glp_get_obj_coef(problem, j);
        if (c == 0)
            continue;
        long double term = (long double)c * work.x[m + j];
        objective += term;
        scale += (double)std::fabs(term);
    }
    check.worstDualViolation = m > 0 ? dualViolation(problem, a, m, n, work.variables, work) : 0.0;
    check.objective = objective;
    check.objectiveScale = std::max(1.0, scale);
    return check;
}

}  // namespace fvaengine
