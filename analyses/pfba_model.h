// The model of parsimonious FVA: the objective held near its optimum and
// the total absolute flux held near its minimum there.
#ifndef FVA_ANALYSES_PFBA_MODEL_H
#define FVA_ANALYSES_PFBA_MODEL_H

#include "fva_engine.h"

namespace fvaanalyses {

struct PfbaBounded {
    fvaengine::LpModel model;
    double optimum = 0;             // the model's own optimum
    double minimumTotal = 0;        // the least total absolute flux at the held objective
};

// The model with its objective held at its optimum (percent of it, the
// engine's hold rule) and the total absolute flux held at most factor x its
// minimum there: reversible columns split into forward and reverse parts of
// new columns, one row for the total. The first model.columns columns keep
// their meaning (a listed column's range is the net flux). Both holds are
// rows of the returned model and its objective is zero, so that an FVA of
// it at any percent gives the ranges of the held model.
// Throws std::invalid_argument for factor < 1 or not finite (and for what
// fvaengine::checkInputs refuses); std::runtime_error when the model has
// no optimum ("infeasible", "unbounded").
PfbaBounded pfbaBoundedModel(const fvaengine::LpModel &model, double factor, double percent,
                             fvaengine::SolverKind solver);

}  // namespace fvaanalyses

#endif
