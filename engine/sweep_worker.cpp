// One worker thread of the sweep: its own copy of the LP, created, solved
// and freed on this thread; the first worker also solves the optimum that
// every copy then starts from.
#include "sweep_board.h"

#include "optimum_solve.h"
#include "reduced_solver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fvaengine {
namespace {

// c'x of the model's own objective.
double objectiveAt(const LpModel &model, const double *x)
{
    double value = 0;
    for (int j = 0; j < model.columns; ++j)
        value += model.objective[j] * x[j];
    return value;
}

// The front door's bound. A certified optimum is held as it is; one that
// could not be certified may lie above what the LP meets by its rounding
// (the optimum of iMM904 from GLPK lies 7.2e-10 above the exact one), so
// its bound keeps this much room from it.
const double kUncertifiedRoom = 1e-9;

double targetFor(const Options &options, double optimum, bool certified, int sense)
{
    if (options.hold == HoldRule::Given)
        return options.heldTarget;
    double target = frontDoorTarget(optimum, options.percent, sense);
    if (certified)
        return target;
    double room = kUncertifiedRoom * std::max(1.0, std::fabs(optimum));
    return sense == 1 ? std::max(target, optimum + room) : std::min(target, optimum - room);
}

// Hold the objective by one row, then clear the objective: from here on
// only single coefficients and the direction change.
void holdObjective(LpSolver &solver, const LpModel &model, double target)
{
    std::vector<int> columns;
    std::vector<double> values;
    for (int j = 0; j < model.columns; ++j) {
        if (model.objective[j] != 0) {
            columns.push_back(j);
            values.push_back(model.objective[j]);
        }
    }
    if (model.objectiveSense == 1)
        solver.addRow(columns, values, -INFINITY, target);
    else
        solver.addRow(columns, values, target, INFINITY);
    for (int j : columns)
        solver.setObjectiveCoefficient(j, 0.0);
}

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
    if (options.knownOptimum) {
        takeKnownOptimum(board, solver, *options.knownOptimum);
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
        holdObjective(solver, model, board.heldTarget);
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
        settleFromEarlierCalls(board, options.boundsReached);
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

// Minimise or maximise one column, reading value and solution before the
// objective is cleared again.
void solveTask(SweepBoard &board, LpSolver &solver, int task, int &sense, std::vector<double> &x)
{
    size_t d = board.columns.size();
    bool minimum = (size_t)task < d;
    int column = board.columns[minimum ? task : task - d];
    int wanted = minimum ? 1 : -1;
    if (sense != wanted) {
        solver.setObjectiveSense(wanted);
        sense = wanted;
    }
    solver.setObjectiveCoefficient(column, 1.0);
    SolveStatus status = solver.solveWarm();
    board.solved++;
    double value = 0;
    bool trusted = false;
    if (status == SolveStatus::Optimal) {
        value = solver.objectiveValue();
        solver.readPrimal(x.data());
        trusted = solver.solutionVerified();
        if (!trusted)
            board.inDoubt++;
    }
    solver.setObjectiveCoefficient(column, 0.0);
    if (trusted)
        settleFromSolution(board, x.data());
    finishTask(board, task, status, value, x.data());
}

void sweep(SweepBoard &board, LpSolver &solver)
{
    std::vector<double> x(board.model->columns);
    size_t cursor = 0, end = 0;
    int sense = 0;
    while (!board.stop.load(std::memory_order_relaxed) && !(board.cancel && board.cancel->load())) {
        int task = claimTask(board, cursor, end);
        if (task < 0)
            break;
        solveTask(board, solver, task, sense, x);
    }
}

void noteWorkerError(SweepBoard &board, const char *what)
{
    std::lock_guard<std::mutex> lock(board.mutex);
    if (board.workerError.empty())
        board.workerError = what;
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
        noteWorkerError(board, "out of memory in a worker thread");
    } catch (const std::exception &failure) {
        noteWorkerError(board, failure.what());
    }
    endSolverThread();
    std::lock_guard<std::mutex> lock(board.mutex);
    board.running--;
    board.finished.notify_all();
}

}  // namespace fvaengine
