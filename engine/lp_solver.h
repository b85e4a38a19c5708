// One small interface over the LP solvers the engine drives: GLPK and CLP.
// An LpSolver holds one problem. It is not shared between threads, and is
// created, used and destroyed by one thread (GLPK's environment is per
// thread, and a problem freed by another thread aborts the process).
#ifndef FVA_LP_SOLVER_H
#define FVA_LP_SOLVER_H

#include "fva_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace fvaengine {

enum class SolveStatus {
    Optimal,
    Unbounded,   // the objective has no finite optimum
    Infeasible,
    Failed       // no answer: numerical trouble, time or iteration limit
};

// An optimum or an unbounded objective: an answer, where the other
// statuses send a warm solve down its next way.
inline bool answered(SolveStatus status)
{
    return status == SolveStatus::Optimal || status == SolveStatus::Unbounded;
}

// Basis statuses of every row and column, in the solver's own codes: a
// basis read from one solver goes into a solver of the other kind only
// through basisFor.
struct Basis {
    std::vector<int> rows, columns;
};

// An optimum is verified when, for the model's own data, no bound or row
// is left by more than kVerifiedBoundSlack (relative to max(1, |bound|);
// GLPK's own allowance, 1e-7, let a flux vector 9.6e-9 outside a bound
// settle another reaction's minimum at 0 where it is 3.3e-4; at 1e-9 a
// maximum of yeast-GEM of 1.03e-7 came out 1.75e-9 short in one run of
// many), and no nonbasic variable's reduced cost would still improve the
// objective by more than kVerifiedDualSlack (relative to max(1, max
// |c_j|); the solvers stop at 1e-8, which over a step of 1e3 leaves a
// range 1e-5 short). CLP's solutions, which it cleans up to 1e-9 itself,
// are held to kClpVerifiedBoundSlack: at 1e-10 a third of Human-GEM's
// would go to GLPK, for 45 % more time, where their values are within
// 1e-10 of the exact ones as they are (bench/exact_compare.md).
const double kVerifiedBoundSlack = 1e-10;
const double kClpVerifiedBoundSlack = 1e-9;
const double kVerifiedDualSlack = 1e-11;
// An equality row's residual for the solution's own column values
// (relative, as glp_check_kkt measures it for GLPK; over max(1, the row's
// terms) for CLP): the solvers hold such a row at its bound in their own
// books, and the columns' values miss it through their factors. On
// yeast-GEM a residual of 9e-11 let a maximum of 6.9e-11 come out 8.8e-7,
// and CLP's of up to 1e-9 one of 2.3e-8 come out 3.5e-6: its rows let a
// flux through at 1e4 times a residual and more. Past the limit GLPK's
// values are refined (glpk_solver.cpp) and CLP's solve goes to GLPK. For
// CLP, what GLPK's solves cost sets the limit: at 1e-11 Recon3D's sweep at
// 100 % sent 998 ends to GLPK where it sent none, at 1e-10 a few dozen.
const double kClpVerifiedRowResidual = 1e-10;

class LpSolver {
public:
    virtual ~LpSolver() = default;

    // Load the model with its objective and sense; an empty string, or a
    // message naming what the solver refused.
    virtual std::string load(const LpModel &model) = 0;

    // The first solve of a model, from scratch (presolver where there is
    // one), with a long time limit.
    virtual SolveStatus solveCold() = 0;
    // A solve from the current basis after small changes (one objective
    // coefficient, the direction); on failure it goes on from the restart
    // basis, if one was given, and then once from scratch, as the plug-ins
    // restart.
    virtual SolveStatus solveWarm() = 0;

    virtual double objectiveValue() const = 0;
    virtual void readPrimal(double *x) const = 0;   // columns() values
    // Whether the last optimum meets the model's own data within the
    // solver's verification slack; one that does not settles no other end.
    virtual bool solutionVerified() const { return true; }
    // Off: every optimum is taken as the solver gives it, unchecked (for
    // measuring what the checks cost). On by default.
    virtual void setVerification(bool on) { (void)on; }

    virtual int columns() const = 0;
    virtual void setObjectiveCoefficient(int column, double value) = 0;
    virtual void setObjectiveSense(int sense) = 0;  // -1 maximise, 1 minimise
    virtual void setColumnBounds(int column, double lower, double upper) = 0;
    // One more row: lower <= sum values[t] * x[columns[t]] <= upper, with
    // -Inf / +Inf for a missing side. Returns the new row's 0-based number.
    virtual int addRow(const std::vector<int> &columns, const std::vector<double> &values,
                       double lower, double upper) = 0;
    // New bounds for a row that addRow added.
    virtual void setRowBounds(int row, double lower, double upper) = 0;

    virtual Basis readBasis() const = 0;
    virtual void writeBasis(const Basis &basis) = 0;
    // The basis a failed or stalled warm solve goes on from before it
    // starts from scratch: the sweep's held optimum, feasible for every
    // reaction's objective. None is kept until one is given.
    virtual void setRestartBasis(const Basis &basis) { (void)basis; }
    // The objective at the current optimal basis computed again for the
    // model's own data, as a value the LP meets (stepped past its
    // rounding toward the feasible side); false where the solver cannot
    // tell or the data do not meet the basis.
    // An end of the sweep (Options::exact) is certified at the rounding
    // that glp_exact's bases meet (end true); the optimum, whose value
    // every problem of the sweep holds, at that of its own values.
    virtual bool certifiedObjective(double &value, bool end = false)
    {
        (void)value;
        (void)end;
        return false;
    }
};

std::unique_ptr<LpSolver> createSolver(SolverKind kind);

// The optimum at solver's optimal basis as a value the LP meets
// (LpSolver::certifiedObjective), checked by GLPK: by solver itself, or,
// for another kind of solver, by glpkCopy, a GLPK solver holding the same
// LP, at solver's basis. False: not certified (or no copy to check on).
bool certifiedOptimum(LpSolver &solver, SolverKind kind, LpSolver *glpkCopy, double &value);

const char *solverName(SolverKind kind);   // "GLPK" or "CLP"

// The same basis in the codes of solver to: basic stays basic, a
// nonbasic variable keeps its bound (GLPK puts a status that does not fit
// a variable's bounds right as it is written; CLP's superbasic, a value
// between the bounds, becomes one at its lower bound).
Basis basisFor(SolverKind to, const Basis &basis, SolverKind from);

// Whether code is a basis status of this kind of solver (GLPK ends the
// process on any other); the lowest and highest, for messages.
bool isBasisCode(SolverKind kind, int code);
int lowestBasisCode(SolverKind kind);
int highestBasisCode(SolverKind kind);

// Every thread that created a solver calls this after destroying its last
// one: it frees the thread's own GLPK environment.
void endSolverThread();

}  // namespace fvaengine

#endif
