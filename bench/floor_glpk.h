// bandmoor's way with GLPK, for the benchmark programs: the model loaded
// as bandmoor loads it, the cold restart, the objective row.
#pragma once

#include "floor_common.h"
#include "glpk_bound_type.h"

#include <glpk.h>

#include <climits>

namespace {

// Columns, rows, objective, bounds (typed as bandmoor types them), the
// matrix in one load, row senses.
glp_prob *loadProblem(const fvaengine::LpModel &model)
{
    glp_prob *problem = glp_create_prob();
    glp_add_cols(problem, model.columns);
    if (model.rows > 0)
        glp_add_rows(problem, model.rows);
    for (int j = 1; j <= model.columns; ++j) {
        glp_set_obj_coef(problem, j, model.objective[j - 1]);
        glp_set_col_bnds(problem, j, glpkBoundType(model.lower[j - 1], model.upper[j - 1]),
                         model.lower[j - 1], model.upper[j - 1]);
    }
    int entries = (int)model.values.size();
    std::vector<int> rows(entries + 1), cols(entries + 1);
    std::vector<double> values(entries + 1);
    for (int j = 0; j < model.columns; ++j)
        for (int t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
            rows[t + 1] = model.rowIndices[t] + 1;
            cols[t + 1] = j + 1;
            values[t + 1] = model.values[t];
        }
    glp_load_matrix(problem, entries, rows.data(), cols.data(), values.data());
    for (int i = 1; i <= model.rows; ++i) {
        char sense = model.rowSenses[i - 1];
        int type = sense == 'E' ? GLP_FX : sense == 'G' ? GLP_LO : GLP_UP;
        glp_set_row_bnds(problem, i, type, model.rhs[i - 1], model.rhs[i - 1]);
    }
    return problem;
}

bool solvedForReaction(glp_prob *problem)
{
    int status = glp_get_status(problem);
    return status == GLP_OPT || status == GLP_UNBND;
}

// Fresh advanced basis, presolver on, no limit; an unbounded answer of
// the presolver is confirmed by the simplex alone, as bandmoor does.
bool coldRestart(glp_prob *problem, glp_smcp &control)
{
    control.tm_lim = INT_MAX;
    control.presolve = GLP_ON;
    glp_adv_basis(problem, 0);
    int result = glp_simplex(problem, &control);
    if (result == GLP_ENODFS) {
        control.presolve = GLP_OFF;
        result = glp_simplex(problem, &control);
    }
    control.presolve = GLP_OFF;
    control.tm_lim = 60000;
    return result == 0 && solvedForReaction(problem);
}

// The optimum held at percent by one added row; the objective cleared.
void addObjectiveRow(glp_prob *problem, double target, bool maximising)
{
    int n = glp_get_num_cols(problem);
    int row = glp_add_rows(problem, 1);
    glp_set_row_bnds(problem, row, maximising ? GLP_LO : GLP_UP, target, target);
    std::vector<int> columns(n + 1);
    std::vector<double> coefficients(n + 1);
    for (int c = 1; c <= n; ++c) {
        columns[c] = c;
        coefficients[c] = glp_get_obj_coef(problem, c);
    }
    glp_set_mat_row(problem, row, n, columns.data(), coefficients.data());
    for (int c = 1; c <= n; ++c)
        glp_set_obj_coef(problem, c, 0.0);
}

} // namespace
