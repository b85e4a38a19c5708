// The shared task board of the sweep: which reaction ends are open, who
// solves which, and what settles for free.
#include "sweep_board.h"

#include "coupled_columns.h"
#include "zero_columns.h"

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

// Take an open task to settle; only the thread that wins writes its value,
// and marks it done after, so that a thread that sees it done sees the value.
bool takeOpenTask(SweepBoard &board, int task)
{
    int expected = TASK_OPEN;
    return board.state[task].compare_exchange_strong(expected, TASK_CLAIMED);
}

void storeFlux(SweepBoard &board, int task, const double *x)
{
    if (!board.fluxVectors)
        return;
    size_t n = (size_t)board.model->columns;
    for (size_t slot : board.fluxSlots[task]) {
        double *column = board.flux.data() + slot * n;
        if (x)
            std::copy(x, x + n, column);
        else
            std::fill(column, column + n, NAN);
    }
}

// The listed columns once each, and the columns solved for: their
// representatives, once each, in the order of first listing.
void listColumns(SweepBoard &board, const Options &options, const CoupledColumns &coupled)
{
    std::unordered_map<int, int> listedIndex, taskIndex;
    for (int j : options.reactions) {
        auto added = listedIndex.emplace(j, (int)board.listed.size());
        board.listedAt.push_back(added.first->second);
        if (!added.second)
            continue;
        int r = coupled.representative[j];
        auto task = taskIndex.emplace(r, (int)board.columns.size());
        if (task.second) {
            board.columns.push_back(r);
            board.weight.push_back(0);
        }
        board.listed.push_back(j);
        board.listedTask.push_back(task.first->second);
        board.listedRatio.push_back(coupled.ratio[j]);
        board.weight[task.first->second]++;
    }
    board.endsTotal = 2 * (long long)board.listed.size();
}

// What settles each task for free: the member whose own bound sets that
// end of its group (the column itself when it is alone), or the
// representative at 0 for a group that S holds at zero.
void watchBounds(SweepBoard &board, const CoupledColumns &coupled, const std::vector<char> &zero)
{
    std::vector<GroupEnd> lower, upper;
    groupEnds(*board.model, coupled, zero, lower, upper);
    size_t d = board.columns.size();
    board.watchColumn.resize(2 * d);
    board.watchBound.resize(2 * d);
    board.settledValue.resize(2 * d);
    for (size_t t = 0; t < 2 * d; ++t) {
        const GroupEnd &end = (t < d ? lower : upper)[board.columns[t % d]];
        board.watchColumn[t] = end.member;
        board.watchBound[t] = end.bound;
        board.settledValue[t] = end.value;
    }
}

// Per task, the flux-vector slots of the list positions it answers: a
// negative ratio turns the representative's maximum into the member's
// minimum.
void assignFluxSlots(SweepBoard &board)
{
    size_t d = board.columns.size(), k = board.listedAt.size();
    board.fluxSlots.assign(2 * d, {});
    for (size_t p = 0; p < k; ++p) {
        int i = board.listedAt[p];
        size_t t = (size_t)board.listedTask[i];
        bool flipped = board.listedRatio[i] < 0;
        board.fluxSlots[flipped ? d + t : t].push_back(p);
        board.fluxSlots[flipped ? t : d + t].push_back(k + p);
    }
}

}  // namespace

void prepareBoard(SweepBoard &board, const LpModel &model, const Options &options)
{
    board.model = &model;
    CoupledColumns coupled = options.coupleColumns ? findCoupledColumns(model)
                                                   : uncoupledColumns(model.columns);
    std::vector<char> zero;
    if (options.coupleColumns)
        zero = findZeroColumns(model, coupled);
    // The workers solve the reduced LP where it is the same LP (else it
    // stays empty and they solve the full model).
    if (options.coupleColumns)
        buildReducedModel(model, coupled, zero, board.reduced);
    listColumns(board, options, coupled);
    watchBounds(board, coupled, zero);

    size_t tasks = 2 * board.columns.size();
    board.solver = options.solver;
    board.fluxVectors = options.fluxVectors;
    board.inspect = options.inspectSolutions;
    board.exact = options.exact;
    board.verify = options.verifySolutions;
    board.cancel = options.cancel;
    board.state.reset(new std::atomic<int>[tasks > 0 ? tasks : 1]);
    for (size_t t = 0; t < tasks; ++t)
        board.state[t] = TASK_OPEN;
    board.value.assign(tasks, NAN);
    board.failed.assign(tasks, 0);
    board.inDoubtTask.assign(tasks, 0);
    if (options.fluxVectors) {
        assignFluxSlots(board);
        board.flux.assign(2 * options.reactions.size() * (size_t)model.columns, NAN);
    }
    if (options.chunkSize > 0)
        board.chunk = (size_t)options.chunkSize;
    board.fromEnd = options.cooperation.handOutFromEnd;
    board.recordBounds = options.cooperation.reportBoundsReached;
    if (board.recordBounds) {
        const std::vector<unsigned char> &given = options.cooperation.boundsReached;
        board.boundsReached.reset(new std::atomic<unsigned char>[model.columns > 0 ? model.columns : 1]);
        for (int j = 0; j < model.columns; ++j)
            board.boundsReached[j] = given.empty() ? 0 : given[j];
    }
}

void orderTasks(SweepBoard &board)
{
    // Farthest from the bound first: those ends need a solve, and their
    // solutions pass many columns that sit nearer to their own bounds.
    size_t d = board.columns.size();
    const std::vector<double> &x = board.optimumFlux;
    std::vector<double> distance(2 * d);
    for (size_t t = 0; t < d; ++t) {
        double at = x[board.columns[t]];
        distance[t] = at - board.settledValue[t];
        distance[d + t] = board.settledValue[d + t] - at;
    }
    board.order.resize(2 * d);
    for (size_t t = 0; t < 2 * d; ++t)
        board.order[t] = (int)t;
    auto farther = [&](int a, int b) { return distance[a] > distance[b]; };
    std::stable_sort(board.order.begin(), board.order.begin() + d, farther);
    std::stable_sort(board.order.begin() + d, board.order.end(), farther);
    if (board.fromEnd)
        std::reverse(board.order.begin(), board.order.end());
}

// Note the bounds that x reaches; a bit once set is only read after.
void recordBoundsReached(SweepBoard &board, const double *x)
{
    const LpModel &model = *board.model;
    for (int j = 0; j < model.columns; ++j) {
        unsigned char bits = (atBound(x[j], model.lower[j]) ? BOUND_LOWER : 0) |
                             (atBound(x[j], model.upper[j]) ? BOUND_UPPER : 0);
        if (bits & ~board.boundsReached[j].load(std::memory_order_relaxed))
            board.boundsReached[j].fetch_or(bits, std::memory_order_relaxed);
    }
}

// A claimed task whose value is written: done, and settled without a solve.
void markSettled(SweepBoard &board, size_t task)
{
    board.state[task] = TASK_DONE;
    board.settled++;
    board.done += board.weight[task % board.columns.size()];
}

// Take an open task as settled at its watched bound.
void settleTask(SweepBoard &board, size_t task, const double *x)
{
    board.value[task] = board.settledValue[task];
    storeFlux(board, (int)task, x);
    markSettled(board, task);
}

bool settleFromElsewhere(SweepBoard &board, int task, double value)
{
    if (!takeOpenTask(board, task))
        return false;
    board.value[task] = value;
    markSettled(board, (size_t)task);
    return true;
}

void settleFromSolution(SweepBoard &board, const double *x)
{
    if (!board.inspect)
        return;
    if (board.recordBounds)
        recordBoundsReached(board, x);
    size_t d = board.columns.size();
    for (size_t task = 0; task < 2 * d; ++task) {
        int j = board.watchColumn[task];
        if (j < 0 || board.state[task].load(std::memory_order_relaxed) != TASK_OPEN ||
            !atBound(x[j], board.watchBound[task]) || !takeOpenTask(board, (int)task))
            continue;
        settleTask(board, task, x);
    }
}

void settleFromEarlierCalls(SweepBoard &board, const std::vector<unsigned char> &reached)
{
    if (!board.inspect || reached.empty())
        return;
    const LpModel &model = *board.model;
    for (size_t task = 0; task < board.watchColumn.size(); ++task) {
        int j = board.watchColumn[task];
        if (j < 0)
            continue;
        double bound = board.watchBound[task];
        unsigned char side = (bound == model.lower[j] ? BOUND_LOWER : 0) | (bound == model.upper[j] ? BOUND_UPPER : 0);
        if ((reached[j] & side) && takeOpenTask(board, (int)task))
            settleTask(board, task, nullptr);
    }
}

int claimTask(SweepBoard &board, size_t &cursor, size_t &end)
{
    for (;;) {
        if (cursor >= end) {
            // Smaller chunks toward the end of the queue, so that the
            // threads run out of work at about the same time.
            size_t seen = std::min(board.next.load(std::memory_order_relaxed), board.order.size());
            size_t left = board.order.size() - seen;
            size_t take = std::max<size_t>(1, std::min(board.chunk, left / (4 * board.threads)));
            cursor = board.next.fetch_add(take);
            end = std::min(cursor + take, board.order.size());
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
    size_t d = board.columns.size();
    bool minimum = (size_t)task < d;
    if (status == SolveStatus::Optimal) {
        board.value[task] = value;
        storeFlux(board, task, x);
    } else if (status == SolveStatus::Unbounded) {
        board.value[task] = minimum ? -INFINITY : INFINITY;
        storeFlux(board, task, nullptr);
    } else {
        board.failed[task] = 1;
    }
    board.state[task] = TASK_DONE;
    board.done += board.weight[task % d];
}

}  // namespace fvaengine
