// Knock-outs on threads. Each worker loads the model once; worker 0 solves
// the wild type, whose basis every worker then starts each knock-out
// from. A knock-out fixes its columns at 0, solves warm, and puts the
// columns' bounds back, so the LP is never copied or rebuilt.
#include "deletions.h"

#include "analysis_threads.h"
#include "lp_solver.h"
#include "optimum_solve.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace fvaanalyses {

using fvaengine::LpModel;
using fvaengine::LpSolver;
using fvaengine::SolveStatus;

namespace {

// A column whose flux in the wild type's optimum is within this of 0
// carries none: fixing it at 0 leaves that optimum feasible, and optimal.
const double kNoFlux = 1e-9;

struct DeletionBoard {
    const LpModel *model = nullptr;
    const std::vector<std::vector<int>> *knockouts = nullptr;
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;
    WorkerCrew crew;

    // The wild type, solved by worker 0; the others wait for it.
    FirstSolve first;
    int wildTypeStatus = DELETION_FAILED;
    double wildType = NAN;
    std::vector<double> wildTypeFlux;
    fvaengine::Basis wildTypeBasis;

    std::atomic<size_t> next{0};
    std::atomic<long long> done{0}, solved{0}, settled{0};
    std::vector<double> growth;
    std::vector<int> status;
};

int deletionStatusOf(SolveStatus status)
{
    switch (status) {
    case SolveStatus::Optimal:
        return DELETION_OPTIMAL;
    case SolveStatus::Infeasible:
        return DELETION_INFEASIBLE;
    case SolveStatus::Unbounded:
        return DELETION_UNBOUNDED;
    default:
        return DELETION_FAILED;
    }
}

// An optimum stands only when the solver verified it against the model's
// data; one that is not is solved once more from scratch, and failing
// that it is no answer.
int verifiedStatus(LpSolver &solver, SolveStatus status, DeletionBoard &board)
{
    if (status == SolveStatus::Optimal && !solver.solutionVerified()) {
        status = solver.solveCold();
        board.solved++;
        if (status == SolveStatus::Optimal && !solver.solutionVerified())
            return DELETION_FAILED;
    }
    return deletionStatusOf(status);
}

// Worker 0: the wild type's optimum, flux vector and basis; then wake the
// others, whatever the answer.
void solveWildType(DeletionBoard &board, LpSolver &solver)
{
    SolveStatus solved = fvaengine::solveModelFromScratch(solver, *board.model, board.solver);
    board.solved++;
    int status = verifiedStatus(solver, solved, board);
    announceFirstSolve(board.first, [&] {
        board.wildTypeStatus = status;
        if (status != DELETION_OPTIMAL)
            return;
        board.wildType = solver.objectiveValue();
        board.wildTypeFlux.resize(board.model->columns);
        solver.readPrimal(board.wildTypeFlux.data());
        board.wildTypeBasis = solver.readBasis();
    });
}

// Whether every column of the knock-out carries no flux in the wild type.
bool carriesNoFlux(const DeletionBoard &board, const std::vector<int> &columns)
{
    if (board.wildTypeStatus != DELETION_OPTIMAL)
        return false;
    for (int j : columns)
        if (std::fabs(board.wildTypeFlux[j]) > kNoFlux)
            return false;
    return true;
}

// One knock-out on solver, which holds the model with its own bounds and
// is left so.
void solveKnockout(DeletionBoard &board, LpSolver &solver, size_t k)
{
    const std::vector<int> &columns = (*board.knockouts)[k];
    const LpModel &model = *board.model;
    for (int j : columns)
        solver.setColumnBounds(j, 0, 0);
    SolveStatus solved;
    if (board.wildTypeStatus == DELETION_OPTIMAL) {
        solver.writeBasis(board.wildTypeBasis);
        solved = solver.solveWarm();
    } else {
        solved = solver.solveCold();
    }
    board.solved++;
    int status = verifiedStatus(solver, solved, board);
    board.status[k] = status;
    board.growth[k] = status == DELETION_OPTIMAL ? solver.objectiveValue() : NAN;
    for (int j : columns)
        solver.setColumnBounds(j, model.lower[j], model.upper[j]);
}

void runWorker(DeletionBoard &board, int worker, const std::atomic<bool> *cancel)
{
    std::unique_ptr<LpSolver> solver =
        startWorker(board.crew, board.first, worker, *board.model, board.solver, "runDeletions",
                    [&](LpSolver &first) { solveWildType(board, first); });
    if (!solver)
        return;
    // The restart basis of a warm solve that fails, as for every sweep.
    if (board.wildTypeStatus == DELETION_OPTIMAL)
        solver->setRestartBasis(board.wildTypeBasis);
    size_t count = board.knockouts->size();
    while (!board.crew.stop.load(std::memory_order_relaxed) && !(cancel && cancel->load())) {
        size_t k = board.next++;
        if (k >= count)
            break;
        if (carriesNoFlux(board, (*board.knockouts)[k])) {
            board.status[k] = DELETION_OPTIMAL;
            board.growth[k] = board.wildType;
            board.settled++;
        } else {
            solveKnockout(board, *solver, k);
        }
        board.done++;
    }
}

void checkKnockouts(const LpModel &model, const std::vector<std::vector<int>> &knockouts)
{
    for (size_t k = 0; k < knockouts.size(); ++k)
        for (int j : knockouts[k])
            if (j < 0 || j >= model.columns)
                throw std::invalid_argument("runDeletions: knock-out " + std::to_string(k + 1) + " names column " +
                                            std::to_string(j) + " (0-based) of a model with " +
                                            std::to_string(model.columns) + " columns");
}

}  // namespace

DeletionResult runDeletions(const LpModel &model, const std::vector<std::vector<int>> &knockouts,
                            const DeletionOptions &options)
{
    std::string refused = fvaengine::checkInputs(model, fvaengine::Options());
    if (!refused.empty())
        throw std::invalid_argument("runDeletions: " + refused);
    checkKnockouts(model, knockouts);

    DeletionBoard board;
    board.model = &model;
    board.knockouts = &knockouts;
    board.solver = options.solver;
    board.growth.assign(knockouts.size(), NAN);
    board.status.assign(knockouts.size(), DELETION_NOT_RUN);
    long long total = (long long)knockouts.size();
    auto poll = [&] { return !options.progress || options.progress(board.done.load(), total); };
    runWorkers(board.crew, threadsFor(options.threads, total), [&](int worker) { runWorker(board, worker, options.cancel); },
               poll, options.progressSeconds, options.cancel);

    DeletionResult result;
    result.wildType = board.wildType;
    result.wildTypeStatus = board.first.known ? board.wildTypeStatus : DELETION_NOT_RUN;
    result.growth.swap(board.growth);
    result.status.swap(board.status);
    result.lpsSolved = board.solved.load();
    result.settledByWildType = board.settled.load();
    result.threadsUsed = board.crew.started;
    result.cancelled = board.done.load() < total;
    return result;
}

}  // namespace fvaanalyses
