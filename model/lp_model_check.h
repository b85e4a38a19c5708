// The one check of an LpModel, before anything reads it: the readers (on
// the model they built), the engine (checkInputs) and loopless FVA all ask
// it, so a fault gets the same 1-based message wherever it is found.
#ifndef LP_MODEL_CHECK_H
#define LP_MODEL_CHECK_H

#include "lp_model.h"

#include <string>

namespace fvaengine {

// Every model must hold together: sizes that agree, column starts from 0
// that never fall, row indices in range and none twice in a column,
// finite entries of S and c, no NaN in b or the bounds, no lower bound of
// +Inf or upper bound of -Inf, senses E, G or L, osense 1 or -1. These
// flags ask for more.
enum LpCheck : unsigned {
    LP_HOLDS_TOGETHER = 0,
    // Row indices ascend in each column and no stored entry is zero: S as
    // the readers build it, and as MATLAB and Octave hold a sparse matrix.
    LP_SORTED_COLUMNS = 1,
    // Within what both solvers take: a column at least, fewer than 2^31
    // entries, magnitudes up to 1e20, nonzero coefficients of S and c from
    // 1e-12, a finite b, and bounds lb <= ub.
    LP_SOLVABLE = 2,
};

struct LpProblem {
    std::string text;  // "" when the model passes
    int column = -1;   // 0-based column the fault is in, or -1
};

// The first fault of the model under the given LpCheck flags, or an empty
// text.
LpProblem lpModelProblem(const LpModel &model, unsigned checks);

}  // namespace fvaengine

#endif
