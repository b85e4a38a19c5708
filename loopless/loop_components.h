// The loop reactions split into the connected parts of their cycle space:
// two reactions share a part when some cycle runs through both. Every
// cycle lies within one part, so the loop law holds part by part.
#ifndef LOOPLESS_LOOP_COMPONENTS_H
#define LOOPLESS_LOOP_COMPONENTS_H

#include "loop_network.h"

#include <vector>

namespace loopless {

// Per loop reaction (in loopReactions order), the number of its part.
std::vector<int> loopComponents(const LpModel &model, const LoopNetwork &net);

}  // namespace loopless

#endif
