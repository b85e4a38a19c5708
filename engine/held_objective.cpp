#include "held_objective.h"

#include "reduced_solver.h"

#include <algorithm>
#include <cmath>

namespace fvaengine {

double objectiveAt(const LpModel &model, const double *x)
{
    long double value = 0;
    for (int j = 0; j < model.columns; ++j)
        value += (long double)model.objective[j] * x[j];
    return (double)value;
}

// A certified optimum is held as it is; one that could not be certified
// may lie above what the LP meets by its rounding (the optimum of iMM904
// from GLPK lies 7.2e-10 above the exact one), so its bound keeps this
// much room from it.
const double kUncertifiedRoom = 1e-9;

double targetFor(const Options &options, double optimum, bool certified, int sense)
{
    if (options.hold == HoldRule::Given)
        return options.heldTarget;
    double target = percentOfOptimumTarget(optimum, options.percent, sense);
    if (certified)
        return target;
    double room = kUncertifiedRoom * std::max(1.0, std::fabs(optimum));
    return sense == 1 ? std::max(target, optimum + room) : std::min(target, optimum - room);
}

int holdObjective(LpSolver &solver, const LpModel &model, double target)
{
    std::vector<int> columns;
    std::vector<double> values;
    for (int j = 0; j < model.columns; ++j) {
        if (model.objective[j] != 0) {
            columns.push_back(j);
            values.push_back(model.objective[j]);
        }
    }
    int row = model.objectiveSense == 1 ? solver.addRow(columns, values, -INFINITY, target)
                                        : solver.addRow(columns, values, target, INFINITY);
    for (int j : columns)
        solver.setObjectiveCoefficient(j, 0.0);
    return row;
}

// At the held optimum every unit the held row gives is worth up to
// thousands of units of a flux (yeast-GEM's r_3827 reached 6.6e-5 on CLP
// where it is 0, through CLP's primal tolerance on that row), so the row
// is checked to the rounding of its own sum.
const double kHeldRowSlack = 1e-12;

bool meetsHeldRow(const SweepBoard &board, const double *x)
{
    const LpModel &model = *board.model;
    long double value = 0, scale = 1;
    for (int j = 0; j < model.columns; ++j) {
        long double term = (long double)model.objective[j] * x[j];
        value += term;
        scale += std::fabs(term);
    }
    long double slack = kHeldRowSlack * scale;
    return model.objectiveSense == 1 ? value <= board.heldTarget + slack : value >= board.heldTarget - slack;
}

std::unique_ptr<LpSolver> heldCopyOnGlpk(SweepBoard &board)
{
    std::unique_ptr<LpSolver> glpk = board.makeSolver(SolverKind::Glpk);
    glpk->setVerification(board.verify);
    if (board.reduced.full)
        glpk = reducedSolver(std::move(glpk), board.reduced);
    if (!glpk->load(*board.model).empty())
        return nullptr;
    holdObjective(*glpk, *board.model, board.heldTarget);
    Basis held = basisFor(SolverKind::Glpk, board.heldBasis, board.solver);
    glpk->writeBasis(held);
    glpk->setRestartBasis(held);
    return glpk;
}

void loosenHeldRow(const SweepBoard &board, LpSolver &solver, bool loose)
{
    double room = loose ? kRescueRoom * std::max(1.0, std::fabs(board.optimum)) : 0.0;
    if (board.model->objectiveSense == 1)
        solver.setRowBounds(board.heldRow, -INFINITY, board.heldTarget + room);
    else
        solver.setRowBounds(board.heldRow, board.heldTarget - room, INFINITY);
}

}  // namespace fvaengine
