/*
 * Builds the rows, columns and triplets of the loop-law programme as plain data, with no solver
 * involved. The model's own rows come first, then the held objective row, then three rows per loop
 * reaction. The objective is not stored here, since each solve passes its own. Column order
 * matters, because the binaries are addressed by their offset from the fluxes.
 */
#include "loop_law_milp.h"

#include <cmath>
#include <limits>

namespace loopless {

namespace {

void addEntry(MilpModel &milp, int row, int column, double value)
{
    milp.entryRows.push_back(row);
    milp.entryColumns.push_back(column);
    milp.entryValues.push_back(value);
}

int addRow(MilpModel &milp, double lower, double upper)
{
    milp.rowLower.push_back(lower);
    milp.rowUpper.push_back(upper);
    return milp.rows++;
}

int addColumn(MilpModel &milp, double lower, double upper, bool integer)
{
    milp.columnLower.push_back(lower);
    milp.columnUpper.push_back(upper);
    milp.integer.push_back(integer);
    return milp.columns++;
}

}  // namespace

MilpModel buildLoopLawMilp(const LpModel &capped, const std::vector<int> &loopReactions,
                           double rowLower, double rowUpper, double potentialBound)
{
    const double inf = std::numeric_limits<double>::infinity();
    MilpModel milp;
    milp.fluxes = capped.columns;
    milp.binaries = (int)loopReactions.size();
    // The model's rows and the held objective row over the fluxes.
    for (int i = 0; i < capped.rows; i++) {
        char sense = capped.rowSenses[i];
        double b = capped.rhs[i];
        addRow(milp, sense == 'L' ? -inf : b, sense == 'G' ? inf : b);
    }
    int held = addRow(milp, rowLower, rowUpper);
    for (int j = 0; j < capped.columns; j++) {
        addColumn(milp, capped.lower[j], capped.upper[j], false);
        for (long long t = capped.columnStarts[j]; t < capped.columnStarts[j + 1]; t++)
            addEntry(milp, capped.rowIndices[t], j, capped.values[t]);
        if (capped.objective[j] != 0)
            addEntry(milp, held, j, capped.objective[j]);
    }
    // The binaries must directly follow the fluxes: the rows below find the one of loop reaction t
    // at capped.columns + t.
    for (size_t t = 0; t < loopReactions.size(); t++)
        addColumn(milp, 0, 1, true);
    // One potential per metabolite that a loop reaction touches.
    std::vector<int> potentialOf(capped.rows, -1);
    // A potential column is made the first time a metabolite is met, and -1 marks one not yet met.
    for (int j : loopReactions)
        for (long long t = capped.columnStarts[j]; t < capped.columnStarts[j + 1]; t++)
            if (potentialOf[capped.rowIndices[t]] < 0)
                potentialOf[capped.rowIndices[t]] = addColumn(milp, -inf, inf, false);
    // The side of each loop reaction and the sign of its potential.
    double K = potentialBound;
    for (size_t t = 0; t < loopReactions.size(); t++) {
        int j = loopReactions[t], a = capped.columns + (int)t;
        // With bounds [-5, 10] the first two rows read v - 10a <= 0 and v - 5a >= -5, so a = 1
        // leaves [0, 10] and a = 0 leaves [-5, 0]. Both bounds become matrix coefficients and so
        // must be finite.
        double up = std::fmax(capped.upper[j], 0), down = std::fmin(capped.lower[j], 0);
        int row = addRow(milp, -inf, 0);
        addEntry(milp, row, j, 1);
        addEntry(milp, row, a, -up);
        row = addRow(milp, down, inf);
        addEntry(milp, row, j, 1);
        addEntry(milp, row, a, down);
        // With K = 1000, a = 1 turns 1 <= G + 1001 <= 1000 into -1000 <= G <= -1.
        row = addRow(milp, 1, K);
        for (long long e = capped.columnStarts[j]; e < capped.columnStarts[j + 1]; e++)
            addEntry(milp, row, potentialOf[capped.rowIndices[e]], capped.values[e]);
        addEntry(milp, row, a, K + 1);
    }
    return milp;
}

}  // namespace loopless
