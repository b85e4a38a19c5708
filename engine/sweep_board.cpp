// The shared task board of the sweep: which reaction ends are open, who
// solves which, and what settles for free.
#include "sweep_board.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace fvaengine {
namespace {

// A column sits at its bound in a solution when it is within this of it
// (scaled by the bound's size): the range's end then lies between the
// bound and the value seen, so it is the bound within the same amount.
const double kAtBoundTolerance = 1e-9;

bool atBound(double x, double bound)
{
    return std::isfinite(bound) && std::fabs(x - bound) <= kAtBoundTolerance * std::max(1.0, std::fabs(bound));
}

// Take an open task as done; only the thread that wins writes its value.
bool takeOpenTask(SweepBoard &board, int task)
{
    int expected = TASK_OPEN;
    return board.state[task].compare_exchange_strong(expected, TASK_DONE);
}

void storeFlux(SweepBoard &board, int task, const double *x)
{
    if (!board.fluxVectors)
        return;
    size_t n = (size_t)board.model->columns;
    double *column = board.flux.data() + (size_t)task * n;
    if (x)
        std::copy(x, x + n, column);
    else
        std::fill(column, column + n, NAN);
}

}  // namespace

void prepareBoard(SweepBoard &board, const LpModel &model, const Options &options)
{
    // Each column once, in the order of its first listing.
    std::unordered_map<int, int> seen;
    for (int j : options.reactions)
        if (seen.emplace(j, (int)board.columns.size()).second)
            board.columns.push_back(j);

    size_t tasks = 2 * board.columns.size();
    board.model = &model;
    board.solver = options.solver;
    board.fluxVectors = options.fluxVectors;
    board.inspect = options.inspectSolutions;
    board.cancel = options.cancel;
    board.state.reset(new std::atomic<int>[tasks > 0 ? tasks : 1]);
    for (size_t t = 0; t < tasks; ++t)
        board.state[t] = TASK_OPEN;
    board.value.assign(tasks, NAN);
    if (options.fluxVectors)
        board.flux.assign(tasks * (size_t)model.columns, NAN);
    if (options.chunkSize > 0)
        board.chunk = (size_t)options.chunkSize;
}

void orderTasks(SweepBoard &board)
{
    // Farthest from the bound first: those ends need a solve, and their
    // solutions pass many columns that sit nearer to their own bounds.
    size_t d = board.columns.size();
    const std::vector<double> &x = board.optimumFlux;
    std::vector<double> distance(2 * d);
    for (size_t t = 0; t < d; ++t) {
        int j = board.columns[t];
        distance[t] = x[j] - board.model->lower[j];
        distance[d + t] = board.model->upper[j] - x[j];
    }
    board.order.resize(2 * d);
    for (size_t t = 0; t < 2 * d; ++t)
        board.order[t] = (int)t;
    auto farther = [&](int a, int b) { return distance[a] > distance[b]; };
    std::stable_sort(board.order.begin(), board.order.begin() + d, farther);
    std::stable_sort(board.order.begin() + d, board.order.end(), farther);
}

void settleFromSolution(SweepBoard &board, const double *x)
{
    if (!board.inspect)
        return;
    size_t d = board.columns.size();
    const LpModel &model = *board.model;
    for (size_t t = 0; t < d; ++t) {
        int j = board.columns[t];
        for (int end = 0; end < 2; ++end) {
            int task = (int)(end * d + t);
            double bound = end == 0 ? model.lower[j] : model.upper[j];
            if (board.state[task].load(std::memory_order_relaxed) != TASK_OPEN ||
                !atBound(x[j], bound) || !takeOpenTask(board, task))
                continue;
            board.value[task] = bound;
            storeFlux(board, task, x);
            board.settled++;
            board.done++;
        }
    }
}

int claimTask(SweepBoard &board, size_t &cursor, size_t &end)
{
    for (;;) {
        if (cursor >= end) {
            cursor = board.next.fetch_add(board.chunk);
            end = std::min(cursor + board.chunk, board.order.size());
            if (cursor >= board.order.size())
                return -1;
        }
        int task = board.order[cursor++];
        int expected = TASK_OPEN;
        if (board.state[task].compare_exchange_strong(expected, TASK_CLAIMED))
            return task;
    }
}

void finishTask(SweepBoard &board, int task, SolveStatus status, double value, const double *x)
{
    bool minimum = (size_t)task < board.columns.size();
    if (status == SolveStatus::Optimal) {
        board.value[task] = value;
        storeFlux(board, task, x);
    } else if (status == SolveStatus::Unbounded) {
        board.value[task] = minimum ? -INFINITY : INFINITY;
        storeFlux(board, task, nullptr);
    } else {
        std::lock_guard<std::mutex> lock(board.mutex);
        board.failures++;
        if (board.firstFailure < 0 || task < board.firstFailure)
            board.firstFailure = task;
    }
    board.state[task] = TASK_DONE;
    board.done++;
}

}  // namespace fvaengine
