#include "blocked_reactions.h"

#include <stdexcept>

namespace fvaanalyses {

BlockedResult findBlockedReactions(const fvaengine::LpModel &, const std::vector<int> &,
                                   const BlockedOptions &)
{
    throw std::logic_error("findBlockedReactions: not built yet");
}

}  // namespace fvaanalyses
