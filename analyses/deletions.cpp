#include "deletions.h"

#include <stdexcept>

namespace fvaanalyses {

DeletionResult runDeletions(const fvaengine::LpModel &, const std::vector<std::vector<int>> &,
                            const DeletionOptions &)
{
    throw std::logic_error("runDeletions: not built yet");
}

}  // namespace fvaanalyses
