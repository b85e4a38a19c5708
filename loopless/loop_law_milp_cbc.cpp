// The loop-law programme on COIN-OR CBC's branch and cut. The model is
// driven directly, not through CBC's command driver, which keeps state in
// globals and is not safe with one solve per thread.
#include "loop_law_milp.h"

#include <CbcHeuristic.hpp>
#include <CbcHeuristicFPump.hpp>
#include <CbcEventHandler.hpp>
#include <CbcModel.hpp>
#include <CglFlowCover.hpp>
#include <CglGomory.hpp>
#include <CglKnapsackCover.hpp>
#include <CglMixedIntegerRounding2.hpp>
#include <CglProbing.hpp>
#include <CoinPackedMatrix.hpp>
#include <OsiClpSolverInterface.hpp>

#include <cmath>
#include <mutex>
#include <string>

namespace loopless {

// Defined in the GLPK source and declared here by hand: the two signatures must stay the same, or
// the link fails.
std::unique_ptr<LoopLawMilp> createGlpkLoopLawMilp(const MilpModel &milp, const std::atomic<bool> *cancel);

namespace {

// One mutex for the whole process, shared by all instances. A local static is initialised once
// even when several threads arrive together.
std::mutex &cbcLock()
{
    static std::mutex lock;
    return lock;
}

// CLP takes COIN_DBL_MAX, not an IEEE infinity, as the mark of a missing bound.
double solverValue(double value)
{
    return std::isfinite(value) ? value : (value > 0 ? COIN_DBL_MAX : -COIN_DBL_MAX);
}

// Stops the search at the next event once cancel is set.
class CancelHandler : public CbcEventHandler {
public:
    explicit CancelHandler(const std::atomic<bool> *cancel) : cancel_(cancel) {}
    CbcAction event(CbcEvent) override { return cancel_ != nullptr && *cancel_ ? stop : noAction; }
    // CBC keeps a clone of the handler it is given. The copy holds the same pointer, so it sees
    // the same flag.
    CbcEventHandler *clone() const override { return new CancelHandler(*this); }

private:
    const std::atomic<bool> *cancel_;
};

// Loads the problem once and reuses it: a solve changes only costs and one column's bounds in
// base_, and the search runs on a copy. The milp and the cancel flag are held by reference and
// pointer, so both must outlive the object.
class CbcLoopLawMilp : public LoopLawMilp {
public:
    CbcLoopLawMilp(const MilpModel &milp, const std::atomic<bool> *cancel) : milp_(milp), cancel_(cancel)
    {
        CoinPackedMatrix matrix(true, milp.entryRows.data(), milp.entryColumns.data(),
                                milp.entryValues.data(), (CoinBigIndex)milp.entryValues.size());
        // The triplets reveal only the largest row and column that have an entry. Without the true
        // size, empty ones at the end would be missing and the bound arrays would not fit the
        // matrix.
        matrix.setDimensions(milp.rows, milp.columns);
        std::vector<double> columnLower(milp.columns), columnUpper(milp.columns), cost(milp.columns, 0.0);
        std::vector<double> rowLower(milp.rows), rowUpper(milp.rows);
        for (int j = 0; j < milp.columns; j++) {
            columnLower[j] = solverValue(milp.columnLower[j]);
            columnUpper[j] = solverValue(milp.columnUpper[j]);
        }
        for (int i = 0; i < milp.rows; i++) {
            rowLower[i] = solverValue(milp.rowLower[i]);
            rowUpper[i] = solverValue(milp.rowUpper[i]);
        }
        base_.messageHandler()->setLogLevel(0);
        // CLP's initialSolve would put its own SIGINT handler in the
        // process's for each solve, and the host would miss a Ctrl-C.
        ClpSolve solveOptions;
        solveOptions.setSpecialOption(2, 1);
        base_.setSolveOptions(solveOptions);
        base_.loadProblem(matrix, columnLower.data(), columnUpper.data(), cost.data(), rowLower.data(),
                          rowUpper.data());
        for (int j = 0; j < milp.columns; j++)
            if (milp.integer[j])
                base_.setInteger(j);
    }

    MilpAnswer solve(const std::vector<double> &objective, int sense, int column, double atLeast,
                     double atMost, double seconds, long long nodes) override
    {
        // Binaries and potentials keep the zero cost from the constructor. Every flux cost is
        // overwritten, so nothing of an earlier objective remains.
        for (int j = 0; j < milp_.fluxes; j++)
            base_.setObjCoeff(j, objective[j]);
        base_.setObjSense(sense == 1 ? 1.0 : -1.0);
        if (column >= 0) {
            // The asked interval can only narrow the model's own: for a column in [-10, 10], a
            // request for [4, 50] gives [4, 10].
            base_.setColLower(column, solverValue(std::fmax(atLeast, milp_.columnLower[column])));
            base_.setColUpper(column, solverValue(std::fmin(atMost, milp_.columnUpper[column])));
        }
        // Starts as Failed, which is also what a run cancelled before its turn returns.
        MilpAnswer answer;
        {
            // Solves run one at a time: with several at once in one process
            // CBC has been seen to return wrong answers.
            std::lock_guard<std::mutex> one(cbcLock());
            // A run cancelled while this thread waited for its turn ends here.
            if (cancel_ == nullptr || !*cancel_)
                answer = branchAndBound(seconds, nodes);
        }
        if (column >= 0) {
            // The next solve may restrict another column or none, so this one gets the model's
            // bounds back whatever the outcome.
            base_.setColLower(column, solverValue(milp_.columnLower[column]));
            base_.setColUpper(column, solverValue(milp_.columnUpper[column]));
        }
        return answer;
    }

private:
    // Called with the lock held. An outcome that none of the branches below recognises stays
    // Failed.
    MilpAnswer branchAndBound(double seconds, long long nodes)
    {
        MilpAnswer answer;
        // The model takes a copy of base_, so cuts and branching bounds do not carry over to the
        // next solve.
        CbcModel model(base_);
        configure(model, seconds);
        // CBC takes the limit as an int, so a request for 5e9 nodes is cut to 2e9, which still
        // fits. With nodes at 0 CBC's own default limit stands.
        if (nodes > 0)
            model.setMaximumNodes((int)std::fmin((double)nodes, 2e9));
        CancelHandler handler(cancel_);
        model.passInEventHandler(&handler);
        model.initialSolve();
        model.branchAndBound();
        if (model.isProvenInfeasible()) {
            answer.status = SolveStatus::Infeasible;
        } else if (model.isProvenOptimal() && model.bestSolution() != nullptr) {
            answer.status = SolveStatus::Optimal;
            answer.value = model.getObjValue();
            // The solution belongs to the local model and goes with it, so it is copied out.
            answer.x.assign(model.bestSolution(), model.bestSolution() + milp_.columns);
        } else if ((model.isSecondsLimitReached() || model.isNodeLimitReached()) && (cancel_ == nullptr || !*cancel_)) {
            // The status stays Failed, and a solution found before the limit is not handed back,
            // only the bound. A cancelled run is kept out even if it also met a limit.
            answer.outOfBudget = true;
            answer.bound = model.getBestPossibleObjValue();
        }
        return answer;
    }

    // Quiet, exact to the tolerances, with the usual cuts and heuristics.
    static void configure(CbcModel &model, double seconds)
    {
        model.setLogLevel(0);
        model.messageHandler()->setLogLevel(0);
        model.solver()->messageHandler()->setLogLevel(0);
        // Counts wall-clock time, not processor time. The wait for the lock is not included, since
        // the model is made after it.
        model.setUseElapsedTime(true);
        model.setMaximumSeconds(seconds);
        // A binary slightly off zero lets flux through its big-M row: with an upper bound of 1000,
        // a value of 1e-6 would admit a flux of 0.001, while 1e-9 admits only 1e-6.
        model.setIntegerTolerance(1e-9);
        model.setAllowableGap(1e-9);
        model.setAllowableFractionGap(0);
        CglProbing probing;
        probing.setUsingObjective(true);
        probing.setMaxPass(1);
        probing.setMaxProbe(10);
        probing.setMaxLook(10);
        // The -1 leaves it to CBC how often a generator runs, depending on how it does at the
        // root. CBC clones generators and heuristics as they are added, so these locals may end
        // with the function.
        model.addCutGenerator(&probing, -1, "Probing");
        CglGomory gomory;
        model.addCutGenerator(&gomory, -1, "Gomory");
        CglKnapsackCover knapsack;
        model.addCutGenerator(&knapsack, -1, "Knapsack");
        CglMixedIntegerRounding2 rounding;
        model.addCutGenerator(&rounding, -1, "MIR2");
        CglFlowCover flow;
        model.addCutGenerator(&flow, -1, "FlowCover");
        CbcRounding simpleRounding(model);
        model.addHeuristic(&simpleRounding);
        CbcHeuristicFPump pump(model);
        model.addHeuristic(&pump);
    }

    const MilpModel &milp_;
    const std::atomic<bool> *cancel_;
    OsiClpSolverInterface base_;
};

}  // namespace

std::unique_ptr<LoopLawMilp> createLoopLawMilp(MilpSolver solver, const MilpModel &milp,
                                               const std::atomic<bool> *cancel)
{
    if (solver == MilpSolver::Glpk)
        return createGlpkLoopLawMilp(milp, cancel);
    // Any solver other than GLPK ends up here.
    return std::make_unique<CbcLoopLawMilp>(milp, cancel);
}

}  // namespace loopless
