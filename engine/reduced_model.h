// The LP the sweep solves when coupled columns are on: one column per
// group of coupled columns, standing for its representative's flux, and
// none for the columns S holds at zero. A member's flux is its ratio times
// its representative's, so the group's column of S is the sum of the
// members' columns times their ratios; the two-entry rows that tie a group
// cancel to nothing and go, with every other row left empty.
#ifndef FVA_REDUCED_MODEL_H
#define FVA_REDUCED_MODEL_H

#include "coupled_columns.h"
#include "fva_engine.h"

#include <vector>

namespace fvaengine {

struct ReducedModel {
    const LpModel *full = nullptr;     // the model it was built from
    LpModel lp;                        // the reduced LP
    std::vector<int> reducedColumn;    // per full column: its group's column in lp, or -1 (zero)
    std::vector<double> ratio;         // per full column: v_j = ratio[j] y_reducedColumn[j]
    std::vector<int> fullColumn;       // per lp column: the representative's full column
    std::vector<int> keptRow;          // per lp row: its full row
    // Per lp column c, the full columns of its group:
    // members[memberStarts[c] .. memberStarts[c + 1]).
    std::vector<int> memberStarts, members;
};

// A sum of terms that cancels to within 1e-12 of its largest term is
// taken as zero: what is left is the rounding of the terms.
double cancelledSum(double sum, double largestTerm);

// The reduced LP of model for these groups and zero columns; false (and
// reduced unset) when the reduction would not be the same LP: a group or a
// zero column whose bounds leave no flux, a row left empty that 0 does not
// satisfy, a coefficient below 1e-12 in magnitude, or no column left.
// A group with a member's ratio outside [1e-2, 1e2] in magnitude keeps one
// column per member, tied by its rows as in the full model: merged, such a
// group stretches its column's bounds and coefficients so far that on
// iJO1366 one group of four (ratios beyond 1e3) made a GLPK warm solve
// stall into its iteration limit and left minima short of the optimum by
// up to 1e-7 on both solvers.
bool buildReducedModel(const LpModel &model, const CoupledColumns &coupled,
                       const std::vector<char> &zero, ReducedModel &reduced);

// The full flux vector x of a flux y of the reduced LP.
void expandFlux(const ReducedModel &reduced, const double *y, double *x);

}  // namespace fvaengine

#endif
