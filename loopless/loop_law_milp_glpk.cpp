// The loop-law programme on GLPK's branch and bound (glp_intopt).
#include "loop_law_milp.h"

#include "glpk_guard.h"

#include <glpk.h>

#include <cmath>

namespace loopless {

namespace {

// GLPK wants a type beside the two bounds. Equal finite bounds must be GLP_FX, as GLP_DB is for a
// lower bound strictly below the upper one.
int glpkBoundType(double lower, double upper)
{
    bool hasLower = std::isfinite(lower), hasUpper = std::isfinite(upper);
    if (hasLower && hasUpper)
        return lower == upper ? GLP_FX : GLP_DB;
    if (hasLower)
        return GLP_LO;
    return hasUpper ? GLP_UP : GLP_FR;
}


class GlpkLoopLawMilp : public LoopLawMilp {
public:
    GlpkLoopLawMilp(const MilpModel &milp, const std::atomic<bool> *cancel)
        : milp_(milp), cancel_(cancel), problem_(nullptr)
    {
        // Each call that allocates inside GLPK is guarded: short of memory,
        // GLPK would otherwise abort the process.
        fvaengine::glpkReady();
        glp_term_out(GLP_OFF);
        fvaengine::glpkGuarded([](void *self) {
            GlpkLoopLawMilp *m = static_cast<GlpkLoopLawMilp *>(self);
            m->problem_ = glp_create_prob();
            glp_add_rows(m->problem_, m->milp_.rows);
            glp_add_cols(m->problem_, m->milp_.columns);
            return 0;
        }, this);
        generation_ = fvaengine::glpkGeneration();
        for (int i = 0; i < milp.rows; i++)
            glp_set_row_bnds(problem_, i + 1, glpkBoundType(milp.rowLower[i], milp.rowUpper[i]),
                             milp.rowLower[i], milp.rowUpper[i]);
        for (int j = 0; j < milp.columns; j++) {
            setBounds(j, milp.columnLower[j], milp.columnUpper[j]);
            if (milp.integer[j])
                glp_set_col_kind(problem_, j + 1, GLP_IV);
        }
        std::vector<int> rows(1, 0), columns(1, 0);
        std::vector<double> values(1, 0.0);
        for (size_t t = 0; t < milp.entryValues.size(); t++) {
            rows.push_back(milp.entryRows[t] + 1);
            columns.push_back(milp.entryColumns[t] + 1);
            values.push_back(milp.entryValues[t]);
        }
        struct Entries {
            glp_prob *problem;
            int count;
            const int *rows, *columns;
            const double *values;
        } entries = {problem_, (int)milp.entryValues.size(), rows.data(), columns.data(), values.data()};
        fvaengine::glpkGuarded([](void *context) {
            const Entries *e = static_cast<const Entries *>(context);
            glp_load_matrix(e->problem, e->count, e->rows, e->columns, e->values);
            return 0;
        }, &entries);
    }
    ~GlpkLoopLawMilp() override
    {
        // A fatal error of GLPK on this thread has freed the problem.
        if (generation_ == fvaengine::glpkGeneration())
            glp_delete_prob(problem_);
    }

    MilpAnswer solve(const std::vector<double> &objective, int sense, int column, double atLeast,
                     double atMost, double seconds, long long nodes) override
    {
        for (int j = 0; j < milp_.fluxes; j++)
            glp_set_obj_coef(problem_, j + 1, objective[j]);
        glp_set_obj_dir(problem_, sense == 1 ? GLP_MIN : GLP_MAX);
        if (column >= 0)
            setBounds(column, std::fmax(atLeast, milp_.columnLower[column]),
                      std::fmin(atMost, milp_.columnUpper[column]));
        glp_iocp params;
        glp_init_iocp(&params);
        params.msg_lev = GLP_MSG_OFF;
        params.presolve = GLP_ON;
        params.tol_int = 1e-9;
        params.tm_lim = (int)std::fmin(seconds * 1000, 2e9);
        Watch watch;
        watch.cancel = cancel_;
        watch.nodes = nodes;
        params.cb_func = watchTree;
        params.cb_info = &watch;
        // A run cancelled before the solve: glp_intopt's callback would only
        // see it after the root relaxation.
        int code = cancel_ != nullptr && *cancel_ ? GLP_ESTOP : branchAndBound(params);
        // The simplex can fail on the presolved relaxation (iMM904 at 90 %,
        // on a fresh programme too): once more on the problem as it is.
        if (code == GLP_EFAIL && (cancel_ == nullptr || !*cancel_)) {
            params.presolve = GLP_OFF;
            code = branchAndBound(params);
        }
        MilpAnswer answer;
        if ((code == GLP_ETMLIM || (code == GLP_ESTOP && watch.outOfNodes)) && (cancel_ == nullptr || !*cancel_)) {
            answer.outOfBudget = true;
            answer.bound = watch.bound;
        }
        int status = glp_mip_status(problem_);
        if (code == GLP_ENOPFS || code == GLP_ENODFS || (code == 0 && status == GLP_NOFEAS)) {
            answer.status = SolveStatus::Infeasible;
        } else if (code == 0 && status == GLP_OPT) {
            answer.status = SolveStatus::Optimal;
            answer.value = glp_mip_obj_val(problem_);
            answer.x.resize(milp_.columns);
            for (int j = 0; j < milp_.columns; j++)
                answer.x[j] = glp_mip_col_val(problem_, j + 1);
        }
        if (column >= 0)
            setBounds(column, milp_.columnLower[column], milp_.columnUpper[column]);
        return answer;
    }

private:
    // glp_intopt; without the presolver, first the relaxation by the
    // simplex, which it then needs. A fatal error inside GLPK ends the run,
    // not the process.
    int branchAndBound(const glp_iocp &params)
    {
        struct Solving {
            glp_prob *problem;
            const glp_iocp *params;
        } solving = {problem_, &params};
        return fvaengine::glpkGuarded([](void *context) {
            const Solving *s = static_cast<const Solving *>(context);
            if (s->params->presolve == GLP_OFF) {
                glp_smcp control;
                glp_init_smcp(&control);
                control.msg_lev = GLP_MSG_OFF;
                control.tm_lim = s->params->tm_lim;
                int code = glp_simplex(s->problem, &control);
                if (code != 0)
                    return code;
                if (glp_get_status(s->problem) == GLP_NOFEAS)
                    return GLP_ENOPFS;
                if (glp_get_status(s->problem) != GLP_OPT)
                    return GLP_EFAIL;
            }
            return glp_intopt(s->problem, s->params);
        }, &solving);
    }

    // What the branch and bound's callback watches and records.
    struct Watch {
        const std::atomic<bool> *cancel = nullptr;
        long long nodes = 0;          // 0: no limit
        bool outOfNodes = false;
        double bound = NAN;           // best bound of the active nodes, last seen
    };

    // Stops the search when cancelled or past its nodes, and keeps the best
    // bound at each branching (the search only tightens it, so the last one
    // seen holds when the time limit ends the search between two).
    static void watchTree(glp_tree *tree, void *info)
    {
        Watch *watch = (Watch *)info;
        if (watch->cancel != nullptr && *watch->cancel) {
            glp_ios_terminate(tree);
            return;
        }
        int reason = glp_ios_reason(tree);
        int active, current, total;
        glp_ios_tree_size(tree, &active, &current, &total);
        bool past = watch->nodes > 0 && total > watch->nodes;
        if (reason == GLP_IBRANCH || reason == GLP_ISELECT || past) {
            int best = glp_ios_best_node(tree);
            if (best != 0)
                watch->bound = glp_ios_node_bound(tree, best);
        }
        if (past) {
            watch->outOfNodes = true;
            glp_ios_terminate(tree);
        }
    }

    void setBounds(int j, double lower, double upper)
    {
        glp_set_col_bnds(problem_, j + 1, glpkBoundType(lower, upper), lower, upper);
    }

    // Not copied: solve reads the original column bounds from it, so it must outlive this object.
    const MilpModel &milp_;
    const std::atomic<bool> *cancel_;
    unsigned generation_;
    glp_prob *problem_;
};

}  // namespace

std::unique_ptr<LoopLawMilp> createGlpkLoopLawMilp(const MilpModel &milp, const std::atomic<bool> *cancel)
{
    return std::make_unique<GlpkLoopLawMilp>(milp, cancel);
}

}  // namespace loopless
