// Coupled columns: an equality row with a zero right-hand side and two
// nonzeros, S_ia v_a + S_ib v_b = 0, ties v_a = k v_b on the whole feasible
// set (k = -S_ib / S_ia). Chains of such rows put columns into groups, each
// column's flux a fixed multiple of its group's representative's, so one
// range of the representative gives every member's range.
#ifndef FVA_COUPLED_COLUMNS_H
#define FVA_COUPLED_COLUMNS_H

#include "fva_engine.h"

#include <vector>

namespace fvaengine {

struct CoupledColumns {
    std::vector<int> representative;  // per column; a column alone is its own
    std::vector<double> ratio;        // v_j = ratio[j] v_representative[j]
};

// Every column its own representative.
CoupledColumns uncoupledColumns(int columns);

// The groups of model's linear pathways. Rows that would close a cycle in
// a group, and merges that would put a ratio outside [1e-6, 1e6] in
// magnitude, are left out: the groups then are smaller, never wrong.
CoupledColumns findCoupledColumns(const LpModel &model);

// One end of a representative's range as its group bounds it: the
// tightest over the members of each member's own bound divided by its
// ratio (lower and upper swapped for a negative ratio). The end's value is
// bound / ratio of member; -Inf / +Inf when no member bounds it.
struct GroupEnd {
    double value;
    int member;    // the member whose own bound sets this end, or -1
    double bound;  // that member's own bound
};

// For each column that is a representative, its lower and upper group
// ends (entries of other columns are left unset); both 0, watched at the
// representative, for a group with a column in zero (which may be empty).
void groupEnds(const LpModel &model, const CoupledColumns &coupled, const std::vector<char> &zero,
               std::vector<GroupEnd> &lower, std::vector<GroupEnd> &upper);

}  // namespace fvaengine

#endif
