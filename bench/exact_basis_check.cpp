// The basis check of exact_basis_check.h. Variables are GLPK's: the rows'
// auxiliaries r = A x first (1..m), then the columns x (m+1..m+n); the
// equations are r - A x = 0, and the basis matrix B holds the columns of
// [I, -A] of the basic variables.
#include "exact_basis_check.h"

#include <gmpxx.h>

#include <vector>

namespace {

struct Variable {
    int type, status;
    double lower, upper, cost;
};

// Solves the dense m x m system (row-major, transposed when asked) in
// place of rhs; false when it is singular.
bool solveDense(std::vector<mpq_class> matrix, int m, bool transposed, std::vector<mpq_class> &rhs)
{
    if (transposed)
        for (int i = 0; i < m; ++i)
            for (int j = i + 1; j < m; ++j)
                std::swap(matrix[i * m + j], matrix[j * m + i]);
    for (int col = 0; col < m; ++col) {
        int pivot = col;
        while (pivot < m && sgn(matrix[pivot * m + col]) == 0)
            ++pivot;
        if (pivot == m)
            return false;
        if (pivot != col) {
            for (int j = 0; j < m; ++j)
                std::swap(matrix[pivot * m + j], matrix[col * m + j]);
            std::swap(rhs[pivot], rhs[col]);
        }
        for (int i = col + 1; i < m; ++i) {
            if (sgn(matrix[i * m + col]) == 0)
                continue;
            mpq_class factor = matrix[i * m + col] / matrix[col * m + col];
            for (int j = col; j < m; ++j)
                if (sgn(matrix[col * m + j]) != 0)
                    matrix[i * m + j] -= factor * matrix[col * m + j];
            rhs[i] -= factor * rhs[col];
        }
    }
    for (int i = m - 1; i >= 0; --i) {
        for (int j = i + 1; j < m; ++j)
            if (sgn(matrix[i * m + j]) != 0)
                rhs[i] -= matrix[i * m + j] * rhs[j];
        rhs[i] /= matrix[i * m + i];
    }
    return true;
}

// A nonbasic variable's value: the bound its status names.
mpq_class nonbasicValue(const Variable &v)
{
    if (v.status == GLP_NU)
        return mpq_class(v.upper);
    if (v.status == GLP_NF)
        return mpq_class(0);
    return mpq_class(v.lower);
}

bool withinBounds(const Variable &v, const mpq_class &value)
{
    bool lowerHolds = !(v.type == GLP_LO || v.type == GLP_DB || v.type == GLP_FX) || value >= v.lower;
    bool upperHolds = !(v.type == GLP_UP || v.type == GLP_DB || v.type == GLP_FX) || value <= v.upper;
    return lowerHolds && upperHolds;
}

// Reduced cost d of a nonbasic variable, signed for minimising.
bool dualFeasible(const Variable &v, int sign)
{
    if (v.status == GLP_NS)
        return true;
    if (v.status == GLP_NF)
        return sign == 0;
    return v.status == GLP_NL ? sign >= 0 : sign <= 0;
}

} // namespace

bool exactBasisValue(glp_prob *problem, double *value)
{
    int m = glp_get_num_rows(problem), n = glp_get_num_cols(problem);
    std::vector<Variable> variables(m + n + 1);
    for (int i = 1; i <= m; ++i)
        variables[i] = {glp_get_row_type(problem, i), glp_get_row_stat(problem, i),
                        glp_get_row_lb(problem, i), glp_get_row_ub(problem, i), 0.0};
    for (int j = 1; j <= n; ++j)
        variables[m + j] = {glp_get_col_type(problem, j), glp_get_col_stat(problem, j),
                            glp_get_col_lb(problem, j), glp_get_col_ub(problem, j),
                            glp_get_obj_coef(problem, j)};

    // B and the right-hand side -N x_N, column by column of [I, -A].
    std::vector<int> position(m + n + 1, -1), basic;
    for (int k = 1; k <= m + n; ++k)
        if (variables[k].status == GLP_BS) {
            position[k] = (int)basic.size();
            basic.push_back(k);
        }
    if ((int)basic.size() != m)
        return false;
    std::vector<mpq_class> basis((size_t)m * m), rhs(m);
    std::vector<int> rowsOf(m + 1);
    std::vector<double> valuesOf(m + 1);
    for (int k = 1; k <= m + n; ++k) {
        bool isBasic = position[k] >= 0;
        mpq_class x = isBasic ? mpq_class(0) : nonbasicValue(variables[k]);
        if (k <= m) {
            if (isBasic)
                basis[(size_t)(k - 1) * m + position[k]] = 1;
            else
                rhs[k - 1] -= x;
            continue;
        }
        int count = glp_get_mat_col(problem, k - m, rowsOf.data(), valuesOf.data());
        for (int t = 1; t <= count; ++t) {
            mpq_class a(valuesOf[t]);
            if (isBasic)
                basis[(size_t)(rowsOf[t] - 1) * m + position[k]] = -a;
            else
                rhs[rowsOf[t] - 1] += a * x;
        }
    }
    std::vector<mpq_class> primal = rhs;
    if (!solveDense(basis, m, false, primal))
        return false;
    for (int p = 0; p < m; ++p)
        if (!withinBounds(variables[basic[p]], primal[p]))
            return false;

    // Duals y from B' y = c_B, then the reduced costs c_k - [I, -A]_k' y.
    std::vector<mpq_class> duals(m);
    for (int p = 0; p < m; ++p)
        duals[p] = mpq_class(variables[basic[p]].cost);
    if (!solveDense(basis, m, true, duals))
        return false;
    int direction = glp_get_obj_dir(problem) == GLP_MIN ? 1 : -1;
    for (int k = 1; k <= m + n; ++k) {
        if (position[k] >= 0)
            continue;
        mpq_class reduced(variables[k].cost);
        if (k <= m) {
            reduced -= duals[k - 1];
        } else {
            int count = glp_get_mat_col(problem, k - m, rowsOf.data(), valuesOf.data());
            for (int t = 1; t <= count; ++t)
                reduced += mpq_class(valuesOf[t]) * duals[rowsOf[t] - 1];
        }
        if (!dualFeasible(variables[k], direction * sgn(reduced)))
            return false;
    }

    mpq_class objective(glp_get_obj_coef(problem, 0));
    for (int j = 1; j <= n; ++j) {
        int k = m + j;
        if (variables[k].cost == 0)
            continue;
        mpq_class x = position[k] >= 0 ? primal[position[k]] : nonbasicValue(variables[k]);
        objective += mpq_class(variables[k].cost) * x;
    }
    *value = objective.get_d();
    return true;
}
