// A CLP optimum checked against the model's own data: every bound and row
// at the solution, and the sign of every nonbasic variable's reduced cost
// (the multipliers CLP reports, the reduced costs summed again in extended
// precision). CLP keeps no refined values, so its solution is checked as
// it stands. Also the one rule for an optimum that leaves a bound by more
// than CLP's tolerance (largest violation, then a second look), which the
// engine, the CPLEX stand-in and the benchmarks share.
#ifndef FVA_CLP_CERTIFICATE_H
#define FVA_CLP_CERTIFICATE_H

#include <ClpSimplex.hpp>

#include <algorithm>

namespace fvaengine {

struct ClpSolutionCheck {
    double worstViolation = 0;       // see outside() in clp_certificate.cpp
    double worstDualViolation = 0;   // relative to max(1, max |c_j|)
    // The largest |a_i'x - b_i| of an equality row over max(1, its terms).
    double worstRowResidual = 0;
    // The largest sum of |a_ij x_j| of a row: past 1e6 the sums behind
    // CLP's unrefined values cancel, and its values lose digits (on
    // iMM904, with fluxes at bounds of 999999, up to 1.2e-7 of a range)
    // though every bound holds.
    double largestRowTerms = 0;
};

const double kCancellingRowTerms = 1e6;

ClpSolutionCheck checkClpSolution(const ClpSimplex &model);

// The primal tolerance an optimum that strays is solved again at.
const double kClpTightTolerance = 1e-9;

// Largest amount by which the solution leaves a column or row bound.
inline double largestViolation(const ClpSimplex &model)
{
    double worst = 0.0;
    const double *x = model.getColSolution();
    const double *lower = model.getColLower(), *upper = model.getColUpper();
    for (int j = 0; j < model.getNumCols(); ++j)
        worst = std::max(worst, std::max(lower[j] - x[j], x[j] - upper[j]));
    const double *activity = model.getRowActivity();
    const double *rowLower = model.getRowLower(), *rowUpper = model.getRowUpper();
    for (int i = 0; i < model.getNumRows(); ++i)
        worst = std::max(worst, std::max(rowLower[i] - activity[i], activity[i] - rowUpper[i]));
    return worst;
}

// An optimum at 1e-8 may run a column just past its bound, and large
// coefficients pass that on: a biomass reaction at -4.5e-9 moved 12 FVA
// values of iML1515 at percent 100 by up to 9.5e-6. Such a solution is
// solved again, warm, at kClpTightTolerance (warm()), which brings
// iML1515 to 3e-8 and iJO1366 to 2e-7 of GLPK. Only about 1 % of a
// sweep's solves need it, so the sweep keeps its speed; 1e-9 for every
// solve left solves without an optimum. When the tighter solve does not
// end optimal, the usual tolerance solves it once more from the basis
// (fromBasis()). Each returns CLP's status; 0 here when the solution
// holds already. The model's tolerance is restored, also when warm()
// throws.
template <class Warm, class FromBasis>
int tightenClpSolution(ClpSimplex &model, Warm warm, FromBasis fromBasis)
{
    if (largestViolation(model) <= kClpTightTolerance)
        return 0;
    double usual = model.primalTolerance();
    model.setPrimalTolerance(kClpTightTolerance);
    int status;
    try {
        status = warm();
    } catch (...) {
        model.setPrimalTolerance(usual);
        throw;
    }
    model.setPrimalTolerance(usual);
    if (status != 0)
        status = fromBasis();
    return status;
}

}  // namespace fvaengine

#endif
