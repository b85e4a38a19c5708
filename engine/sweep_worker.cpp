// One worker thread of the sweep: its own copy of the LP, created, solved
// and freed on this thread; the first worker also solves the optimum that
// every copy then starts from.
#include "sweep_board.h"

#include "held_objective.h"
#include "optimum_solve.h"
#include "reduced_solver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fvaengine {
namespace {

// The caller's known optimum in place of a solve: its basis in the
// solver, its value and flux vector on the board.
void takeKnownOptimum(SweepBoard &board, LpSolver &solver, const KnownOptimum &known)
{
    board.optimumBasis.rows = known.basisRows;
    board.optimumBasis.columns = known.basisColumns;
    if (!known.basisRows.empty())
        solver.writeBasis(board.optimumBasis);
    board.optimum = known.objective;
    board.optimumCertified = known.certified;
    board.optimumVerified = known.certified;
    board.optimumFlux = known.flux;
}

// Worker 0: the optimum (solved, or the caller's), the held row, the
// hand-out order; then wake the others, whether the optimum was found or not.
void solveOptimum(SweepBoard &board, LpSolver &solver, const Options &options)
{
    const LpModel &model = *board.model;
    SolveStatus status = SolveStatus::Optimal;
    if (options.cooperation.knownOptimum) {
        takeKnownOptimum(board, solver, *options.cooperation.knownOptimum);
    } else {
        status = solveOptimumFromScratch(board, solver);
        board.solved++;
        if (status == SolveStatus::Optimal) {
            double certified = 0;
            board.optimumCertified = certifyOptimum(board, solver, certified);
            board.optimum = board.optimumCertified ? certified : solver.objectiveValue();
            board.optimumFlux.resize(model.columns);
            solver.readPrimal(board.optimumFlux.data());
            board.optimumVerified = solver.solutionVerified();
            board.optimumBasis = solver.readBasis();
        }
    }
    if (status == SolveStatus::Optimal) {
        board.heldTarget = targetFor(options, board.optimum, board.optimumCertified, model.objectiveSense);
        board.heldRow = holdObjective(solver, model, board.heldTarget);
        board.heldAtOptimum = std::fabs(board.heldTarget - board.optimum) <=
                              kRescueRoom * std::max(1.0, std::fabs(board.optimum));
        board.heldBasis = solver.readBasis();
        solver.setRestartBasis(board.heldBasis);
        orderTasks(board);

        // The optimum settles what it can only when it meets the held row.
        double held = objectiveAt(model, board.optimumFlux.data());
        double slack = 1e-9 * std::max(1.0, std::fabs(board.heldTarget));
        bool meets = model.objectiveSense == 1 ? held <= board.heldTarget + slack
                                               : held >= board.heldTarget - slack;
        if (meets && board.optimumVerified)
            settleFromSolution(board, board.optimumFlux.data());
        settleFromEarlierCalls(board, options.cooperation.boundsReached);
    }
    std::lock_guard<std::mutex> lock(board.mutex);
    board.optimumStatus = status;
    board.optimumKnown = true;
    board.ready.notify_all();
}

// Other workers: wait for the optimum, then start from its basis.
bool joinOptimum(SweepBoard &board, LpSolver &solver)
{
    {
        std::unique_lock<std::mutex> lock(board.mutex);
        board.ready.wait(lock, [&] { return board.optimumKnown || board.stop.load(); });
        if (!board.optimumKnown || board.optimumStatus != SolveStatus::Optimal)
            return false;
    }
    holdObjective(solver, *board.model, board.heldTarget);
    solver.writeBasis(board.heldBasis);
    solver.setRestartBasis(board.heldBasis);
    return true;
}

// One solver of a worker and the direction it was last set to.
struct WorkerLp {
    LpSolver *solver = nullptr;
    int sense = 0;
};

// A worker's own solver and, on a CLP sweep, a GLPK copy of the same
// problem made when first needed (solveTask says when).
struct WorkerSolvers {
    WorkerLp own, onGlpk;
    std::unique_ptr<LpSolver> glpkCopy;
    bool glpkRefused = false;
    std::vector<double> x;
};

// The end on lp certified (Options::exact): on a GLPK solver at its own
// basis, on CLP at CLP's basis written into the worker's GLPK copy.
bool certifyEnd(SweepBoard &board, WorkerLp &lp, WorkerLp *glpk, int column, int wanted, double &value,
                std::vector<double> &x)
{
    LpSolver *checker = lp.solver;
    if (board.solver == SolverKind::Clp && lp.solver != (glpk ? glpk->solver : nullptr)) {
        if (!glpk)
            return false;
        glpk->solver->writeBasis(basisFor(SolverKind::Glpk, lp.solver->readBasis(), SolverKind::Clp));
        if (glpk->sense != wanted) {
            glpk->solver->setObjectiveSense(wanted);
            glpk->sense = wanted;
        }
        glpk->solver->setObjectiveCoefficient(column, 1.0);
        checker = glpk->solver;
    }
    bool certified = checker->certifiedObjective(value, true);
    if (certified)
        checker->readPrimal(x.data());
    if (checker != lp.solver)
        checker->setObjectiveCoefficient(column, 0.0);
    return certified;
}

// Minimise or maximise one column on lp, reading value and solution before
// the objective is cleared again. With loose, the held row has
// kRescueRoom for this solve. verified: the
// solver verified the optimum against the model's data (with
// Options::exact, certified it).
SolveStatus solveEnd(SweepBoard &board, WorkerLp &lp, WorkerLp *glpk, int column, int wanted,
                     double &value, std::vector<double> &x, bool &verified, bool loose = false)
{
    if (lp.sense != wanted) {
        lp.solver->setObjectiveSense(wanted);
        lp.sense = wanted;
    }
    lp.solver->setObjectiveCoefficient(column, 1.0);
    if (loose)
        loosenHeldRow(board, *lp.solver, true);
    SolveStatus status = lp.solver->solveWarm();
    board.solved++;
    verified = false;
    if (status == SolveStatus::Optimal) {
        value = lp.solver->objectiveValue();
        lp.solver->readPrimal(x.data());
        verified = lp.solver->solutionVerified();
        if (board.exact)
            verified = certifyEnd(board, lp, glpk, column, wanted, value, x);
    }
    if (loose)
        loosenHeldRow(board, *lp.solver, false);
    lp.solver->setObjectiveCoefficient(column, 0.0);
    return status;
}

// The GLPK copy of a CLP sweep, made on first use.
WorkerLp *glpkCopyOf(SweepBoard &board, WorkerSolvers &worker)
{
    if (!worker.glpkCopy && !worker.glpkRefused) {
        worker.glpkCopy = heldCopyOnGlpk(board);
        worker.glpkRefused = !worker.glpkCopy;
        worker.onGlpk.solver = worker.glpkCopy.get();
    }
    return worker.glpkCopy ? &worker.onGlpk : nullptr;
}

// One reaction end. A CLP optimum that fails verification, or at the held
// optimum leaves the held row within CLP's tolerance or has no answer, is
// solved again on GLPK, which refines and verifies its optima; a problem
// still not answered at the held optimum is solved with a little room in
// the held row.
void solveTask(SweepBoard &board, WorkerSolvers &worker, int task)
{
    size_t d = board.columns.size();
    bool minimum = (size_t)task < d;
    int column = board.columns[minimum ? task : task - d];
    int wanted = minimum ? 1 : -1;
    double value = 0;
    bool verified = false;
    WorkerLp *lp = &worker.own;
    WorkerLp *glpk = board.exact && board.solver == SolverKind::Clp ? glpkCopyOf(board, worker) : nullptr;
    SolveStatus status = solveEnd(board, *lp, glpk, column, wanted, value, worker.x, verified);
    bool leftTheRow = status == SolveStatus::Optimal && board.heldAtOptimum &&
                      !meetsHeldRow(board, worker.x.data());
    bool unsure = status == SolveStatus::Optimal && !verified;
    bool unanswered = !answered(status) && board.heldAtOptimum;
    if (board.solver == SolverKind::Clp && (unanswered || leftTheRow || unsure)) {
        if (WorkerLp *copy = glpkCopyOf(board, worker)) {
            lp = copy;
            status = solveEnd(board, *lp, lp, column, wanted, value, worker.x, verified);
            board.onGlpk++;
        }
    }
    bool rescued = false;
    if (!answered(status) && board.heldAtOptimum) {
        status = solveEnd(board, *lp, glpk, column, wanted, value, worker.x, verified, true);
        rescued = answered(status);
        board.rescued += rescued;
    }
    if (status == SolveStatus::Optimal && !verified) {
        board.inDoubt++;
        board.inDoubtTask[task] = 1;
    }
    if (status == SolveStatus::Optimal && verified && !rescued)
        settleFromSolution(board, worker.x.data());
    finishTask(board, task, status, value, worker.x.data());
}

void sweep(SweepBoard &board, LpSolver &solver)
{
    WorkerSolvers worker;
    worker.own.solver = &solver;
    worker.x.resize(board.model->columns);
    size_t cursor = 0, end = 0;
    while (!board.stop.load(std::memory_order_relaxed) && !(board.cancel && board.cancel->load())) {
        int task = claimTask(board, cursor, end);
        if (task < 0)
            break;
        solveTask(board, worker, task);
    }
}

void noteWorkerError(SweepBoard &board, const char *what, bool outOfMemory)
{
    std::lock_guard<std::mutex> lock(board.mutex);
    if (board.workerError.empty()) {
        board.workerError = what;
        board.workerOutOfMemory = outOfMemory;
    }
    board.stop = true;
    if (!board.optimumKnown) {
        board.optimumKnown = true;
        board.optimumStatus = SolveStatus::Failed;
    }
    board.ready.notify_all();
}

}  // namespace

void runWorker(SweepBoard &board, const Options &options, int worker)
{
    try {
        std::unique_ptr<LpSolver> solver = board.makeSolver(board.solver);
        solver->setVerification(board.verify);
        if (board.reduced.full)
            solver = reducedSolver(std::move(solver), board.reduced);
        std::string refused = solver->load(*board.model);
        if (!refused.empty())
            throw std::runtime_error(refused);
        if (worker == 0)
            solveOptimum(board, *solver, options);
        if (worker == 0 ? board.optimumStatus == SolveStatus::Optimal : joinOptimum(board, *solver))
            sweep(board, *solver);
    } catch (const std::bad_alloc &) {
        // Also GLPK's own shortage, which its guard throws as one.
        noteWorkerError(board, "out of memory in a worker thread", true);
    } catch (const std::exception &failure) {
        noteWorkerError(board, failure.what(), false);
    }
    endSolverThread();
    std::lock_guard<std::mutex> lock(board.mutex);
    board.running--;
    board.finished.notify_all();
}

}  // namespace fvaengine
