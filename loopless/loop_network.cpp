// Loop reactions by linear programmes over the closed internal network:
// the cycles are the flux vectors u with S_int u = 0 whose signs the bounds
// allow, scaled into [-1, 1].
#include "loop_network.h"

#include "loop_lp.h"
#include "thread_team.h"

#include <atomic>
#include <cmath>
#include <new>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace loopless {

namespace {

// Fluxes are scaled into [-1, 1], so one absolute threshold serves every reaction. The comparisons
// with it are strict: a value from -1e-8 to 1e-8 counts as solver noise, not as flux.
const double CYCLE_FLUX = 1e-8;   // a scaled flux above this is a cycle

// Marks every column that carries flux in a cycle u, in its direction.
void markCycle(const std::vector<double> &u, const std::vector<int> &columns, LoopNetwork &net)
{
    // u is indexed by position in columns, while net is indexed by model column. With columns {3,
    // 7} and u = {0.5, -0.5}, forward[3] and backward[7] are set. Marks are only ever added, so
    // cycles from several programmes accumulate.
    for (size_t t = 0; t < columns.size(); t++) {
        if (u[t] > CYCLE_FLUX)
            net.forward[columns[t]] = 1;
        else if (u[t] < -CYCLE_FLUX)
            net.backward[columns[t]] = 1;
    }
}

// Largest sum of direction * u over the columns listed; the cycle found
// is marked in net under lock.
double largestCycleFlux(LoopLp &lp, const std::vector<int> &picked, int direction,
                        const std::vector<int> &columns, LoopNetwork &net, std::mutex &lock)
{
    // The programme maximises, so a coefficient of -1 rewards negative flux and the value returned
    // is positive in both directions.
    for (int t : picked)
        lp.setObjectiveCoefficient(t, direction);
    // Only objective coefficients differ from the previous solve, so its basis is still feasible
    // and a warm start is enough. The caller must have solved cold once before.
    SolveStatus status = lp.solveWarm();
    double value = 0;
    if (status == SolveStatus::Optimal) {
        std::vector<double> u(columns.size());
        lp.readPrimal(u.data());
        value = lp.objectiveValue();
        // The lock is taken after the solve, so threads wait for each other only while marking.
        std::lock_guard<std::mutex> guard(lock);
        markCycle(u, columns, net);
    } else if (status != SolveStatus::Infeasible) {
        throw std::runtime_error("the search for internal cycles failed in the solver");
    }
    // The next call sets only its own coefficients; one left behind here would mix into that
    // objective.
    for (int t : picked)
        lp.setObjectiveCoefficient(t, 0);
    return value;
}

bool stopped(const std::atomic<bool> *cancel)
{
    return cancel != nullptr && *cancel;
}

bool reversible(const LpModel &closed, int t)
{
    // t is a position in the closed network, not a model column.
    return closed.upper[t] > 0 && closed.lower[t] < 0;
}

// One direction, for the reactions that can only go this way: all in one
// programme at a time (their scaled fluxes cannot cancel), until a round
// marks none.
void searchOneWay(LoopLp &lp, int direction, const std::vector<int> &columns, const LpModel &closed,
                  LoopNetwork &net, std::mutex &lock, const std::atomic<bool> *cancel)
{
    std::vector<char> &found = direction > 0 ? net.forward : net.backward;
    auto possible = [&](int t) {
        return direction > 0 ? closed.upper[t] > 0 : closed.lower[t] < 0;
    };
    while (!stopped(cancel)) {
        // The list is rebuilt each round without the reactions already marked. Otherwise a known
        // cycle could supply the whole optimum again and hide the others.
        std::vector<int> picked;
        for (size_t t = 0; t < columns.size(); t++)
            if (possible((int)t) && !reversible(closed, (int)t) && !found[columns[t]])
                picked.push_back((int)t);
        if (picked.empty())
            break;
        net.lps++;
        // Every term of the sum is at least zero here, so a sum within the threshold means that no
        // reaction left in the list can exceed it either.
        if (largestCycleFlux(lp, picked, direction, columns, net, lock) <= CYCLE_FLUX)
            break;
        // The sum can pass the threshold while no single flux does: 200 fluxes of 1e-10 add up to
        // 2e-8. Nothing is marked then, and the same programme would repeat forever. With progress
        // required, each round shortens the list, so the loop ends.
        bool progress = false;
        for (int t : picked)
            progress = progress || found[columns[t]];
        if (!progress)
            break;
    }
}

// Each reversible reaction alone in each direction, unless a cycle found
// before runs through it that way: the bulk of the programmes, shared out
// over threads, each with a programme of its own.
void searchReversible(const LpModel &closed, const std::vector<int> &columns, LoopNetwork &net, int threads,
                      const std::atomic<bool> *cancel)
{
    std::vector<std::pair<int, int>> tasks;   // (position, direction)
    for (int direction : {1, -1})
        for (size_t t = 0; t < columns.size(); t++)
            if (reversible(closed, (int)t))
                tasks.push_back({(int)t, direction});
    // Each fetch of next hands one task to one worker, so no direction is solved twice.
    std::atomic<size_t> next{0};
    std::atomic<long long> lps{0};
    std::mutex lock;
    std::exception_ptr failure;
    auto work = [&]() {
        try {
            std::unique_ptr<LoopLp> lp = createLoopLp(net.solver);
            std::string refusal = lp->load(closed);
            if (!refusal.empty())
                throw std::runtime_error(refusal);
            // The objective is still zero; this solve only provides the starting basis for the
            // warm solves below.
            lp->solveCold();
            for (size_t k = next++; k < tasks.size() && !stopped(cancel); k = next++) {
                int t = tasks[k].first, direction = tasks[k].second;
                {
                    // The guard must end before the solve, because largestCycleFlux takes the same
                    // mutex to mark its cycle and would otherwise deadlock.
                    std::lock_guard<std::mutex> guard(lock);
                    if ((direction > 0 ? net.forward : net.backward)[columns[t]])
                        continue;
                }
                largestCycleFlux(*lp, {t}, direction, columns, net, lock);
                lps++;
            }
        } catch (...) {
            // The exception is kept for the calling thread to rethrow, and moving next past the
            // last task makes the other workers stop at their next fetch.
            std::lock_guard<std::mutex> guard(lock);
            failure = std::current_exception();
            next = tasks.size();
        }
        // The solver object belongs to the try block, so it is already destroyed when the thread's
        // solver environment ends, on success and on failure alike.
        endLoopLpThread();
    };
    runOnTeam(std::max(1, std::min(threads, (int)tasks.size())), work);
    net.lps += lps;
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

std::vector<char> internalReactions(const LpModel &model)
{
    std::vector<char> internal(model.columns, 0);
    for (int j = 0; j < model.columns; j++) {
        // A column with coefficients of both signs is internal; one with {-1} alone is an
        // exchange. Explicit zeros count for neither side, so an empty column is not internal.
        bool substrate = false, product = false;
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; t++) {
            substrate = substrate || model.values[t] < 0;
            product = product || model.values[t] > 0;
        }
        internal[j] = substrate && product;
    }
    return internal;
}

LpModel cappedModel(const LpModel &model, double cap)
{
    LpModel capped = model;
    for (int j = 0; j < model.columns; j++) {
        // With a cap of 10000, a lower bound of -infinity becomes -10000 and one of 0 stays. A
        // finite bound beyond the cap would be cut too, so the cap must exceed them all.
        capped.lower[j] = std::fmax(model.lower[j], -cap);
        capped.upper[j] = std::fmin(model.upper[j], cap);
    }
    return capped;
}

LpModel closedSubnetwork(const LpModel &model, const std::vector<int> &columns)
{
    // Rows are renumbered in the order they are first touched: rows 7, 2, 7, 5 become 0, 1, 0, 2.
    // Column t of the result is columns[t] of the model.
    std::vector<int> rowOf(model.rows, -1);
    LpModel sub;
    sub.columns = (int)columns.size();
    sub.columnStarts.push_back(0);
    for (int j : columns) {
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; t++) {
            int row = model.rowIndices[t];
            if (rowOf[row] < 0)
                rowOf[row] = sub.rows++;
            sub.rowIndices.push_back(rowOf[row]);
            sub.values.push_back(model.values[t]);
        }
        sub.columnStarts.push_back((long long)sub.values.size());
        sub.lower.push_back(model.lower[j]);
        sub.upper.push_back(model.upper[j]);
    }
    sub.rhs.assign(sub.rows, 0.0);
    sub.rowSenses.assign(sub.rows, 'E');
    sub.objective.assign(sub.columns, 0.0);
    // -1 means maximise, which the signs set in largestCycleFlux rely on.
    sub.objectiveSense = -1;
    return sub;
}

namespace {

// The internal columns whose bounds let them carry any flux.
std::vector<int> openInternalColumns(const LpModel &model, const std::vector<char> &internal)
{
    // The ascending scan fixes the positions used throughout the search. A reaction bounded to [0,
    // 0] is left out, since it cannot be part of a cycle.
    std::vector<int> columns;
    for (int j = 0; j < model.columns; j++)
        if (internal[j] && (model.upper[j] > 0 || model.lower[j] < 0))
            columns.push_back(j);
    return columns;
}

LoopNetwork emptyNetwork(const LpModel &model, const std::vector<char> &internal,
                         fvaengine::SolverKind solver)
{
    LoopNetwork net;
    net.solver = solver;
    net.internal = internal;
    net.forward.assign(model.columns, 0);
    net.backward.assign(model.columns, 0);
    net.loopPosition.assign(model.columns, -1);
    return net;
}

// loopReactions and loopPosition from the directions found.
void listLoopReactions(LoopNetwork &net)
{
    for (size_t j = 0; j < net.forward.size(); j++)
        if (net.forward[j] || net.backward[j]) {
            // The position is read before the push, so loopReactions[loopPosition[j]] == j for
            // every listed column.
            net.loopPosition[j] = (int)net.loopReactions.size();
            net.loopReactions.push_back((int)j);
        }
}

}  // namespace

LoopNetwork findLoopNetwork(const LpModel &model, const std::vector<char> &internal,
                            fvaengine::SolverKind solver, int threads, const std::atomic<bool> *cancel)
{
    LoopNetwork net = emptyNetwork(model, internal, solver);
    std::vector<int> columns = openInternalColumns(model, internal);
    if (!columns.empty()) {
        LpModel closed = closedSubnetwork(model, columns);
        // A cycle stays a cycle when multiplied by a positive factor, so only the signs of the
        // bounds matter: [-1000, 1000] becomes [-1, 1], and [5, 10] becomes [0, 1]. Zero flux is
        // therefore always feasible, and the optimum is finite.
        for (int t = 0; t < closed.columns; t++) {
            closed.lower[t] = closed.lower[t] < 0 ? -1 : 0;
            closed.upper[t] = closed.upper[t] > 0 ? 1 : 0;
        }
        {
            std::unique_ptr<LoopLp> lp = createLoopLp(solver);
            std::string refusal = lp->load(closed);
            if (!refusal.empty())
                throw std::runtime_error(refusal);
            lp->solveCold();
            // Nothing competes for this mutex; largestCycleFlux requires one.
            std::mutex lock;
            // The one-way searches come first because their few programmes also mark the
            // reversible reactions on the cycles they find, which searchReversible then skips.
            searchOneWay(*lp, 1, columns, closed, net, lock, cancel);
            searchOneWay(*lp, -1, columns, closed, net, lock, cancel);
        }
        searchReversible(closed, columns, net, threads, cancel);
    }
    listLoopReactions(net);
    return net;
}

LoopNetwork everyInternalReaction(const LpModel &model, const std::vector<char> &internal,
                                  fvaengine::SolverKind solver)
{
    LoopNetwork net = emptyNetwork(model, internal, solver);
    for (int j : openInternalColumns(model, internal)) {
        // The bounds alone decide the directions, without any programme: [0, 1000] gives forward
        // only, [-1000, 1000] gives both.
        net.forward[j] = model.upper[j] > 0;
        net.backward[j] = model.lower[j] < 0;
    }
    listLoopReactions(net);
    return net;
}

std::vector<int> objectiveColumns(const LpModel &model, std::vector<double> &values)
{
    std::vector<int> columns;
    // values is emptied first so that its entries pair one to one with the columns returned,
    // whatever the caller passed in.
    values.clear();
    for (int j = 0; j < model.columns; j++)
        if (model.objective[j] != 0) {
            columns.push_back(j);
            values.push_back(model.objective[j]);
        }
    return columns;
}

}  // namespace loopless
