// The board that the sweep's threads share: one task per reaction end (the
// minimum or the maximum of one column, which may stand for a group of
// coupled columns), handed out in chunks from one queue, and settled
// either by a solve or, for free, by any solution in which a column sits
// at the bound that sets that end.
#ifndef FVA_SWEEP_BOARD_H
#define FVA_SWEEP_BOARD_H

#include "fva_engine.h"
#include "lp_solver.h"
#include "reduced_model.h"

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
    bool exact = false;                 // Options::exact
    bool verify = true;                 // Options::verifySolutions
    // With coupled columns: the reduced LP the workers' solvers hold, or
    // empty (no full model) where they hold the full model.
    ReducedModel reduced;

    // The columns solved for, each once: a column alone, or the
    // representative of a group of coupled columns (which the list may not
    // name itself). Task t < d is the minimum of columns[t], task d + t its
    // maximum.
    std::vector<int> columns;
    std::unique_ptr<std::atomic<int>[]> state;
    std::vector<double> value;          // 2d values
    // Per task: the column whose own bound settles it when a solution has
    // it there (-1: none), that bound, and the task's value then.
    std::vector<int> watchColumn;
    std::vector<double> watchBound, settledValue;
    std::vector<int> weight;            // per column t: the listed columns it stands for
    std::vector<char> failed;           // per task; written by the task's solver only
    std::vector<char> inDoubtTask;      // likewise: its solution was not verified

    // The listed columns, each once in the order of first listing: the
    // column t of its representative and the ratio of its flux to that one.
    std::vector<int> listed, listedTask;
    std::vector<double> listedRatio;
    std::vector<int> listedAt;          // per list position: its index in listed
    long long endsTotal = 0;            // 2 x listed columns
    // With flux vectors: 2k x n, slot p the minimum's solution of list
    // position p, slot k + p the maximum's; per task the slots it fills.
    std::vector<double> flux;
    std::vector<std::vector<size_t>> fluxSlots;
    // Tasks in the order they are handed out, and the next one to hand out.
    std::vector<int> order;
    std::atomic<size_t> next{0};
    bool fromEnd = false;               // the order reversed (Cooperation::handOutFromEnd)
    size_t chunk = 16;                  // at most, per hand-out
    size_t threads = 1;                 // the workers sharing the queue

    // Per column, the bounds some solution meeting the held row reached
    // (BOUND_LOWER, BOUND_UPPER bits), kept when the caller asks for them.
    bool recordBounds = false;
    std::unique_ptr<std::atomic<unsigned char>[]> boundsReached;

    // Counters for progress (ends of listed columns) and figures (tasks).
    std::atomic<long long> done{0}, solved{0}, settled{0};
    // Solves whose optimum could not be verified against the model's data.
    std::atomic<long long> inDoubt{0};
    // Solves answered only with the held row a little looser.
    std::atomic<long long> rescued{0};
    // Ends of a CLP sweep solved again on GLPK (held_objective.h).
    std::atomic<long long> onGlpk{0};

    // The optimum, solved by the first worker; the others wait for it.
    std::mutex mutex;
    std::condition_variable ready;
    bool optimumKnown = false;
    SolveStatus optimumStatus = SolveStatus::Failed;
    double optimum = 0, heldTarget = 0;
    bool optimumCertified = false;      // optimum is a value the LP meets
    bool optimumVerified = false;       // optimumFlux meets the model's data
    int heldRow = -1;                   // the held row's number in each solver
    bool heldAtOptimum = false;         // held within rounding of the optimum
    std::vector<double> optimumFlux;
    Basis optimumBasis;                 // before the held row was added
    Basis heldBasis;                    // after the held row was added

    // A worker that ended on an exception (out of memory, ...) says why.
    std::string workerError;
    bool workerOutOfMemory = false;     // the first such exception was std::bad_alloc

    // Stop: set by the calling thread on cancel, read between solves, as
    // is the caller's own cancel flag.
    std::atomic<bool> stop{false};
    const std::atomic<bool> *cancel = nullptr;
    std::atomic<int> running{0};
    std::condition_variable finished;
};

// Columns, states and values for this list; NaN everywhere. Coupled
// columns (options.coupleColumns) share their representative's tasks.
void prepareBoard(SweepBoard &board, const LpModel &model, const Options &options);

// Hand-out order once the optimum is known: minima, then maxima, each the
// farthest from its bound in the optimum first; all reversed for fromEnd.
void orderTasks(SweepBoard &board);

// Take an open task as done elsewhere, at that value; false when it was
// not open.
bool settleFromElsewhere(SweepBoard &board, int task, double value);

// Settle every open task whose watched column sits at its bound in x.
void settleFromSolution(SweepBoard &board, const double *x);

// Settle every open task whose watched column reached its bound in a
// solution of an earlier call (options.cooperation.boundsReached).
void settleFromEarlierCalls(SweepBoard &board, const std::vector<unsigned char> &reached);

// The next open task to solve, claimed, or -1 when the queue is empty.
int claimTask(SweepBoard &board, size_t &cursor, size_t &end);

// Record the outcome of a claimed task.
void finishTask(SweepBoard &board, int task, SolveStatus status, double value, const double *x);

// The body of one worker thread; worker 0 solves the optimum first.
void runWorker(SweepBoard &board, const Options &options, int worker);

// runFva with the workers' solvers made by makeSolver (tests wrap the real
// ones to fail chosen solves). Such a solver holds the LP the workers
// solve: the reduced LP, in its own column numbers, where it is used.
Result runFvaWithSolvers(const LpModel &model, const Options &options, SolverFactory makeSolver);

}  // namespace fvaengine

#endif
