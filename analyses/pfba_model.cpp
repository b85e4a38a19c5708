#include "pfba_model.h"

#include <stdexcept>

namespace fvaanalyses {

PfbaBounded pfbaBoundedModel(const fvaengine::LpModel &, double, double, fvaengine::SolverKind)
{
    throw std::logic_error("pfbaBoundedModel: not built yet");
}

}  // namespace fvaanalyses
