// Columns that S alone holds at zero: an equality row with b = 0 in which
// every other column is already zero forces its last column to zero too
// (a metabolite made or used by one reaction only, and on from there), and
// a coupled group with one member at zero is at zero as a whole.
#ifndef FVA_ZERO_COLUMNS_H
#define FVA_ZERO_COLUMNS_H

#include "coupled_columns.h"
#include "fva_engine.h"

#include <vector>

namespace fvaengine {

// Per column, 1 where v_j = 0 on every feasible flux by the rule above.
std::vector<char> findZeroColumns(const LpModel &model, const CoupledColumns &coupled);

}  // namespace fvaengine

#endif
