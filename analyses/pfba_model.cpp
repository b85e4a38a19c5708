// The parsimonious model: two solves (the optimum, then the least total
// absolute flux with the objective held), each on a worker thread of its
// own so that the caller's thread keeps its own solver environment.
#include "pfba_model.h"

#include "analysis_threads.h"
#include "held_objective.h"
#include "lp_solver.h"
#include "optimum_solve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace fvaanalyses {

using fvaengine::LpModel;
using fvaengine::LpSolver;
using fvaengine::SolveStatus;

namespace {

// The model with its objective held at target and every reversible column
// j split: new columns f (forward, [0, ub_j]) and r (reverse, [0, -lb_j])
// and a row v_j - f + r = 0. totalCoefficient: per column of the result,
// its coefficient in the total absolute flux (an irreversible column by
// its sign, a split one by its parts). With a finite totalBound, one more
// row holds that total at most there. The objective is zero.
struct SplitModel {
    LpModel lp;
    std::vector<double> totalCoefficient;
};

bool reversible(const LpModel &model, int j)
{
    return model.lower[j] < 0 && model.upper[j] > 0;
}

// One column of lp whose entries were pushed since the last one ended.
void endColumn(SplitModel &out, double lower, double upper, double total, int totalRow)
{
    LpModel &lp = out.lp;
    if (totalRow >= 0 && total != 0) {
        lp.rowIndices.push_back(totalRow);
        lp.values.push_back(total);
    }
    lp.columnStarts.push_back((long long)lp.values.size());
    lp.lower.push_back(lower);
    lp.upper.push_back(upper);
    lp.objective.push_back(0);
    lp.columns++;
    out.totalCoefficient.push_back(total);
}

void addRow(LpModel &lp, char sense, double rhs)
{
    lp.rows++;
    lp.rowSenses += sense;
    lp.rhs.push_back(rhs);
}

SplitModel splitModel(const LpModel &model, double target, double totalBound)
{
    SplitModel out;
    LpModel &lp = out.lp;
    lp.rows = model.rows;
    lp.rhs = model.rhs;
    lp.rowSenses = model.rowSenses;
    lp.objectiveSense = model.objectiveSense;
    lp.columnStarts.push_back(0);
    std::vector<int> splitRow(model.columns, -1);
    for (int j = 0; j < model.columns; ++j)
        if (reversible(model, j)) {
            splitRow[j] = lp.rows;
            addRow(lp, 'E', 0);
        }
    bool held = false;
    for (double c : model.objective)
        held = held || c != 0;
    int heldRow = held ? lp.rows : -1;
    if (held)
        addRow(lp, model.objectiveSense == 1 ? 'L' : 'G', target);
    int totalRow = std::isfinite(totalBound) ? lp.rows : -1;
    if (totalRow >= 0)
        addRow(lp, 'L', totalBound);

    for (int j = 0; j < model.columns; ++j) {
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
            lp.rowIndices.push_back(model.rowIndices[t]);
            lp.values.push_back(model.values[t]);
        }
        if (splitRow[j] >= 0) {
            lp.rowIndices.push_back(splitRow[j]);
            lp.values.push_back(1);
        }
        if (held && model.objective[j] != 0) {
            lp.rowIndices.push_back(heldRow);
            lp.values.push_back(model.objective[j]);
        }
        double total = splitRow[j] >= 0 ? 0 : model.lower[j] >= 0 ? 1 : -1;
        endColumn(out, model.lower[j], model.upper[j], total, totalRow);
    }
    for (int j = 0; j < model.columns; ++j) {
        if (splitRow[j] < 0)
            continue;
        lp.rowIndices.push_back(splitRow[j]);
        lp.values.push_back(-1);
        endColumn(out, 0, model.upper[j], 1, totalRow);
        lp.rowIndices.push_back(splitRow[j]);
        lp.values.push_back(1);
        endColumn(out, 0, -model.lower[j], 1, totalRow);
    }
    return out;
}

// The optimum of lp on a solver of this kind, certified where GLPK can
// (a value the LP meets), else the solver's own stepped by room toward
// the feasible side. Throws std::runtime_error naming what it found.
double verifiedOptimum(const LpModel &lp, fvaengine::SolverKind kind, const char *what, bool &certified)
{
    std::unique_ptr<LpSolver> solver = fvaengine::createSolver(kind);
    std::string refused = solver->load(lp);
    if (!refused.empty())
        throw std::runtime_error(std::string("pfbaBoundedModel: the solver refused ") + what + ": " + refused);
    SolveStatus status = fvaengine::solveModelFromScratch(*solver, lp, kind);
    if (status == SolveStatus::Optimal && !solver->solutionVerified())
        status = solver->solveCold();
    if (status == SolveStatus::Infeasible || status == SolveStatus::Unbounded)
        throw std::runtime_error(std::string("pfbaBoundedModel: ") + what + " has no optimum: " +
                                 (status == SolveStatus::Infeasible ? "infeasible" : "unbounded"));
    if (status != SolveStatus::Optimal || !solver->solutionVerified())
        throw std::runtime_error(std::string("pfbaBoundedModel: the solver found no verified optimum of ") + what);
    std::unique_ptr<LpSolver> glpk;
    if (kind != fvaengine::SolverKind::Glpk) {
        glpk = fvaengine::createSolver(fvaengine::SolverKind::Glpk);
        if (!glpk->load(lp).empty())
            glpk.reset();
    }
    double value = 0;
    certified = fvaengine::certifiedOptimum(*solver, kind, glpk.get(), value);
    return certified ? value : solver->objectiveValue();
}

PfbaBounded buildBounded(const LpModel &model, double factor, double percent, fvaengine::SolverKind kind)
{
    PfbaBounded out;
    bool certified = false;
    out.optimum = verifiedOptimum(model, kind, "the model", certified);
    fvaengine::Options hold;
    hold.percent = percent;
    double target = fvaengine::targetFor(hold, out.optimum, certified, model.objectiveSense);

    SplitModel least = splitModel(model, target, NAN);
    least.lp.objective = least.totalCoefficient;
    least.lp.objectiveSense = 1;
    out.minimumTotal = verifiedOptimum(least.lp, kind, "the least total flux", certified);
    // As the held objective: never nearer the least total than the
    // solvers' tolerance when that total is not certified.
    double bound = factor * out.minimumTotal;
    if (!certified)
        bound = std::max(bound, out.minimumTotal + 1e-7 * std::max(1.0, std::fabs(out.minimumTotal)));
    out.model = splitModel(model, target, bound).lp;
    return out;
}

}  // namespace

PfbaBounded pfbaBoundedModel(const LpModel &model, double factor, double percent, fvaengine::SolverKind solver)
{
    if (!std::isfinite(factor) || factor < 1)
        throw std::invalid_argument("pfbaBoundedModel: factor is " + std::to_string(factor) +
                                    "; it must be finite and at least 1");
    fvaengine::Options hold;
    hold.percent = percent;
    std::string refused = fvaengine::checkInputs(model, hold);
    if (!refused.empty())
        throw std::invalid_argument("pfbaBoundedModel: " + refused);
    PfbaBounded out;
    WorkerCrew crew;
    runWorkers(crew, 1, [&](int) { out = buildBounded(model, factor, percent, solver); }, nullptr, 0.1, nullptr);
    return out;
}

}  // namespace fvaanalyses
