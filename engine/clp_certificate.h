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
    double worstViolation = 0;       // relative to max(1, |bound|)
    double worstDualViolation = 0;   // relative to max(1, max |c_j|)
};

ClpSolutionCheck checkClpSolution(const ClpSimplex &model);

}  // namespace fvaengine

#endif
