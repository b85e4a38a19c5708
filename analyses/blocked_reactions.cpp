// Blocked reactions on threads. Worker 0 solves the model's own optimum
// first, only because its flux vector moves flux through most columns at
// once (the objective plays no part in the answer); then, with a zero
// objective, each listed column not yet seen carrying flux is maximised
// and, if that leaves it at 0, minimised. Every verified solution marks
// every column it carries flux through, so most columns take no solve;
// columns that S holds at 0 take none, and the columns of a linear
// pathway are decided once, by its representative.
#include "blocked_reactions.h"

#include "analysis_threads.h"
#include "coupled_columns.h"
#include "lp_solver.h"
#include "optimum_solve.h"
#include "zero_columns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace fvaanalyses {

using fvaengine::LpModel;
using fvaengine::LpSolver;
using fvaengine::SolveStatus;

namespace {

enum ColumnState : char { UNSEEN = 0, CARRIES_FLUX = 1, BLOCKED = 2, FAILED = 3 };

struct BlockedBoard {
    const LpModel *model = nullptr;
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;
    double cutoff = 1e-9;
    // The columns decided: per listed column not held at 0 by S, its
    // linear pathway's representative, each once (a pathway's columns move
    // in fixed ratios, so all carry flux or none does).
    std::vector<int> columns;
    std::unique_ptr<std::atomic<char>[]> state;        // per model column
    WorkerCrew crew;

    // The first solution, by worker 0: its basis, where the others start.
    FirstSolve first;
    bool feasible = false;
    fvaengine::Basis start;

    std::atomic<size_t> next{0};
    std::atomic<long long> decided{0}, solved{0};
};

// Mark every column that x carries flux through.
void settleFrom(BlockedBoard &board, const std::vector<double> &x)
{
    for (size_t j = 0; j < x.size(); ++j)
        if (std::fabs(x[j]) > board.cutoff && board.state[j].load(std::memory_order_relaxed) != CARRIES_FLUX)
            board.state[j].store(CARRIES_FLUX, std::memory_order_relaxed);
}

// An optimum the solver verified (solved once more from scratch when it
// could not): its flux vector in x. Else the status it ended with, and
// Failed for an optimum that stays unverified.
SolveStatus verifiedSolve(BlockedBoard &board, LpSolver &solver, bool warm, std::vector<double> &x)
{
    SolveStatus status = warm ? solver.solveWarm() : solver.solveCold();
    board.solved++;
    if (status == SolveStatus::Optimal && !solver.solutionVerified()) {
        status = solver.solveCold();
        board.solved++;
        if (status == SolveStatus::Optimal && !solver.solutionVerified())
            status = SolveStatus::Failed;
    }
    if (status == SolveStatus::Optimal)
        solver.readPrimal(x.data());
    return status;
}

// Worker 0: the model's own optimum, or failing that any feasible point;
// solver is left with a zero objective.
void solveFirst(BlockedBoard &board, LpSolver &solver, std::vector<double> &x)
{
    const LpModel &model = *board.model;
    SolveStatus status = fvaengine::solveModelFromScratch(solver, model, board.solver);
    board.solved++;
    bool settles = status == SolveStatus::Optimal && solver.solutionVerified();
    if (settles)
        solver.readPrimal(x.data());
    for (int j = 0; j < model.columns; ++j)
        if (model.objective[j] != 0)
            solver.setObjectiveCoefficient(j, 0);
    if (!settles) {
        status = verifiedSolve(board, solver, false, x);
        settles = status == SolveStatus::Optimal;
    }
    if (settles)
        settleFrom(board, x);
    announceFirstSolve(board.first, [&] {
        board.feasible = settles;
        if (settles)
            board.start = solver.readBasis();
    });
}

// Whether column j can carry flux in direction sense (-1 up, 1 down):
// CARRIES_FLUX, BLOCKED (that way) or FAILED.
ColumnState solveEnd(BlockedBoard &board, LpSolver &solver, int j, int sense, std::vector<double> &x)
{
    solver.setObjectiveSense(sense);
    solver.setObjectiveCoefficient(j, 1);
    SolveStatus status = verifiedSolve(board, solver, true, x);
    solver.setObjectiveCoefficient(j, 0);
    if (status == SolveStatus::Unbounded)
        return CARRIES_FLUX;
    if (status != SolveStatus::Optimal)
        return FAILED;
    settleFrom(board, x);
    return std::fabs(x[j]) > board.cutoff ? CARRIES_FLUX : BLOCKED;
}

void decideColumn(BlockedBoard &board, LpSolver &solver, int j, std::vector<double> &x)
{
    const LpModel &model = *board.model;
    ColumnState up = model.upper[j] > board.cutoff ? solveEnd(board, solver, j, -1, x) : BLOCKED;
    ColumnState down = BLOCKED;
    if (up == BLOCKED && model.lower[j] < -board.cutoff)
        down = solveEnd(board, solver, j, 1, x);
    ColumnState state = up == CARRIES_FLUX || down == CARRIES_FLUX ? CARRIES_FLUX
                        : up == FAILED || down == FAILED           ? FAILED
                                                                   : BLOCKED;
    // A solution of another worker may have marked it meanwhile.
    char unseen = UNSEEN;
    board.state[j].compare_exchange_strong(unseen, state);
}

void runWorker(BlockedBoard &board, int worker, const std::atomic<bool> *cancel)
{
    std::vector<double> x(board.model->columns);
    std::unique_ptr<LpSolver> solver =
        startWorker(board.crew, board.first, worker, *board.model, board.solver, "findBlockedReactions",
                    [&](LpSolver &first) { solveFirst(board, first, x); });
    if (!solver || !board.feasible)
        return;
    if (worker != 0) {
        const LpModel &model = *board.model;
        for (int j = 0; j < model.columns; ++j)
            if (model.objective[j] != 0)
                solver->setObjectiveCoefficient(j, 0);
        solver->writeBasis(board.start);
    }
    solver->setRestartBasis(board.start);
    while (!board.crew.stop.load(std::memory_order_relaxed) && !(cancel && cancel->load())) {
        size_t t = board.next++;
        if (t >= board.columns.size())
            break;
        int j = board.columns[t];
        if (board.state[j].load(std::memory_order_relaxed) == UNSEEN)
            decideColumn(board, *solver, j, x);
        board.decided++;
    }
}

// The model to search: its own, or with every exchange (a column with one
// entry in S) opened to [-M, M] for M the largest upper bound.
LpModel searchedModel(const LpModel &model, bool openExchanges)
{
    LpModel searched = model;
    if (!openExchanges || model.columns == 0)
        return searched;
    double largest = *std::max_element(model.upper.begin(), model.upper.end());
    for (int j = 0; j < model.columns; ++j)
        if (model.columnStarts[j + 1] - model.columnStarts[j] == 1) {
            searched.lower[j] = -largest;
            searched.upper[j] = largest;
        }
    return searched;
}

std::vector<int> listedOnce(const LpModel &model, const std::vector<int> &columns)
{
    for (size_t p = 0; p < columns.size(); ++p)
        if (columns[p] < 0 || columns[p] >= model.columns)
            throw std::invalid_argument("findBlockedReactions: columns(" + std::to_string(p + 1) + ") is " +
                                        std::to_string(columns[p]) + " (0-based), outside the model's " +
                                        std::to_string(model.columns) + " columns");
    std::vector<int> once = columns;
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    return once;
}

}  // namespace

BlockedResult findBlockedReactions(const LpModel &model, const std::vector<int> &columns,
                                   const BlockedOptions &options)
{
    std::string refused = fvaengine::checkInputs(model, fvaengine::Options());
    if (!refused.empty())
        throw std::invalid_argument("findBlockedReactions: " + refused);
    if (!(options.zeroCutoff >= 0) || !std::isfinite(options.zeroCutoff))
        throw std::invalid_argument("findBlockedReactions: zeroCutoff is " + std::to_string(options.zeroCutoff) +
                                    "; it must be finite and at least 0");
    LpModel searched = searchedModel(model, options.openExchanges);
    BlockedBoard board;
    board.model = &searched;
    board.solver = options.solver;
    board.cutoff = options.zeroCutoff;
    std::vector<int> listed = listedOnce(model, columns);
    fvaengine::CoupledColumns coupled = fvaengine::findCoupledColumns(searched);
    std::vector<char> zero = fvaengine::findZeroColumns(searched, coupled);
    for (int j : listed)
        if (!zero[j])
            board.columns.push_back(coupled.representative[j]);
    std::sort(board.columns.begin(), board.columns.end());
    board.columns.erase(std::unique(board.columns.begin(), board.columns.end()), board.columns.end());
    board.state.reset(new std::atomic<char>[searched.columns]);
    for (int j = 0; j < searched.columns; ++j)
        board.state[j] = UNSEEN;

    long long total = (long long)board.columns.size();
    auto poll = [&] { return !options.progress || options.progress(board.decided.load(), total); };
    runWorkers(board.crew, threadsFor(options.threads, total), [&](int w) { runWorker(board, w, options.cancel); },
               poll, 0.1, options.cancel);

    BlockedResult result;
    result.lpsSolved = board.solved.load();
    bool cancelled = board.decided.load() < total && board.feasible;
    for (int j : listed) {
        // A column S holds at 0 is blocked wherever there is a flux vector.
        char state = zero[j] ? (char)(board.feasible ? BLOCKED : UNSEEN) : board.state[j].load();
        if (state == UNSEEN || state == BLOCKED)
            state = zero[j] ? state : board.state[coupled.representative[j]].load();
        if (state == BLOCKED)
            result.blocked.push_back(j);
        else if (state == FAILED || (state == UNSEEN && !board.feasible && board.first.known))
            result.failedColumns.push_back(j);
    }
    result.status = cancelled || !board.first.known ? 3 : result.failedColumns.empty() ? 0 : 2;
    return result;
}

}  // namespace fvaanalyses
