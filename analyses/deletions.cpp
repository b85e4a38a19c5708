// Knock-outs on threads. Each worker loads the model once; worker 0 solves
// the wild type, whose basis every worker then starts each knock-out
// from. A knock-out fixes its columns at 0, solves warm, and puts the
// columns' bounds back, so the LP is never copied or rebuilt.
//
// A knock-out of columns that some optimal flux vector of the wild type
// leaves at 0 keeps the wild type's optimum: that vector is still
// feasible, and nothing better can be. Such vectors are the wild type's
// own and those of knock-outs that kept its optimum (their knocked
// columns allowed 0, so they meet the wild type's bounds too).
#include "deletions.h"

#include "analysis_threads.h"
#include "knockout_leaders.h"
#include "lp_solver.h"
#include "optimum_solve.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace fvaanalyses {

using fvaengine::LpModel;
using fvaengine::LpSolver;
using fvaengine::SolveStatus;

namespace {

// A column whose flux in an optimal flux vector is within this of 0
// carries none: fixing it at 0 leaves that optimum feasible, and optimal.
const double kNoFlux = 1e-9;
// A knock-out's optimum this near the wild type's (relative to max(1,
// |z|)), the rounding of two bases of one optimum, is the wild type's.
const double kSameOptimum = 1e-12;
// Optimal flux vectors kept for knock-outs of several columns, each of
// which is looked for in all of them.
const size_t kMostOptimaKept = 1024;

// The wild type's optimal flux vectors found so far, as the columns each
// leaves at 0.
struct OptimaSeen {
    std::mutex mutex;
    std::vector<std::vector<char>> noFlux;           // per vector, per column
    std::unique_ptr<std::atomic<char>[]> anywhere;   // per column: at 0 in one of them
};

struct DeletionBoard {
    const LpModel *model = nullptr;
    const std::vector<std::vector<int>> *knockouts = nullptr;
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;
    WorkerCrew crew;

    // The wild type, solved by worker 0; the others wait for it.
    FirstSolve first;
    int wildTypeStatus = DELETION_FAILED;
    double wildType = NAN;
    fvaengine::Basis wildTypeBasis;
    OptimaSeen optima;

    // The knock-outs solved, each the first of its LP (knockout_leaders.h),
    // and how many later ones are the same LP.
    std::vector<int> leaders, followers;
    std::atomic<size_t> next{0};
    std::atomic<long long> done{0}, solved{0}, settled{0};
    std::vector<double> growth;
    std::vector<int> status;
};

void keepOptimum(OptimaSeen &optima, const std::vector<double> &flux)
{
    std::vector<char> noFlux(flux.size());
    for (size_t j = 0; j < flux.size(); ++j) {
        noFlux[j] = std::fabs(flux[j]) <= kNoFlux;
        if (noFlux[j] && !optima.anywhere[j].load(std::memory_order_relaxed))
            optima.anywhere[j].store(1, std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> lock(optima.mutex);
    if (optima.noFlux.size() < kMostOptimaKept)
        optima.noFlux.push_back(std::move(noFlux));
}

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
        std::vector<double> flux(board.model->columns);
        solver.readPrimal(flux.data());
        keepOptimum(board.optima, flux);
        board.wildTypeBasis = solver.readBasis();
    });
}

// Whether some optimal flux vector of the wild type seen so far carries
// no flux through any column of the knock-out.
bool carriesNoFlux(DeletionBoard &board, const std::vector<int> &columns)
{
    if (board.wildTypeStatus != DELETION_OPTIMAL)
        return false;
    OptimaSeen &optima = board.optima;
    for (int j : columns)
        if (!optima.anywhere[j].load(std::memory_order_relaxed))
            return false;
    if (columns.size() <= 1)
        return true;
    std::lock_guard<std::mutex> lock(optima.mutex);
    for (const std::vector<char> &noFlux : optima.noFlux) {
        bool all = true;
        for (int j : columns)
            all = all && noFlux[j];
        if (all)
            return true;
    }
    return false;
}

// One knock-out on solver, which holds the model with its own bounds and
// is left so.
// Whether a knock-out's optimum is one of the wild type's: the same value,
// with knocked columns whose own bounds allow 0.
bool keptTheOptimum(const DeletionBoard &board, const std::vector<int> &columns, double growth)
{
    if (board.wildTypeStatus != DELETION_OPTIMAL ||
        std::fabs(growth - board.wildType) > kSameOptimum * std::max(1.0, std::fabs(board.wildType)))
        return false;
    const LpModel &model = *board.model;
    for (int j : columns)
        if (model.lower[j] > 0 || model.upper[j] < 0)
            return false;
    return true;
}

void solveKnockout(DeletionBoard &board, LpSolver &solver, size_t k, std::vector<double> &flux)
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
    if (status == DELETION_OPTIMAL && keptTheOptimum(board, columns, board.growth[k])) {
        solver.readPrimal(flux.data());
        keepOptimum(board.optima, flux);
    }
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
    std::vector<double> flux(board.model->columns);
    while (!board.crew.stop.load(std::memory_order_relaxed) && !(cancel && cancel->load())) {
        size_t t = board.next++;
        if (t >= board.leaders.size())
            break;
        int k = board.leaders[t];
        if (carriesNoFlux(board, (*board.knockouts)[k])) {
            board.status[k] = DELETION_OPTIMAL;
            board.growth[k] = board.wildType;
            board.settled++;
        } else {
            solveKnockout(board, *solver, k, flux);
        }
        board.done += 1 + board.followers[t];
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
    board.optima.anywhere.reset(new std::atomic<char>[model.columns]);
    for (int j = 0; j < model.columns; ++j)
        board.optima.anywhere[j] = 0;
    board.growth.assign(knockouts.size(), NAN);
    board.status.assign(knockouts.size(), DELETION_NOT_RUN);
    DeletionResult result;
    std::vector<int> leader = knockoutLeaders(model, knockouts);
    std::vector<int> taskOf(knockouts.size(), -1);
    for (size_t k = 0; k < knockouts.size(); ++k) {
        if (leader[k] == (int)k) {
            taskOf[k] = (int)board.leaders.size();
            board.leaders.push_back((int)k);
            board.followers.push_back(0);
        } else {
            board.followers[taskOf[leader[k]]]++;
        }
    }
    long long total = (long long)knockouts.size();
    auto poll = [&] { return !options.progress || options.progress(board.done.load(), total); };
    runWorkers(board.crew, threadsFor(options.threads, (long long)board.leaders.size()),
               [&](int worker) { runWorker(board, worker, options.cancel); }, poll, options.progressSeconds,
               options.cancel);
    for (size_t k = 0; k < knockouts.size(); ++k) {
        if (leader[k] == (int)k)
            continue;
        board.status[k] = board.status[leader[k]];
        board.growth[k] = board.growth[leader[k]];
        if (board.status[k] != DELETION_NOT_RUN)
            result.sameAsEarlier++;
    }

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
