/*
 * Keeps one linear programme loaded and re-solves it with new bounds and objectives. The
 * constructor loads the model with a zero objective, turns the model's own objective into a
 * bounded row and solves cold once; later solves are warm. Each public method sets the sides, the
 * objective and the sense before it calls solve, because all three persist in the programme from
 * one solve to the next.
 */
#include "orthant_lp.h"

#include <cmath>
#include <stdexcept>

namespace loopless {

OrthantLp::OrthantLp(const LpModel &capped, const LoopNetwork &net, double rowLower, double rowUpper)
    : model_(capped), net_(net), lp_(createLoopLp(net.solver)), objective_(capped.columns, 0.0)
{
    LpModel plain = capped;
    plain.objective.assign(capped.columns, 0.0);
    std::string refusal = lp_->load(plain);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    std::vector<double> values;
    std::vector<int> columns = objectiveColumns(capped, values);
    lp_->addRow(columns, values, rowLower, rowUpper);
    lp_->solveCold();
}

void OrthantLp::setSides(const std::vector<signed char> &sides)
{
    for (size_t t = 0; t < net_.loopReactions.size(); t++) {
        int j = net_.loopReactions[t];
        // Bounds [-10, 5] become [0, 5] for side 1 and [-10, 0] for side -1, and stay as they are
        // for side 0.
        double lower = sides[t] > 0 ? std::fmax(model_.lower[j], 0) : model_.lower[j];
        double upper = sides[t] < 0 ? std::fmin(model_.upper[j], 0) : model_.upper[j];
        lp_->setColumnBounds(j, lower, upper);
    }
}

void OrthantLp::setObjective(const std::vector<double> &objective)
{
    // objective_ mirrors what the programme holds, zeros at first, so only changed coefficients
    // are sent.
    for (int j = 0; j < model_.columns; j++)
        if (objective[j] != objective_[j]) {
            lp_->setObjectiveCoefficient(j, objective[j]);
            objective_[j] = objective[j];
        }
}

SolveStatus OrthantLp::solve(double *out)
{
    SolveStatus status = lp_->solveWarm();
    lps_++;
    if (status == SolveStatus::Optimal)
        lp_->readPrimal(out);
    return status;
}

SolveStatus OrthantLp::removeCycles(const double *flux, int column, double value, double *out,
                                    const std::vector<signed char> *keep)
{
    size_t p = net_.loopReactions.size();
    std::vector<signed char> sides(p);
    std::vector<double> objective(model_.columns, 0.0);
    for (size_t t = 0; t < p; t++) {
        int j = net_.loopReactions[t];
        // A flux within 1e-9 of zero goes forward if its upper bound is positive, otherwise
        // backward.
        bool forward = flux[j] > 1e-9 || (flux[j] >= -1e-9 && model_.upper[j] > 0);
        sides[t] = keep != nullptr && (*keep)[t] != 0 ? (*keep)[t] : (forward ? 1 : -1);
        // The coefficient equals the side, so minimising adds up absolute fluxes.
        objective[j] = sides[t];
    }
    setSides(sides);
    setObjective(objective);
    lp_->setObjectiveSense(1);
    // Must come after setSides, which would overwrite the fixed value of a loop reaction.
    if (column >= 0)
        lp_->setColumnBounds(column, value, value);
    SolveStatus status = solve(out);
    // A loop reaction needs no restoring here, since the next setSides rewrites its bounds.
    if (column >= 0 && net_.loopPosition[column] < 0)
        lp_->setColumnBounds(column, model_.lower[column], model_.upper[column]);
    return status;
}

SolveStatus OrthantLp::optimiseInPattern(const std::vector<signed char> &sides,
                                         const std::vector<double> &objective, int sense, double *out,
                                         double *value)
{
    setSides(sides);
    setObjective(objective);
    lp_->setObjectiveSense(sense);
    SolveStatus status = solve(out);
    if (status == SolveStatus::Optimal)
        *value = lp_->objectiveValue();
    return status;
}

}  // namespace loopless
