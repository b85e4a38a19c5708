// The board that the sweep's threads share: one task per reaction end (the
// minimum or the maximum of one distinct column), handed out in chunks from
// one queue, and settled either by a solve or, for free, by any solution in
// which the column sits at that bound.
#ifndef FVA_SWEEP_BOARD_H
#define FVA_SWEEP_BOARD_H

#include "fva_engine.h"
#include "lp_solver.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fvaengine {

enum TaskState { TASK_OPEN = 0, TASK_CLAIMED = 1, TASK_DONE = 2 };

using SolverFactory = std::function<std::unique_ptr<LpSolver>(SolverKind)>;

struct SweepBoard {
    // The problem, and where each worker gets its solver.
    const LpModel *model = nullptr;
    SolverKind solver = SolverKind::Glpk;
    SolverFactory makeSolver;
    bool fluxVectors = false;
    bool inspect = true;

    // Distinct columns; task t < d is the minimum of columns[t], task d + t
    // its maximum.
    std::vector<int> columns;
    std::unique_ptr<std::atomic<int>[]> state;
    std::vector<double> value;          // 2d values
    std::vector<double> flux;           // 2d x n, column t the attaining solution
    // Tasks in the order they are handed out, and the next one to hand out.
    std::vector<int> order;
    std::atomic<size_t> next{0};
    size_t chunk = 16;

    // Counters for progress and figures.
    std::atomic<long long> done{0}, solved{0}, settled{0};

    // The optimum, solved by the first worker; the others wait for it.
    std::mutex mutex;
    std::condition_variable ready;
    bool optimumKnown = false;
    SolveStatus optimumStatus = SolveStatus::Failed;
    double optimum = 0, heldTarget = 0;
    std::vector<double> optimumFlux;
    Basis optimumBasis;                 // before the held row was added
    Basis heldBasis;                    // after the held row was added

    // The first failed task (in task order), and how many failed.
    int firstFailure = -1;
    int failures = 0;
    // A worker that ended on an exception (out of memory, ...) says why.
    std::string workerError;

    // Stop: set by the calling thread on cancel, read between solves, as
    // is the caller's own cancel flag.
    std::atomic<bool> stop{false};
    const std::atomic<bool> *cancel = nullptr;
    std::atomic<int> running{0};
    std::condition_variable finished;
};

// Columns, states and values for this list; NaN everywhere.
void prepareBoard(SweepBoard &board, const LpModel &model, const Options &options);

// Hand-out order once the optimum is known: minima, then maxima, each the
// farthest from its bound in the optimum first.
void orderTasks(SweepBoard &board);

// Settle every open task whose column sits at that bound in x.
void settleFromSolution(SweepBoard &board, const double *x);

// The next open task to solve, claimed, or -1 when the queue is empty.
int claimTask(SweepBoard &board, size_t &cursor, size_t &end);

// Record the outcome of a claimed task.
void finishTask(SweepBoard &board, int task, SolveStatus status, double value, const double *x);

// The body of one worker thread; worker 0 solves the optimum first.
void runWorker(SweepBoard &board, const Options &options, int worker);

// runFva with the workers' solvers made by makeSolver (tests wrap the real
// ones to fail chosen solves).
Result runFvaWithSolvers(const LpModel &model, const Options &options, SolverFactory makeSolver);

}  // namespace fvaengine

#endif
