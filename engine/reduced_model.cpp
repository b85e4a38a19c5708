// Building the reduced LP of the coupled groups, and expanding its fluxes.
#include "reduced_model.h"

#include <algorithm>
#include <cmath>

namespace fvaengine {
namespace {

// The solvers are given no coefficient smaller than the engine takes on
// input (see checkInputs).
const double kSmallestCoefficient = 1e-12;

// The groups merged into one column: those whose members' ratios lie
// within these magnitudes; the members of the others stand alone.
const double kSmallestMergedRatio = 1e-2;
const double kLargestMergedRatio = 1e2;

CoupledColumns mergedGroups(const CoupledColumns &coupled)
{
    size_t n = coupled.representative.size();
    std::vector<char> apart(n, 0);
    for (size_t j = 0; j < n; ++j) {
        double size = std::fabs(coupled.ratio[j]);
        if (size < kSmallestMergedRatio || size > kLargestMergedRatio)
            apart[coupled.representative[j]] = 1;
    }
    CoupledColumns merged = coupled;
    for (size_t j = 0; j < n; ++j) {
        if (apart[coupled.representative[j]]) {
            merged.representative[j] = (int)j;
            merged.ratio[j] = 1.0;
        }
    }
    return merged;
}

// Zero columns are dropped, fixed at 0: only right when 0 is within
// their bounds (otherwise the model has no flux at all).
bool zeroColumnsAllowZero(const LpModel &model, const std::vector<char> &zero)
{
    for (size_t j = 0; j < zero.size(); ++j)
        if (zero[j] && (model.lower[j] > 0 || model.upper[j] < 0))
            return false;
    return true;
}

bool isZero(const std::vector<char> &zero, int j)
{
    return !zero.empty() && zero[j];
}

// Columns of lp: the groups' representatives in the order of the full
// columns, with their members and the members' ratios.
void numberColumns(const LpModel &model, const CoupledColumns &coupled, const std::vector<char> &zero,
                   ReducedModel &reduced)
{
    int n = model.columns;
    reduced.reducedColumn.assign(n, -1);
    reduced.ratio = coupled.ratio;
    for (int j = 0; j < n; ++j) {
        if (coupled.representative[j] == j && !isZero(zero, j)) {
            reduced.reducedColumn[j] = (int)reduced.fullColumn.size();
            reduced.fullColumn.push_back(j);
        }
    }
    int d = (int)reduced.fullColumn.size();
    std::vector<int> count(d + 1, 0);
    for (int j = 0; j < n; ++j) {
        if (isZero(zero, j))
            continue;
        reduced.reducedColumn[j] = reduced.reducedColumn[coupled.representative[j]];
        count[reduced.reducedColumn[j] + 1]++;
    }
    for (int c = 0; c < d; ++c)
        count[c + 1] += count[c];
    reduced.memberStarts = count;
    reduced.members.resize(count[d]);
    for (int j = 0; j < n; ++j)
        if (reduced.reducedColumn[j] >= 0)
            reduced.members[count[reduced.reducedColumn[j]]++] = j;
}

// Each group's bounds: its members' bounds divided by their ratios, the
// tightest of them; false when they leave no flux.
bool boundGroups(const LpModel &model, const CoupledColumns &coupled, ReducedModel &reduced)
{
    std::vector<GroupEnd> lower, upper;
    groupEnds(model, coupled, std::vector<char>(), lower, upper);
    for (int r : reduced.fullColumn) {
        if (lower[r].value > upper[r].value)
            return false;
        reduced.lp.lower.push_back(lower[r].value);
        reduced.lp.upper.push_back(upper[r].value);
    }
    return true;
}

// The summed columns of S (full row numbers for now) and the summed
// objective; false on a coefficient too small to give a solver.
bool sumColumns(const LpModel &model, ReducedModel &reduced, std::vector<int> &entriesPerRow)
{
    LpModel &lp = reduced.lp;
    int d = (int)reduced.fullColumn.size();
    std::vector<double> sum(model.rows, 0.0), largest(model.rows, 0.0);
    std::vector<char> seen(model.rows, 0);
    std::vector<int> touched;
    entriesPerRow.assign(model.rows, 0);
    lp.columnStarts.assign(1, 0);
    for (int c = 0; c < d; ++c) {
        double objective = 0, largestObjective = 0;
        for (int p = reduced.memberStarts[c]; p < reduced.memberStarts[c + 1]; ++p) {
            int j = reduced.members[p];
            double k = reduced.ratio[j];
            objective += k * model.objective[j];
            largestObjective = std::fmax(largestObjective, std::fabs(k * model.objective[j]));
            for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
                int i = model.rowIndices[t];
                if (model.values[t] == 0)
                    continue;
                if (!seen[i]) {
                    seen[i] = 1;
                    touched.push_back(i);
                }
                sum[i] += k * model.values[t];
                largest[i] = std::fmax(largest[i], std::fabs(k * model.values[t]));
            }
        }
        std::sort(touched.begin(), touched.end());
        for (int i : touched) {
            double value = cancelledSum(sum[i], largest[i]);
            sum[i] = largest[i] = 0;
            seen[i] = 0;
            if (value == 0)
                continue;
            if (std::fabs(value) < kSmallestCoefficient)
                return false;
            lp.rowIndices.push_back(i);
            lp.values.push_back(value);
            entriesPerRow[i]++;
        }
        touched.clear();
        lp.columnStarts.push_back((long long)lp.rowIndices.size());
        double c_r = cancelledSum(objective, largestObjective);
        if (c_r != 0 && std::fabs(c_r) < kSmallestCoefficient)
            return false;
        lp.objective.push_back(c_r);
    }
    return true;
}

// Whether a row with no entries left, 0 (sense) rhs, holds.
bool emptyRowHolds(char sense, double rhs)
{
    return sense == 'E' ? rhs == 0 : sense == 'G' ? rhs <= 0 : rhs >= 0;
}

// Keep the rows with entries, renumbered; false when a dropped row does
// not hold at 0.
bool keepRows(const LpModel &model, const std::vector<int> &entriesPerRow, ReducedModel &reduced)
{
    LpModel &lp = reduced.lp;
    std::vector<int> newRow(model.rows, -1);
    for (int i = 0; i < model.rows; ++i) {
        if (entriesPerRow[i] == 0) {
            if (!emptyRowHolds(model.rowSenses[i], model.rhs[i]))
                return false;
            continue;
        }
        newRow[i] = (int)reduced.keptRow.size();
        reduced.keptRow.push_back(i);
        lp.rhs.push_back(model.rhs[i]);
        lp.rowSenses.push_back(model.rowSenses[i]);
    }
    for (int &i : lp.rowIndices)
        i = newRow[i];
    lp.rows = (int)reduced.keptRow.size();
    return true;
}

}  // namespace

double cancelledSum(double sum, double largestTerm)
{
    const double kCancelled = 1e-12;
    return std::fabs(sum) <= kCancelled * largestTerm ? 0.0 : sum;
}

bool buildReducedModel(const LpModel &model, const CoupledColumns &groups,
                       const std::vector<char> &zero, ReducedModel &result)
{
    CoupledColumns coupled = mergedGroups(groups);
    ReducedModel reduced;
    reduced.full = &model;
    if (!zeroColumnsAllowZero(model, zero))
        return false;
    numberColumns(model, coupled, zero, reduced);
    if (reduced.fullColumn.empty() || !boundGroups(model, coupled, reduced))
        return false;
    std::vector<int> entriesPerRow;
    if (!sumColumns(model, reduced, entriesPerRow) || !keepRows(model, entriesPerRow, reduced))
        return false;
    reduced.lp.columns = (int)reduced.fullColumn.size();
    reduced.lp.objectiveSense = model.objectiveSense;
    result = std::move(reduced);
    return true;
}

void expandFlux(const ReducedModel &reduced, const double *y, double *x)
{
    for (size_t j = 0; j < reduced.reducedColumn.size(); ++j) {
        int c = reduced.reducedColumn[j];
        // + 0.0: zero times a negative ratio is +0
        x[j] = c < 0 ? 0.0 : reduced.fullColumn[c] == (int)j ? y[c] : reduced.ratio[j] * y[c] + 0.0;
    }
}

}  // namespace fvaengine
