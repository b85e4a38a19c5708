/*
 * Keeps one small linear programme over the loop reactions and solves it afresh for each flux
 * vector it is given. The signs of the fluxes set the box and the cost of each column, so an
 * optimum above zero is a cycle that runs with the flux. Cancelling uses the same programme with
 * wider boxes, so each solve first resets the bounds and costs, and a solution must be read before
 * the next solve.
 */
#include "cycle_check.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace loopless {

CycleCheck::CycleCheck(const LpModel &model, const LoopNetwork &net) : model_(model), net_(net)
{
    if (net.loopReactions.empty())
        return;
    LpModel closed = closedSubnetwork(model, net.loopReactions);
    for (int t = 0; t < closed.columns; t++)
        closed.lower[t] = closed.upper[t] = 0;
    lp_ = createLoopLp(net.solver);
    std::string refusal = lp_->load(closed);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
}

bool CycleCheck::hasCycle(const double *flux)
{
    if (!lp_)
        return false;
    bool anyFlux = false;
    for (size_t t = 0; t < net_.loopReactions.size(); t++) {
        double v = flux[net_.loopReactions[t]];
        int sign = v > ZERO_FLUX ? 1 : (v < -ZERO_FLUX ? -1 : 0);
        // A flux of 5 gives the box [0, 1] and cost 1, a flux of -5 gives [-1, 0] and cost -1, so
        // cycle flow adds to the objective in either direction. The unit box keeps the optimum
        // finite.
        lp_->setColumnBounds((int)t, sign < 0 ? -1 : 0, sign > 0 ? 1 : 0);
        lp_->setObjectiveCoefficient((int)t, sign);
        anyFlux = anyFlux || sign != 0;
    }
    if (!anyFlux)
        return false;
    SolveStatus status = lp_->solveWarm();
    lps_++;
    if (status != SolveStatus::Optimal)
        throw std::runtime_error("the cycle check of a flux vector failed in the solver");
    return lp_->objectiveValue() > 1e-7;
}

std::vector<int> CycleCheck::cycleIn(const double *flux)
{
    std::vector<int> positions;
    if (!hasCycle(flux))
        return positions;
    std::vector<double> u(net_.loopReactions.size());
    // Reads the solution that hasCycle has just left in lp_.
    lp_->readPrimal(u.data());
    for (size_t t = 0; t < u.size(); t++)
        if (std::fabs(u[t]) > 1e-9)
            positions.push_back((int)t);
    return positions;
}

bool CycleCheck::cancelCycles(const double *flux, int column, double *out)
{
    std::copy(flux, flux + model_.columns, out);
    if (!lp_)
        return true;
    // The cycles u taken off run with v: w = v - u lies between v and
    // zero, or the reaction's bound nearer zero, on v's side. Reactions at
    // zero, and column, stay. Letting w grow past v instead reroutes flux
    // into a new cycle (iMM904 at 90 %: a flux of -7e-8 became -1e6).
    for (size_t t = 0; t < net_.loopReactions.size(); t++) {
        int j = net_.loopReactions[t];
        double v = flux[j];
        int sign = v > ZERO_FLUX ? 1 : (v < -ZERO_FLUX ? -1 : 0);
        double lower = 0, upper = 0;
        // With v = 10 and bounds [2, 20], u may reach 8, which leaves w at 2.
        if (sign > 0)
            upper = std::fmax(0, v - std::fmax(model_.lower[j], 0));
        else if (sign < 0)
            lower = std::fmin(0, v - std::fmin(model_.upper[j], 0));
        if (j == column)
            lower = upper = 0;
        lp_->setColumnBounds((int)t, std::fmin(lower, 0), std::fmax(upper, 0));
        lp_->setObjectiveCoefficient((int)t, sign);
    }
    SolveStatus status = lp_->solveWarm();
    lps_++;
    if (status != SolveStatus::Optimal)
        return false;
    std::vector<double> u(net_.loopReactions.size());
    lp_->readPrimal(u.data());
    for (size_t t = 0; t < u.size(); t++)
        out[net_.loopReactions[t]] = flux[net_.loopReactions[t]] - u[t];
    // The check overwrites the programme's bounds and solution, so it comes after u is read.
    return !hasCycle(out);
}

}  // namespace loopless
