// LoopLp on GLPK's simplex. Debian's GLPK keeps its environment per
// thread, so each thread frees its own at the end.
#include "loop_lp.h"

#include "glpk_bounds.h"

#include <cmath>

namespace loopless {

namespace {


// Wraps one GLPK problem that is loaded once, then changed and solved again. The problem keeps its
// basis between solves, which is what solveWarm starts from. Indices are zero-based on the outside
// and one-based in GLPK.
class GlpkLoopLp : public LoopLp {
public:
    GlpkLoopLp() : problem_(glp_create_prob())
    {
        glp_term_out(GLP_OFF);
        glp_init_smcp(&params_);
        params_.msg_lev = GLP_MSG_OFF;
        // Tighter than GLPK's default of 1e-7, so smaller reduced costs still count as room for
        // improvement.
        params_.tol_dj = 1e-8;
    }
    ~GlpkLoopLp() override { glp_delete_prob(problem_); }

    // Call it once on a new object: rows and columns are appended to the problem, while the loops
    // below fill it from the first index on.
    std::string load(const LpModel &model) override
    {
        glp_add_rows(problem_, model.rows);
        glp_add_cols(problem_, model.columns);
        for (int i = 0; i < model.rows; i++) {
            double b = model.rhs[i];
            char sense = model.rowSenses[i];
            // Any sense other than 'E' and 'G' is taken as an upper limit. The 0 passed for the
            // missing side is ignored by GLPK for these types.
            if (sense == 'E')
                glp_set_row_bnds(problem_, i + 1, GLP_FX, b, b);
            else if (sense == 'G')
                glp_set_row_bnds(problem_, i + 1, GLP_LO, b, 0);
            else
                glp_set_row_bnds(problem_, i + 1, GLP_UP, 0, b);
        }
        for (int j = 0; j < model.columns; j++) {
            setColumnBounds(j, model.lower[j], model.upper[j]);
            glp_set_obj_coef(problem_, j + 1, model.objective[j]);
        }
        setObjectiveSense(model.objectiveSense);
        for (int j = 0; j < model.columns; j++) {
            long long start = model.columnStarts[j], end = model.columnStarts[j + 1];
            // Element 0 is a filler, as GLPK reads from element 1; a column without entries passes
            // length 0.
            std::vector<int> rows(1, 0);
            std::vector<double> values(1, 0.0);
            for (long long t = start; t < end; t++) {
                rows.push_back(model.rowIndices[t] + 1);
                values.push_back(model.values[t]);
            }
            glp_set_mat_col(problem_, j + 1, (int)(end - start), rows.data(), values.data());
        }
        return "";
    }

    // Builds a new starting basis from the matrix and drops the one left by an earlier solve.
    SolveStatus solveCold() override
    {
        glp_adv_basis(problem_, 0);
        return run();
    }

    // Tries the kept basis first and falls back to a new one only when the run fails. An
    // infeasible or unbounded result counts as an answer and is not tried again.
    SolveStatus solveWarm() override
    {
        SolveStatus status = run();
        if (status == SolveStatus::Failed)
            status = solveCold();
        return status;
    }

    double objectiveValue() const override { return glp_get_obj_val(problem_); }

    // The array x must have room for every column of the problem.
    void readPrimal(double *x) const override
    {
        int n = glp_get_num_cols(problem_);
        for (int j = 0; j < n; j++)
            x[j] = glp_get_col_prim(problem_, j + 1);
    }

    void setObjectiveCoefficient(int column, double value) override
    {
        glp_set_obj_coef(problem_, column + 1, value);
    }

    void setObjectiveSense(int sense) override
    {
        // Only 1 means minimise; any other value maximises.
        glp_set_obj_dir(problem_, sense == 1 ? GLP_MIN : GLP_MAX);
    }

    void setColumnBounds(int column, double lower, double upper) override
    {
        glp_set_col_bnds(problem_, column + 1, glpkBoundType(lower, upper), lower, upper);
    }

    int addRow(const std::vector<int> &columns, const std::vector<double> &values,
               double lower, double upper) override
    {
        // GLPK returns the one-based number of the new row: with three rows loaded it gives 4, and
        // the caller gets 3.
        int row = glp_add_rows(problem_, 1);
        std::vector<int> index(1, 0);
        std::vector<double> value(1, 0.0);
        for (size_t t = 0; t < columns.size(); t++) {
            index.push_back(columns[t] + 1);
            value.push_back(values[t]);
        }
        glp_set_mat_row(problem_, row, (int)columns.size(), index.data(), value.data());
        glp_set_row_bnds(problem_, row, glpkBoundType(lower, upper), lower, upper);
        return row - 1;
    }

private:
    SolveStatus run()
    {
        // A nonzero code means the simplex did not run to its end, so the statuses below would not
        // describe a finished solve.
        if (glp_simplex(problem_, &params_) != 0)
            return SolveStatus::Failed;
        switch (glp_get_status(problem_)) {
        case GLP_OPT:
            return SolveStatus::Optimal;
        case GLP_UNBND:
            return SolveStatus::Unbounded;
        case GLP_NOFEAS:
            return SolveStatus::Infeasible;
        default:
            break;
        }
        if (glp_get_prim_stat(problem_) == GLP_NOFEAS)
            return SolveStatus::Infeasible;
        if (glp_get_dual_stat(problem_) == GLP_NOFEAS)
            return SolveStatus::Unbounded;
        // Without a definite status the run counts as failed, which sends solveWarm on to
        // solveCold; from solveCold it goes to the caller.
        return SolveStatus::Failed;
    }

    glp_prob *problem_;
    glp_smcp params_;
};

}  // namespace

std::unique_ptr<LoopLp> createLoopLp()
{
    return std::make_unique<GlpkLoopLp>();
}

// Freeing the environment also frees the problems still in it, so the thread must destroy its
// GlpkLoopLp objects first.
void endLoopLpThread()
{
    glp_free_env();
}

}  // namespace loopless
