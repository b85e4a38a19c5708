// The internal network and the reactions in it that can carry a cycle.
#ifndef LOOPLESS_LOOP_NETWORK_H
#define LOOPLESS_LOOP_NETWORK_H

#include "loopless_fva.h"

#include <atomic>
#include <vector>

namespace loopless {

struct LoopNetwork {
    std::vector<char> internal;       // per column
    std::vector<char> forward;        // per column: in a cycle, flux > 0
    std::vector<char> backward;       // per column: in a cycle, flux < 0
    std::vector<int> loopReactions;   // columns in some cycle, ascending
    std::vector<int> loopPosition;    // per column: index in loopReactions or -1
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;   // for every LP of the run
    long long lps = 0;
};

// A copy of the model with infinite bounds replaced by -cap and +cap.
LpModel cappedModel(const LpModel &model, double cap);

// The columns chosen, with the rows they touch, zero right-hand sides and
// equality rows, zero objective (the null space of that part of S).
LpModel closedSubnetwork(const LpModel &model, const std::vector<int> &columns);

// Which internal reactions can take part in a cycle in each direction the
// bounds allow: linear programmes over the internal network with every
// exchange closed, on threads threads. Reactions outside every cycle need
// no loop constraint. Once cancel (may be null) is set it returns at its
// next programme, the network unfinished.
LoopNetwork findLoopNetwork(const LpModel &model, const std::vector<char> &internal,
                            fvaengine::SolverKind solver, int threads, const std::atomic<bool> *cancel);

// Every internal reaction that can carry flux, as if each were in a cycle
// (the full formulation of the reference mode).
LoopNetwork everyInternalReaction(const LpModel &model, const std::vector<char> &internal,
                                  fvaengine::SolverKind solver);

// The columns with an objective coefficient, and those coefficients.
std::vector<int> objectiveColumns(const LpModel &model, std::vector<double> &values);

}  // namespace loopless

#endif
