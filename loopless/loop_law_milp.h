// The big-M mixed-integer form of the loop law over the held model. For
// each loop reaction j a binary a_j gives its side, a potential difference
// G_j = S_j' mu (mu one free potential per metabolite, so G lies in the
// orthogonal complement of the loop network's null space) and
//     a_j = 1:  0 <= v_j <= ub_j,   -K <= G_j <= -1
//     a_j = 0:  lb_j <= v_j <= 0,    1 <= G_j <= K
// written as  v_j - max(ub_j,0) a_j <= 0,  v_j + min(lb_j,0) a_j >= min(lb_j,0),
//             1 <= G_j + (K + 1) a_j <= K.
// Columns: the fluxes, then the binaries (in loopReactions order), then mu.
#ifndef LOOPLESS_LOOP_LAW_MILP_H
#define LOOPLESS_LOOP_LAW_MILP_H

#include "loop_lp.h"
#include "loop_network.h"

#include <atomic>
#include <limits>
#include <memory>
#include <vector>

namespace loopless {

struct MilpModel {
    int rows = 0, columns = 0;
    int fluxes = 0, binaries = 0;
    std::vector<int> entryRows, entryColumns;   // triplets
    std::vector<double> entryValues;
    std::vector<double> rowLower, rowUpper, columnLower, columnUpper;
    std::vector<char> integer;
};

MilpModel buildLoopLawMilp(const LpModel &capped, const std::vector<int> &loopReactions,
                           double rowLower, double rowUpper, double potentialBound);

struct MilpAnswer {
    SolveStatus status = SolveStatus::Failed;
    double value = 0;
    std::vector<double> x;   // every column of the mixed-integer model
    // Failed for running out of its time or nodes (not cancelled, not a
    // solver fault); bound is then the best bound of the branch and bound
    // on the objective, NaN where none was reached.
    bool outOfBudget = false;
    double bound = std::numeric_limits<double>::quiet_NaN();
};

class LoopLawMilp {
public:
    virtual ~LoopLawMilp() = default;
    // Optimises objective'v (sense -1 max, 1 min; objective over the
    // fluxes) with column (or none, -1) kept within [atLeast, atMost],
    // for at most seconds and (nodes > 0) that many branch-and-bound nodes.
    virtual MilpAnswer solve(const std::vector<double> &objective, int sense, int column,
                             double atLeast, double atMost, double seconds, long long nodes = 0) = 0;
};

// cancel (may be null) ends a solve under way, as failed.
std::unique_ptr<LoopLawMilp> createLoopLawMilp(MilpSolver solver, const MilpModel &milp,
                                               const std::atomic<bool> *cancel);

}  // namespace loopless

#endif
