// Knock-outs that are one LP: the same columns, or columns of one linear
// pathway (coupled columns, which the pathway's rows hold in fixed
// ratios, so fixing any of them at 0 fixes all). Each such set is solved
// once, by its first knock-out, its leader.
#ifndef FVA_ANALYSES_KNOCKOUT_LEADERS_H
#define FVA_ANALYSES_KNOCKOUT_LEADERS_H

#include "fva_engine.h"

#include <vector>

namespace fvaanalyses {

// Per knock-out, the first knock-out of the same LP (itself when it is
// first). Columns of a pathway count as one only when every column of it
// allows 0 (else fixing one member differs from fixing another).
std::vector<int> knockoutLeaders(const fvaengine::LpModel &model,
                                 const std::vector<std::vector<int>> &knockouts);

}  // namespace fvaanalyses

#endif
