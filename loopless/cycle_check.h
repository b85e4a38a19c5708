// Whether a flux vector holds an internal cycle: a nonzero u with
// S_loop u = 0 that flows only where the vector flows, in its direction.
#ifndef LOOPLESS_CYCLE_CHECK_H
#define LOOPLESS_CYCLE_CHECK_H

#include "loop_lp.h"
#include "loop_network.h"

#include <memory>
#include <vector>

namespace loopless {

// A flux of at most this size counts as zero in the loop law.
const double ZERO_FLUX = 1e-8;

class CycleCheck {
public:
    CycleCheck(const LpModel &model, const LoopNetwork &net);
    // true: a cycle found; false: the vector is loop-free. Throws when the
    // solver fails.
    bool hasCycle(const double *flux);
    // The loop positions of a cycle in flux (empty when it is loop-free).
    std::vector<int> cycleIn(const double *flux);
    // Subtracts from flux the cycles that run where it runs, in its
    // direction, each loop reaction moving toward zero only (no further
    // than its bound nearer zero), column (or none, -1) staying: the loop
    // reactions alone change, the rest of flux is copied.
    // out is loop-free when it returns true. Not for an objective that
    // runs through loop reactions (the cycles would move it).
    bool cancelCycles(const double *flux, int column, double *out);
    long long lps() const { return lps_; }

private:
    const LpModel &model_;
    const LoopNetwork &net_;
    std::unique_ptr<LoopLp> lp_;
    long long lps_ = 0;
};

}  // namespace loopless

#endif
