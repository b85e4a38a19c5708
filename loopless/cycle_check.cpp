#include "cycle_check.h"

#include <stdexcept>

namespace loopless {

CycleCheck::CycleCheck(const LpModel &model, const LoopNetwork &net) : net_(net)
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

}  // namespace loopless
