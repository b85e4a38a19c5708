// FVA of one model under several conditions (media, knock-outs, forced
// fluxes), one result per condition.
#ifndef FVA_ANALYSES_CONDITIONS_H
#define FVA_ANALYSES_CONDITIONS_H

#include "fva_engine.h"

#include <string>
#include <vector>

namespace fvaanalyses {

// One condition: new bounds for some columns.
struct BoundChange {
    int column = -1;
    double lower = 0, upper = 0;
};
struct Condition {
    std::string name;
    std::vector<BoundChange> changes;
};

// FVA of the model under each condition (each its own optimum and held
// row), sharing the threads: one fvaengine::Result per condition, in
// order. A condition whose model has no optimum gets status 1 with its
// noOptimum, and the others still run.
std::vector<fvaengine::Result> runConditions(const fvaengine::LpModel &model,
                                             const std::vector<Condition> &conditions,
                                             const fvaengine::Options &options);

}  // namespace fvaanalyses

#endif
