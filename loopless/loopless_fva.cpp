// runLooplessFva: checks, the loopless optimum and its held row, the two
// passes over the reaction ends, and the result in the caller's order.
#include "loopless_fva.h"

#include "cycle_check.h"
#include "lp_model_check.h"
#include "loop_law_milp.h"
#include "loopless_run.h"
#include "orthant_lp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <cstdio>
#include <limits>
#include <map>
#include <stdexcept>
#include <thread>

#include <sched.h>

namespace loopless {

namespace {

// Finds the smallest and largest loop-free flux of each listed reaction while the objective is
// held near its loop-free optimum. The input is checked, infinite bounds are capped and the loop
// network is found; then the optimum is computed and turned into the bounds of the held row, which
// must exist before any seed vector or reaction end is worked on. Each distinct reaction gets two
// ends, settled by a threaded linear pass or, failing that, by a mixed-integer pass. SharedState
// carries values, states and vectors from one pass to the next and into the final assembly, which
// maps ends back to the caller's list.
const double INF = std::numeric_limits<double>::infinity();

const char *const CANCELLED_MESSAGE = "loopless FVA was cancelled; the ends not reached are NaN";

bool cancelled(const Options &options)
{
    return options.cancel != nullptr && *options.cancel;
}

void refuse(const std::string &what)
{
    throw std::invalid_argument("runLooplessFva: " + what);
}

// Loopless FVA's own need of a row and a column, then the engine's model
// check, within what the solvers take.
void checkModel(const LpModel &model)
{
    if (model.rows < 1 || model.columns < 1)
        refuse("the model needs at least one row and one column (rows " + std::to_string(model.rows) +
               ", columns " + std::to_string(model.columns) + ")");
    std::string problem = fvaengine::lpModelProblem(model, fvaengine::LP_SOLVABLE).text;
    if (!problem.empty())
        refuse(problem);
}

void checkOptions(const Options &options, const LpModel &model)
{
    if (!(options.percent >= 0 && options.percent <= 100))
        refuse("percent must be from 0 to 100");
    for (int j : options.reactions)
        if (j < 0 || j >= model.columns)
            refuse("reaction " + std::to_string(j) + " is not a column of the model");
    if (options.threads < 0)
        refuse("threads must be 0 (every core) or more");
    if (!options.internal.empty() && options.internal.size() != (size_t)model.columns)
        refuse("internal must be empty or have one entry per column");
    if (!(options.potentialBound > 1 && std::isfinite(options.potentialBound)))
        refuse("potentialBound must be a finite number above 1");
    if (!(options.milpSecondsPerReaction > 0))
        refuse("milpSecondsPerReaction must be positive");
    if (!(options.runSeconds > 0))
        refuse("runSeconds must be positive");
    if (options.milpNodes < 0)
        refuse("milpNodes must be 0 (no limit) or more");
}

// Infinite bounds become this, ten times past the largest finite one.
double boundCap(const LpModel &model)
{
    // Starting from 1000 keeps the cap at 10000 or more: finite bounds up to 25 give 10000, and a
    // largest bound of 5000 gives 50000. Finite bounds thus lie inside the cap and are not
    // tightened by it.
    double largest = 1000;
    for (int j = 0; j < model.columns; j++)
        for (double bound : {model.lower[j], model.upper[j]})
            if (std::isfinite(bound))
                largest = std::fmax(largest, std::fabs(bound));
    return 10 * largest;
}

int threadCount(const Options &options)
{
    if (options.threads > 0)
        return options.threads;
    cpu_set_t set;
    // The affinity mask counts the processors this thread may run on, which can be fewer than the
    // machine has. The fallback may report 0, hence the floor of one.
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

bool objectiveInLoops(const LooplessRun &run)
{
    for (int j : run.net.loopReactions)
        if (run.capped.objective[j] != 0)
            return true;
    return false;
}

// A loop-free vector at the optimum (for the result) or under the held
// row (to seed what is known); empty when its cycles cannot be removed.
std::vector<double> cycleFreeAt(const LooplessRun &run, const std::vector<double> &flux, double rowLower,
                                double rowUpper, long long &lps)
{
    OrthantLp orthant(run.capped, run.net, rowLower, rowUpper);
    CycleCheck check(run.capped, run.net);
    std::vector<double> out(run.capped.columns);
    // The vector is accepted only if the removal reached an optimum and a separate check then
    // finds no cycle in the result.
    bool clean = orthant.removeCycles(flux.data(), -1, 0, out.data()) == SolveStatus::Optimal &&
                 !check.hasCycle(out.data());
    lps += orthant.lps() + check.lps();
    if (!clean)
        out.clear();
    return out;
}

// Whether every loop reaction may carry no flux: only then can any cycle
// be taken out of a vector without leaving a loop reaction's bounds.
bool loopReactionsMayStop(const LooplessRun &run)
{
    for (int j : run.net.loopReactions)
        if (run.capped.lower[j] > 0 || run.capped.upper[j] < 0)
            return false;
    return true;
}

// The best objective over the loop law on every loop reaction, made
// exact in the sign pattern of the mixed-integer answer (a linear
// programme, whose vertex is loop-free: the answer's potentials order
// every reaction of that pattern), within the held row given.
SolveStatus optimumByMilp(const LooplessRun &run, double rowLower, double rowUpper, double *optimum,
                          std::vector<double> &flux)
{
    int sense = run.capped.objectiveSense, n = run.capped.columns;
    MilpModel model = buildLoopLawMilp(run.capped, run.net.loopReactions, rowLower, rowUpper,
                                       run.options->potentialBound);
    std::unique_ptr<LoopLawMilp> milp = createLoopLawMilp(run.options->milp, model, run.options->cancel);
    MilpAnswer answer = milp->solve(run.capped.objective, sense, -1, -INF, INF, run.options->milpSecondsPerReaction);
    if (answer.status != SolveStatus::Optimal)
        return answer.status;
    *optimum = answer.value;
    flux.assign(answer.x.begin(), answer.x.begin() + n);
    std::vector<signed char> sides(run.net.loopReactions.size());
    for (size_t b = 0; b < sides.size(); b++)
        sides[b] = answer.x[n + b] > 0.5 ? 1 : -1;
    OrthantLp orthant(run.capped, run.net, rowLower, rowUpper);
    std::vector<double> exact(n);
    double value;
    if (orthant.optimiseInPattern(sides, run.capped.objective, sense, exact.data(), &value) == SolveStatus::Optimal &&
        !CycleCheck(run.capped, run.net).hasCycle(exact.data())) {
        *optimum = value;
        flux = exact;
    }
    return SolveStatus::Optimal;
}

// The ordinary optimum at lp's optimal basis, certified for the model's
// own data where it can be (through a GLPK copy for CLP), else lp's value.
double certifiedLpOptimum(const LooplessRun &run, LoopLp &lp)
{
    std::unique_ptr<LoopLp> glpk;
    if (run.net.solver != fvaengine::SolverKind::Glpk) {
        glpk = createLoopLp(fvaengine::SolverKind::Glpk);
        if (!glpk->load(run.capped).empty())
            glpk.reset();
    }
    double value = 0;
    return fvaengine::certifiedOptimum(lp, run.net.solver, glpk.get(), value) ? value : lp.objectiveValue();
}

// The optimum of the model with the loop law: the ordinary optimum when
// the objective touches no loop reaction and every loop reaction may stop
// (cycles can then be removed without moving it), or when a loop-free
// vector reaches it; otherwise a mixed-integer solve. lpOptimum is the
// ordinary optimum, which the loopless one cannot pass.
SolveStatus looplessOptimum(const LooplessRun &run, double *optimum, double *lpOptimum, std::vector<double> &flux)
{
    int sense = run.capped.objectiveSense;
    std::unique_ptr<LoopLp> lp = createLoopLp(run.net.solver);
    std::string refusal = lp->load(run.capped);
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    SolveStatus status = lp->solveCold();
    if (status != SolveStatus::Optimal)
        return status;
    // The ordinary optimum certified, as the engine holds it: a value
    // above the exact one (iMM904's lay 8.3e-9 above it) made problems at
    // 100 % infeasible by rounding alone.
    *optimum = *lpOptimum = certifiedLpOptimum(run, *lp);
    flux.resize(run.capped.columns);
    lp->readPrimal(flux.data());
    lp.reset();
    if (!objectiveInLoops(run) && loopReactionsMayStop(run) && !run.options->reference)
        return status;
    if (cancelled(*run.options))
        return SolveStatus::Failed;
    long long lps = 0;
    std::vector<double> clean = cycleFreeAt(run, flux, sense == -1 ? *optimum : -INF,
                                            sense == -1 ? INF : *optimum, lps);
    if (!clean.empty()) {
        flux = clean;
        return status;
    }
    status = optimumByMilp(run, -INF, INF, optimum, flux);
    // Rounding in the mixed-integer solve can carry its optimum past the
    // ordinary one, which bounds it.
    if (status == SolveStatus::Optimal)
        *optimum = sense == -1 ? std::fmin(*optimum, *lpOptimum) : std::fmax(*optimum, *lpOptimum);
    return status;
}

// A loop-free flux vector at the optimum, checked so: the optimum's own
// when it holds no cycle, else with its cycles taken off the loop
// reactions (the objective stays where it touches none of them), else
// over the whole model at the optimum, else by a mixed-integer solve.
// Empty when none is found.
std::vector<double> loopFreeAtOptimum(const LooplessRun &run, const std::vector<double> &flux, double optimum,
                                      long long &lps)
{
    CycleCheck check(run.capped, run.net);
    std::vector<double> out(run.capped.columns);
    bool clean = !check.hasCycle(flux.data());
    if (clean)
        out = flux;
    else if (!run.objectiveInLoops)
        clean = check.cancelCycles(flux.data(), -1, out.data());
    lps += check.lps();
    if (clean || cancelled(*run.options))
        return clean ? out : std::vector<double>();
    bool maximise = run.capped.objectiveSense == -1;
    out = cycleFreeAt(run, flux, maximise ? optimum : -INF, maximise ? INF : optimum, lps);
    if (!out.empty() || cancelled(*run.options))
        return out;
    // The mixed-integer solve holds the optimum stepped back by the
    // solvers' tolerance: held with no room it may be infeasible by
    // rounding alone.
    LooplessRun stepped = run;
    stepped.rowLower = maximise ? optimum : -INF;
    stepped.rowUpper = maximise ? INF : optimum;
    stepBackHeldRow(stepped, STEPS[STEP_COUNT - 1]);
    double value;
    if (optimumByMilp(run, stepped.rowLower, stepped.rowUpper, &value, out) == SolveStatus::Optimal &&
        !check.hasCycle(out.data()))
        return out;
    out.clear();
    return out;
}

// The cap stands in for infinite bounds, so the capped model always has an
// optimum. The model's own is unbounded when the ordinary one is and the
// loopless optimum moves with the cap.
bool optimumRestsOnTheCap(const LooplessRun &run, const LpModel &model, double optimum)
{
    bool capped = false;   // most models have finite bounds only: no solve needed
    for (int j = 0; j < model.columns; j++)
        capped = capped || !std::isfinite(model.lower[j]) || !std::isfinite(model.upper[j]);
    if (!capped)
        return false;
    std::unique_ptr<LoopLp> lp = createLoopLp(run.net.solver);
    if (!lp->load(model).empty() || lp->solveCold() != SolveStatus::Unbounded)
        return false;
    lp.reset();
    LooplessRun wider = run;
    wider.cap = 10 * run.cap;
    wider.capped = cappedModel(model, wider.cap);
    double widerOptimum = NAN, widerLpOptimum = NAN;
    std::vector<double> flux;
    if (looplessOptimum(wider, &widerOptimum, &widerLpOptimum, flux) != SolveStatus::Optimal)
        return false;
    return std::fabs(widerOptimum - optimum) > 1e-6 * std::fmax(1, std::fabs(optimum));
}

// The loop reactions' ordinary ranges under the held row, each end that
// the range narrowed moved out by the solvers' feasibility tolerance: the
// ranges under a stepped-back row. An end at zero stays, keeping its sign.
LpModel widenedByTolerance(const LpModel &ranged, const LpModel &capped, const LoopNetwork &net)
{
    const double tolerance = STEPS[STEP_COUNT - 1];
    LpModel widened = ranged;
    for (int j : net.loopReactions) {
        double &lower = widened.lower[j], &upper = widened.upper[j];
        if (lower > capped.lower[j] && lower != 0)
            lower = std::fmax(capped.lower[j], lower - tolerance * std::fmax(1, std::fabs(lower)));
        if (upper < capped.upper[j] && upper != 0)
            upper = std::fmin(capped.upper[j], upper + tolerance * std::fmax(1, std::fabs(upper)));
    }
    return widened;
}

// Held at percent of the way to the optimum in its direction.
void holdObjective(LooplessRun &run, double optimum)
{
    // The slack is taken from the absolute value so that it loosens the row for either sign. At 90
    // percent, maximising, an optimum of 10 is held at 9 and one of -10 at -11; plain scaling
    // would give -9, which no flux vector could reach.
    double p = run.options->percent / 100;
    if (run.capped.objectiveSense == -1) {
        run.rowLower = optimum - (1 - p) * std::fabs(optimum);
        run.rowUpper = INF;
    } else {
        run.rowLower = -INF;
        run.rowUpper = optimum + (1 - p) * std::fabs(optimum);
    }
}

double uncapped(double value, double bound, double cap)
{
    // With cap 10000, a value of 9999.995 is past 9999.99 and is reported as infinite, but only
    // where the model's own bound is infinite. The small margin allows for solver tolerance.
    if (!std::isfinite(bound) && std::fabs(value) >= 0.999999 * cap)
        return value > 0 ? INF : -INF;
    return value;
}

std::string shortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A line for the command line, with the seconds since the run started.
void reportSince(const Options &options, std::chrono::steady_clock::time_point started, const std::string &what)
{
    if (options.report == nullptr)
        return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, " (%.2f s)",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    options.report((what + seconds).c_str());
}

// The result of a run cancelled before its passes: no end reached.
Result endedByCancel(const Options &options, Result &result)
{
    size_t k = options.reactions.size();
    result.status = STATUS_CANCELLED;
    result.message = CANCELLED_MESSAGE;
    result.objective = NAN;
    result.minimum.assign(k, NAN);
    result.maximum.assign(k, NAN);
    result.minimumBy.assign(k, '-');
    result.maximumBy.assign(k, '-');
    return result;
}

// 1-based columns, comma-separated, the first ten and a count of the rest.
std::string columnList(const std::vector<int> &columns)
{
    std::string list;
    for (size_t t = 0; t < columns.size() && t < 10; t++)
        list += (t > 0 ? ", " : "") + std::to_string(columns[t] + 1);
    if (columns.size() > 10)
        list += " and " + std::to_string(columns.size() - 10) + " more";
    return list;
}

// The bound an unsettled end cannot pass: the ordinary one, or the best
// bound of its branch and bound where tighter, but never short of the
// loop-free flux found.
double endLimit(const SharedState &shared, int end, int direction, double found)
{
    double limit = shared.ordinaryBound[end], relaxed = shared.budgetBound[end];
    if (std::isfinite(relaxed))
        limit = direction > 0 ? std::fmin(limit, relaxed) : std::fmax(limit, relaxed);
    if (std::isfinite(found))
        limit = direction > 0 ? std::fmax(limit, found) : std::fmin(limit, found);
    return limit;
}

// The budget in words, for the message.
std::string budgetText(const Options &options)
{
    std::string text = shortNumber(options.runSeconds) + " s for the run, " +
                       shortNumber(options.milpSecondsPerReaction) + " s a solve";
    if (options.milpNodes > 0)
        text += ", " + std::to_string(options.milpNodes) + " nodes a solve";
    return text;
}

void assemble(const LooplessRun &run, const LpModel &model, SharedState &shared,
              const std::vector<int> &endOfColumn, Result &result)
{
    const Options &options = *run.options;
    size_t k = options.reactions.size(), n = (size_t)model.columns;
    result.minimum.assign(k, NAN);
    result.maximum.assign(k, NAN);
    result.minimumBy.assign(k, '-');
    result.maximumBy.assign(k, '-');
    for (std::vector<double> *bounds : {&result.minimumFound, &result.minimumLimit, &result.maximumFound,
                                        &result.maximumLimit})
        bounds->assign(k, NAN);
    if (options.fluxVectors) {
        result.minimumFluxes.assign(n * k, NAN);
        result.maximumFluxes.assign(n * k, NAN);
    }
    Counts &counts = result.counts;
    std::vector<char> milpReaction(n, 0);
    for (size_t end = 0; end < shared.state.size(); end++) {
        EndState state = shared.state[end];
        counts.endsByInspection += state == EndState::ByInspection;
        counts.endsByCycleRemoval += state == EndState::ByCycleRemoval;
        counts.endsByMilp += state == EndState::ByMilp;
        counts.endsOverBudget += shared.overBudget[end] != 0;
        if (shared.steppedBack[end] && (state == EndState::ByInspection || state == EndState::ByCycleRemoval ||
                                        state == EndState::ByMilp)) {
            counts.endsSteppedBack++;
            result.steppedBackReactions.push_back(run.endColumns[end]);
            result.largestStep = std::fmax(result.largestStep, STEPS[shared.steppedBack[end] - 1]);
        }
        if (state == EndState::ByMilp)
            milpReaction[run.endColumns[end]] = 1;
        if (state == EndState::Open || state == EndState::NeedsMilp)
            shared.fail(run.endColumns[end], "the run stopped before the reaction");
    }
    for (char flag : milpReaction)
        counts.reactionsWithMilp += flag;
    for (size_t p = 0; p < k; p++) {
        int j = options.reactions[p];
        for (int direction : {-1, 1}) {
            int end = endOfColumn[j] + (direction > 0);
            bool solved = shared.state[end] != EndState::Failed && shared.state[end] != EndState::Open &&
                          shared.state[end] != EndState::NeedsMilp;
            double value = solved ? uncapped(shared.value[end], direction > 0 ? model.upper[j] : model.lower[j], run.cap)
                                  : NAN;
            (direction > 0 ? result.maximum : result.minimum)[p] = value;
            EndState state = shared.state[end];
            double bound = direction > 0 ? model.upper[j] : model.lower[j];
            if (!solved && !cancelled(options)) {
                // The loopless end lies between the furthest loop-free flux
                // found and the ordinary bound.
                double found = shared.known(j, direction, nullptr);
                (direction > 0 ? result.maximumFound : result.minimumFound)[p] =
                    std::isfinite(found) ? uncapped(found, bound, run.cap) : NAN;
                (direction > 0 ? result.maximumLimit : result.minimumLimit)[p] =
                    uncapped(endLimit(shared, end, direction, found), bound, run.cap);
                if (result.unsettledReactions.empty() || result.unsettledReactions.back() != j)
                    result.unsettledReactions.push_back(j);
            }
            (direction > 0 ? result.maximumBy : result.minimumBy)[p] =
                state == EndState::ByInspection     ? 'i'
                : state == EndState::ByCycleRemoval ? 'c'
                : state == EndState::ByMilp         ? 'm'
                : shared.overBudget[end]            ? 'b'
                                                    : '-';
            if (options.fluxVectors && solved && !shared.vectors[end].empty()) {
                std::vector<double> &into = direction > 0 ? result.maximumFluxes : result.minimumFluxes;
                std::copy(shared.vectors[end].begin(), shared.vectors[end].end(), into.begin() + p * n);
            }
        }
    }
    counts.lps = shared.lps + run.net.lps;
    if (cancelled(options)) {
        result.status = STATUS_CANCELLED;
        result.message = CANCELLED_MESSAGE;
    } else if (shared.failedColumn >= 0 || !shared.failure.empty()) {
        result.status = STATUS_REACTION_FAILED;
        result.failedReaction = shared.failedColumn;
        result.message = shared.failedColumn >= 0
                             ? "loopless FVA: reaction " + std::to_string(shared.failedColumn + 1) + ": " +
                                   shared.failure
                             : "loopless FVA: " + shared.failure;
        result.message += "; ends not settled, NaN, with the bounds known of each: reactions " +
                          columnList(result.unsettledReactions);
    } else if (counts.endsOverBudget > 0) {
        // Every end was worked on, but some are known only between bounds.
        result.status = STATUS_REACTION_FAILED;
        result.failedReaction = result.unsettledReactions.front();
        result.message = "loopless FVA: " + std::to_string(counts.endsOverBudget) +
                         (counts.endsOverBudget == 1 ? " end" : " ends") +
                         " not settled within the mixed-integer budget (" + budgetText(options) +
                         "), NaN, with the bounds known of each: " +
                         (result.unsettledReactions.size() == 1 ? "reaction " : "reactions ") +
                         columnList(result.unsettledReactions);
    } else {
        result.message = "loopless FVA ran to its end";
    }
    result.steppedBackReactions.erase(std::unique(result.steppedBackReactions.begin(), result.steppedBackReactions.end()),
                                      result.steppedBackReactions.end());
    if (counts.endsSteppedBack > 0)
        result.message += "; " + std::to_string(counts.endsSteppedBack) + " ends held the objective " +
                          "stepped back by up to " + shortNumber(result.largestStep) +
                          " relative, their programmes being infeasible at the held value by rounding: reactions " +
                          columnList(result.steppedBackReactions);
}

}  // namespace

Result runLooplessFva(const LpModel &model, const Options &options)
{
    checkModel(model);
    checkOptions(options, model);
    if (options.progress != nullptr)
        options.progress->total = 2 * (long long)options.reactions.size();
    auto started = std::chrono::steady_clock::now();
    Result result;
    LooplessRun run;
    run.options = &options;
    run.started = started;
    run.cap = boundCap(model);
    run.capped = cappedModel(model, run.cap);
    std::vector<char> internal = options.internal.empty() ? internalReactions(model) : options.internal;
    run.net = options.reference && !options.referenceOnLoopReactions
                  ? everyInternalReaction(run.capped, internal, options.lpSolver)
                  : findLoopNetwork(run.capped, internal, options.lpSolver, threadCount(options), options.cancel);
    result.counts.internalReactions = (int)std::count(internal.begin(), internal.end(), 1);
    result.counts.loopReactions = (int)run.net.loopReactions.size();
    run.objectiveInLoops = objectiveInLoops(run);
    reportSince(options, started, "loop network: " + std::to_string(run.net.loopReactions.size()) +
                                      " loop reactions of " + std::to_string(result.counts.internalReactions) +
                                      " internal");
    if (cancelled(options))
        return endedByCancel(options, result);

    // The loopless optimum and the row that holds it.
    double optimum = NAN, lpOptimum = NAN;
    std::vector<double> optimumFlux;
    SolveStatus status = looplessOptimum(run, &optimum, &lpOptimum, optimumFlux);
    if (status == SolveStatus::Optimal && !cancelled(options) && optimumRestsOnTheCap(run, model, optimum))
        status = SolveStatus::Unbounded;
    endLoopLpThread();
    reportSince(options, started, "optimum found");
    if (cancelled(options))
        return endedByCancel(options, result);
    if (status != SolveStatus::Optimal) {
        result.status = STATUS_INITIAL_FAILED;
        result.objective = NAN;
        result.message = status == SolveStatus::Infeasible ? "loopless FVA: the model has no feasible flux vector"
                         : status == SolveStatus::Unbounded ? "loopless FVA: the model's objective is unbounded"
                                                            : "loopless FVA: the model's optimum was not found";
        result.minimum.assign(options.reactions.size(), NAN);
        result.maximum.assign(options.reactions.size(), NAN);
        return result;
    }
    result.objective = optimum;
    holdObjective(run, optimum);
    result.heldTarget = run.capped.objectiveSense == -1 ? run.rowLower : run.rowUpper;

    // Each distinct listed column has two ends: its minimum, then its maximum.
    std::vector<int> endOfColumn(model.columns, -1);
    for (int j : options.reactions) {
        if (endOfColumn[j] < 0) {
            endOfColumn[j] = (int)run.endColumns.size();
            run.endColumns.insert(run.endColumns.end(), {j, j});
            run.endDirections.insert(run.endDirections.end(), {-1, 1});
            run.endListings.insert(run.endListings.end(), {0, 0});
        }
        run.endListings[endOfColumn[j]]++;
        run.endListings[endOfColumn[j] + 1]++;
    }
    int ends = (int)run.endColumns.size();
    std::vector<LooplessRun> looser(STEP_COUNT, run);
    for (int k = 0; k < STEP_COUNT; k++) {
        stepBackHeldRow(looser[k], STEPS[k]);
        run.looser.push_back(&looser[k]);
    }
    SharedState shared(model.columns, ends, options.fluxVectors);
    long long seedLps = 0;
    std::vector<double> loopFree = loopFreeAtOptimum(run, optimumFlux, optimum, seedLps);
    if (!options.reference) {
        if (!loopFree.empty())
            publishIfHeld(run, shared, loopFree);
        std::vector<double> seed = run.objectiveInLoops ? std::vector<double>()
                                                        : cycleFreeAt(run, optimumFlux, run.rowLower,
                                                                      run.rowUpper, seedLps);
        if (!seed.empty())
            publishIfHeld(run, shared, seed);
    }
    if (options.fluxVectors)
        result.fba = loopFree.empty() ? std::vector<double>(model.columns, NAN) : loopFree;
    endLoopLpThread();
    if (cancelled(options))
        return endedByCancel(options, result);
    int threads = std::min(threadCount(options), std::max(1, ends / 8));
    runOnThreads(threads, shared, settleByLinearProgrammes, run);
    if (shared.outOfMemory)
        throw std::bad_alloc();
    for (int end = 0; end < ends; end++)
        if (shared.state[end] == EndState::NeedsMilp)
            shared.milpEnds.push_back(end);
    // A cancelled run builds no more programmes (each costs a solve from
    // scratch, half a second on Recon3D).
    int open = cancelled(options) ? 0 : (int)shared.milpEnds.size();
    reportSince(options, started, "linear pass done: " + std::to_string(open) +
                                      " ends left for the mixed-integer pass");
    if (open > 0) {
        run.ranged = loopReactionsInRange(run, shared, endOfColumn, threadCount(options));
        if (shared.outOfMemory)
            throw std::bad_alloc();
        for (LooplessRun &stepped : looser)
            stepped.ranged = widenedByTolerance(run.ranged, run.capped, run.net);
        endLoopLpThread();
    }
    if (open > 0)
        runOnThreads(std::min(threadCount(options), open), shared, settleByMilp, run);
    if (shared.outOfMemory)
        throw std::bad_alloc();
    shared.lps += seedLps;
    assemble(run, model, shared, endOfColumn, result);
    if (options.fluxVectors && loopFree.empty() && result.status == STATUS_DONE)
        result.message += "; no loop-free flux vector at the optimum was found: fba is NaN";
    return result;
}

}  // namespace loopless
