// The held model (capped bounds, objective row) with each loop reaction
// kept to one sign: the linear programme that removes cycles from a flux
// vector, and the one that finds the best flux in a given sign pattern.
#ifndef LOOPLESS_ORTHANT_LP_H
#define LOOPLESS_ORTHANT_LP_H

#include "loop_lp.h"
#include "loop_network.h"

#include <memory>
#include <vector>

namespace loopless {

class OrthantLp {
public:
    // heldRow: objective coefficients of the row c'v >= or <= target.
    OrthantLp(const LpModel &capped, const LoopNetwork &net, double rowLower, double rowUpper);

    // Keeps column at value and each loop reaction on the side flux puts
    // it, and minimises the total loop flux: a cycle left in the answer
    // runs through the fixed column or a reaction held off zero.
    // With keep, a loop reaction whose entry there is 1 or -1 stays on that
    // side even where its flux is zero.
    SolveStatus removeCycles(const double *flux, int column, double value, double *out,
                             const std::vector<signed char> *keep = nullptr);

    // Best objective'v (sense -1 max, 1 min) with each loop reaction on
    // the side it is given (1 forward, -1 backward, 0 either).
    SolveStatus optimiseInPattern(const std::vector<signed char> &sides, const std::vector<double> &objective,
                                  int sense, double *out, double *value);
    long long lps() const { return lps_; }

private:
    void setSides(const std::vector<signed char> &sides);
    void setObjective(const std::vector<double> &objective);
    SolveStatus solve(double *out);

    const LpModel &model_;
    const LoopNetwork &net_;
    std::unique_ptr<LoopLp> lp_;
    std::vector<double> objective_;
    long long lps_ = 0;
};

}  // namespace loopless

#endif
