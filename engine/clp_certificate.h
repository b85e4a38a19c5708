// A CLP optimum checked against the model's own data: every bound and row
// at the solution, and the sign of every nonbasic variable's reduced cost
// (the multipliers CLP reports, the reduced costs summed again in extended
// precision). CLP keeps no refined values, so its solution is checked as
// it stands.
#ifndef FVA_CLP_CERTIFICATE_H
#define FVA_CLP_CERTIFICATE_H

class ClpSimplex;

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

}  // namespace fvaengine

#endif
