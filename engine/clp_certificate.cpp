#include "clp_certificate.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace fvaengine {
namespace {

// How far x lies outside its bounds: absolute up to magnitudes of 1e6,
// then relative to a millionth of the bound or of the row's terms, where
// CLP's unrefined values carry their rounding. (Relative to the bound
// itself, a value at a bound of 999999 could leave it by 1e-3.)
double outside(long double x, double lower, double upper, double terms)
{
    double worst = 0;
    if (lower > -COIN_DBL_MAX && x < lower)
        worst = (double)((lower - x) / std::max({1.0, 1e-6 * std::fabs(lower), 1e-6 * terms}));
    if (upper < COIN_DBL_MAX && x > upper)
        worst = std::max(worst, (double)((x - upper) / std::max({1.0, 1e-6 * std::fabs(upper), 1e-6 * terms})));
    return worst;
}

// How far reduced cost d (of the objective as minimised) of a variable
// with this status would still improve it.
double wrongSign(long double d, ClpSimplex::Status status)
{
    switch (status) {
    case ClpSimplex::atLowerBound:
        return (double)std::max(0.0L, -d);
    case ClpSimplex::atUpperBound:
        return (double)std::max(0.0L, d);
    case ClpSimplex::isFree:
    case ClpSimplex::superBasic:
        return (double)std::fabs(d);
    default:
        return 0;
    }
}

}  // namespace

ClpSolutionCheck checkClpSolution(const ClpSimplex &model)
{
    ClpSolutionCheck check;
    int m = model.getNumRows(), n = model.getNumCols();
    const double *x = model.getColSolution(), *y = model.getRowPrice();
    const double *cost = model.getObjCoefficients();
    const double *lower = model.getColLower(), *upper = model.getColUpper();
    const double *rowLower = model.getRowLower(), *rowUpper = model.getRowUpper();
    const CoinPackedMatrix *matrix = model.matrix();
    const CoinBigIndex *starts = matrix->getVectorStarts();
    const int *lengths = matrix->getVectorLengths(), *rows = matrix->getIndices();
    const double *values = matrix->getElements();
    // CLP minimises direction * c'x; its reduced costs are those of c.
    double direction = model.optimizationDirection();

    std::vector<long double> activity(m, 0.0L);
    std::vector<double> terms(m, 0.0);
    double largestCost = 1;
    for (int j = 0; j < n; ++j)
        largestCost = std::max(largestCost, std::fabs(cost[j]));
    for (int j = 0; j < n; ++j) {
        long double d = cost[j];
        double dualTerms = 0;
        for (CoinBigIndex t = starts[j]; t < starts[j] + lengths[j]; ++t) {
            activity[rows[t]] += (long double)values[t] * x[j];
            terms[rows[t]] += std::fabs(values[t] * x[j]);
            d -= (long double)values[t] * y[rows[t]];
            dualTerms += std::fabs(values[t] * y[rows[t]]);
        }
        check.worstViolation = std::max(check.worstViolation, outside(x[j], lower[j], upper[j], 0.0));
        // Relative to the terms of A'y too: CLP's multipliers carry their
        // rounding, which coefficients of 77243 (Human-GEM) magnify.
        double scale = std::max(largestCost, dualTerms);
        ClpSimplex::Status status = model.getColumnStatus(j);
        check.worstDualViolation =
            std::max(check.worstDualViolation, wrongSign(direction * d, status) / scale);
    }
    for (int i = 0; i < m; ++i) {
        check.largestRowTerms = std::max(check.largestRowTerms, terms[i]);
        check.worstViolation = std::max(check.worstViolation, outside(activity[i], rowLower[i], rowUpper[i], terms[i]));
        if (rowLower[i] == rowUpper[i])
            check.worstRowResidual = std::max(check.worstRowResidual,
                                              (double)std::fabs(activity[i] - rowLower[i]) / std::max(1.0, terms[i]));
        ClpSimplex::Status status = model.getRowStatus(i);
        check.worstDualViolation =
            std::max(check.worstDualViolation, wrongSign(direction * y[i], status) / largestCost);
    }
    return check;
}

}  // namespace fvaengine
