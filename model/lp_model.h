// The linear programme every part of the toolkit works on: the readers
// fill it (with the annotations of metabolic_model.h), the MEX entries and
// the Python module convert their arrays into it, and the engine and
// loopless FVA solve it.
//
//     optimise c'v  subject to  S v (csense) b,  lb <= v <= ub
//
// S is rows x columns (one row per metabolite, one column per reaction).
#ifndef LP_MODEL_H
#define LP_MODEL_H

#include <string>
#include <vector>

namespace fvaengine {

// S in compressed-column form (0-based row indices), one right-hand side
// and one sense ('E' =, 'G' >=, 'L' <=) per row, one objective coefficient
// and bounds per column; -Inf and +Inf bounds are allowed.
struct LpModel {
    int rows = 0;
    int columns = 0;
    std::vector<long long> columnStarts;  // columns + 1 entries, from 0
    std::vector<int> rowIndices;          // columnStarts[columns] entries
    std::vector<double> values;           // likewise
    std::vector<double> rhs;              // b, rows entries
    std::string rowSenses;                // csense, rows characters
    std::vector<double> objective;        // c, columns entries
    std::vector<double> lower, upper;     // lb, ub, columns entries
    int objectiveSense = -1;              // -1 maximises, 1 minimises
};

}  // namespace fvaengine

#endif
