// The optimum of a GLPK problem at its current basis, checked for the
// model's own data: the basic values computed again in extended precision
// (the residual of every row summed in long double, corrected through
// GLPK's factorisation of the basis), every bound checked against them,
// and the objective summed from them.
#ifndef FVA_GLPK_CERTIFICATE_H
#define FVA_GLPK_CERTIFICATE_H

#include <glpk.h>

#include <vector>

namespace fvaengine {

struct BasisCheck {
    bool factorised = false;
    // The largest distance of a refined value outside its bound, relative
    // to max(1, |bound|) and, for a row, to the sum of |a_ij x_j|.
    double worstViolation = 0;
    // The largest reduced cost that would still improve the objective, at
    // multipliers refined in extended precision, relative to
    // max(1, max |c_j|) and to the terms of A'y it is summed from: above
    // rounding, the basis is not optimal.
    double worstDualViolation = 0;
    // The objective at the refined values, and the sum of |c_j x_j| that
    // its rounding scales with.
    long double objective = 0;
    double objectiveScale = 1;
    std::vector<double> columnValues;   // the refined x, columns entries
};

// The constraint matrix of a problem by columns (0-based entries, 1-based
// row numbers), copied once: GLPK's own lists are slow to walk.
struct ColumnCopy {
    std::vector<int> starts;   // columns + 1 entries
    std::vector<int> rows;
    std::vector<double> values;
};
void copyColumns(glp_prob *problem, ColumnCopy &copy);

// Working arrays of the checks, kept between them by their owner.
struct CheckWork {
    struct Variable {
        int type;
        double lower, upper;
        int status;
    };
    // Types and bounds as last read; the owner clears boundsRead whenever
    // a bound, a row or the problem changes.
    std::vector<Variable> variables;
    bool boundsRead = false;
    std::vector<long double> x, residual, cost, y, aty;
    std::vector<double> correction, rowMagnitude, columnMagnitude;
};

// Reads the current basis of problem (factorised again only when GLPK
// holds no factorisation of it), whose matrix a holds; leaves GLPK's
// solution as it was. Not factorised when a does not fit the problem.
BasisCheck checkBasisForOwnData(glp_prob *problem, const ColumnCopy &a, CheckWork &work);

// The same check where only the objective changed since primal was
// made (no pivot, no bound): the objective and the reduced costs again,
// the refined values as they were.
BasisCheck recheckObjective(glp_prob *problem, const ColumnCopy &a, const BasisCheck &primal, CheckWork &work);

// A refined value this far outside its bound (relative) is taken as
// rounding, and the basis as feasible for the data: for the optimum, the
// rounding of its extended-precision values (at 1e-15, relative to bounds
// of 999999, a CLP basis of iAF1260 passed 1.3e-16 out, with an optimum
// 2e-11 above the exact one that left 1,391 ends in doubt, and one of
// iML1515 with an optimum above it too; at 1e-12 every GLPK solution
// missed such an optimum by up to 3e-9); for an
// end certified by Options::exact, also that of glp_exact's bases, which
// are optimal for its nearby fractions of the data and leave bounds of
// yeast-GEM by up to 2.4e-13.
const double kCertifiedBoundSlack = 1e-18;
const double kCertifiedEndBoundSlack = 1e-12;
// Likewise for a reduced cost that would still improve the objective
// (relative to max(1, max |c_j|)): over steps of 1e3 what is left stays
// below 1e-11 of the objective.
const double kCertifiedDualSlack = 1e-14;
// The certified objective steps this far (relative to the sum of its
// terms) toward the feasible side: a few times the rounding of a sum in
// double precision, far more than that of the refined sum.
const double kCertifiedObjectiveStep = 1e-15;

}  // namespace fvaengine

#endif
