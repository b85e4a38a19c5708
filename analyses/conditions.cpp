#include "conditions.h"

#include <stdexcept>

namespace fvaanalyses {

std::vector<fvaengine::Result> runConditions(const fvaengine::LpModel &, const std::vector<Condition> &,
                                             const fvaengine::Options &)
{
    throw std::logic_error("runConditions: not built yet");
}

}  // namespace fvaanalyses
