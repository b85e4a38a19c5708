// runFva: check, start the workers, report progress from the calling
// thread while they run, and gather their results per list position.
//
// Reactions are handed out dynamically, a small chunk at a time, so a slow
// reaction does not leave the other cores idle. The price is that which
// thread solves which reaction, from which basis, changes from run to run:
// a solved value can differ between runs by the solver's tolerance (about
// 1e-8), while a value settled by inspection is always the exact bound.
#include "fva_engine.h"

#include "sweep_board.h"

#include <sched.h>

#include <chrono>
#include <cmath>
#include <new>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace fvaengine {
namespace {

int threadsFor(const Options &options, size_t tasks)
{
    int wanted = options.threads > 0 ? options.threads : availableCores();
    if ((size_t)wanted > tasks)
        wanted = (int)std::max<size_t>(tasks, 1);
    return wanted;
}

// Bounds reached here since the last trade go out; those reached
// elsewhere settle what they can.
void tradeBounds(SweepBoard &board, const Options &options, std::vector<unsigned char> &sent)
{
    Cooperation::BoundBits found, learned;
    for (size_t j = 0; j < sent.size(); ++j) {
        unsigned char bits = board.boundsReached[j].load(std::memory_order_relaxed);
        if (bits != sent[j]) {
            found.emplace_back((int)j, bits);
            sent[j] = bits;
        }
    }
    options.cooperation.tradeBounds(found, learned);
    if (learned.empty())
        return;
    std::vector<unsigned char> reached(sent.size(), 0);
    for (const auto &entry : learned)
        if (entry.first >= 0 && (size_t)entry.first < reached.size())
            reached[entry.first] |= entry.second & (BOUND_LOWER | BOUND_UPPER);
    settleFromEarlierCalls(board, reached);
}

// The ends a call trades: the tasks of its columns solved for, found by
// column; and which of them went out already.
struct EndsLedger {
    std::vector<int> taskOf;    // per model column: its minimum's task, or -1
    std::vector<char> sent;     // per task
};

EndsLedger openLedger(const SweepBoard &board)
{
    EndsLedger ledger;
    ledger.taskOf.assign(board.model->columns, -1);
    for (size_t t = 0; t < board.columns.size(); ++t)
        ledger.taskOf[board.columns[t]] = (int)t;
    ledger.sent.assign(2 * board.columns.size(), 0);
    return ledger;
}

// Ends done here since the last trade go out (a failed end has no value to
// give); those done elsewhere are taken as done. False: stop, every end is
// known elsewhere.
bool tradeEnds(SweepBoard &board, const Options &options, EndsLedger &ledger)
{
    EndsTrade trade;
    size_t d = board.columns.size();
    for (size_t t = 0; t < 2 * d; ++t) {
        if (board.state[t].load() != TASK_DONE) {
            ++trade.open;
            continue;
        }
        if (!ledger.sent[t] && !board.failed[t])
            trade.found.push_back({board.columns[t % d], t >= d, board.value[t]});
        ledger.sent[t] = 1;
    }
    bool goOn = options.cooperation.tradeEnds(trade);
    for (const SolvedEnd &end : trade.learned) {
        if (end.column < 0 || (size_t)end.column >= ledger.taskOf.size() || ledger.taskOf[end.column] < 0 ||
            std::isnan(end.value))
            continue;
        int task = ledger.taskOf[end.column] + (end.maximum ? (int)d : 0);
        if (settleFromElsewhere(board, task, end.value))
            ledger.sent[task] = 1;
    }
    return goOn;
}

// Wait for the workers, calling progress about every progressSeconds and
// stopping them on a cancel.
bool watchWorkers(SweepBoard &board, const Options &options)
{
    // What the caller gave is known elsewhere already.
    std::vector<unsigned char> sent;
    if (board.recordBounds && options.cooperation.tradeBounds) {
        sent = options.cooperation.boundsReached;
        sent.resize(board.model->columns, 0);
    }
    EndsLedger ledger;
    if (options.cooperation.tradeEnds)
        ledger = openLedger(board);
    bool cancelled = false;
    auto period = std::chrono::duration<double>(options.progressSeconds > 0 ? options.progressSeconds : 0.1);
    std::unique_lock<std::mutex> lock(board.mutex);
    // One call after the workers ended, however soon they end.
    bool ended = false;
    while (!ended) {
        if (board.running > 0)
            board.finished.wait_for(lock, period);
        ended = board.running == 0;
        bool sweeping = board.optimumKnown && board.optimumStatus == SolveStatus::Optimal;
        lock.unlock();
        Progress now;
        now.done = board.done.load();
        now.total = board.endsTotal;
        now.lpsSolved = board.solved.load();
        bool goOn = !options.progress || options.progress(now);
        if (!sent.empty() && sweeping)
            tradeBounds(board, options, sent);
        if (options.cooperation.tradeEnds && sweeping && !tradeEnds(board, options, ledger))
            goOn = false;
        if (options.cancel && options.cancel->load())
            goOn = false;
        if (!goOn && !cancelled && !ended) {
            cancelled = true;
            board.stop = true;
            std::lock_guard<std::mutex> wake(board.mutex);
            board.ready.notify_all();
        }
        lock.lock();
    }
    return cancelled;
}

std::string endText(const Result &result)
{
    char text[200];
    std::snprintf(text, sizeof text, "the %s flux of column %d",
                  result.failedAtMaximum ? "largest" : "smallest", result.failedReaction + 1);
    return text;
}

void describeStatus(Result &result, const SweepBoard &board, bool cancelled)
{
    char text[400];
    long long missing = 0;
    for (double v : result.minimum)
        missing += std::isnan(v);
    for (double v : result.maximum)
        missing += std::isnan(v);
    if (board.optimumStatus != SolveStatus::Optimal) {
        result.status = cancelled && !board.optimumKnown ? STATUS_CANCELLED : STATUS_INITIAL_FAILED;
        if (result.status == STATUS_CANCELLED) {
            result.message = "The analysis was cancelled before the optimum was found.";
        } else if (board.optimumStatus == SolveStatus::Infeasible) {
            result.noOptimum = "infeasible";
            result.message = "The model is infeasible: no flux vector meets its constraints and "
                             "bounds, so no flux range was found.";
        } else if (board.optimumStatus == SolveStatus::Unbounded) {
            result.noOptimum = "unbounded";
            result.message = "The model's objective is unbounded, so no flux range was found.";
        } else {
            result.noOptimum = "failed";
            result.message = "The solver found no optimum of the model (it gave no answer), "
                             "so no flux range was found.";
        }
    } else if (cancelled) {
        result.status = STATUS_CANCELLED;
        std::snprintf(text, sizeof text,
                      "The analysis was cancelled; %lld result(s) have no value (NaN).", missing);
        result.message = text;
    } else if (result.failures > 0) {
        result.status = STATUS_REACTION_FAILED;
        std::snprintf(text, sizeof text,
                      "The solver could not find %s; %d reaction end(s) have no value (NaN), "
                      "every other was found.",
                      endText(result).c_str(), result.failures);
        result.message = text;
    } else {
        result.message = "The analysis ran to its end.";
    }
}

// The task that answers one end of listed column i: a negative ratio
// turns its representative's maximum into its minimum.
size_t taskFor(const SweepBoard &board, int i, bool maximum)
{
    size_t t = (size_t)board.listedTask[i];
    bool flipped = board.listedRatio[i] < 0;
    return maximum != flipped ? board.columns.size() + t : t;
}

// Failed ends counted per listed column; the first named in task order
// (every minimum, then every maximum, in the order of first listing).
void countFailures(Result &result, const SweepBoard &board)
{
    for (int end = 0; end < 2; ++end) {
        for (size_t i = 0; i < board.listed.size(); ++i) {
            if (!board.failed[taskFor(board, (int)i, end == 1)])
                continue;
            if (result.failures++ == 0) {
                result.failedReaction = board.listed[i];
                result.failedAtMaximum = end == 1;
            }
        }
    }
}

// One end of listed column i: its representative's scaled by the ratio,
// kept within the column's own bounds (a product may round past them).
double endValue(const SweepBoard &board, int i, bool maximum)
{
    double v = board.value[taskFor(board, i, maximum)];
    int j = board.listed[i];
    if (board.columns[board.listedTask[i]] == j || std::isnan(v))
        return v;
    v = v * board.listedRatio[i] + 0.0;  // + 0.0: zero times a negative ratio is +0
    const LpModel &model = *board.model;
    return maximum ? std::fmin(v, model.upper[j]) : std::fmax(v, model.lower[j]);
}

// Values and flux vectors per list position from those per listed column.
void gatherResult(Result &result, SweepBoard &board, const Options &options)
{
    size_t k = options.reactions.size(), n = (size_t)board.model->columns;
    result.minimum.resize(k);
    result.maximum.resize(k);
    result.minimumInDoubt.assign(k, 0);
    result.maximumInDoubt.assign(k, 0);
    for (size_t p = 0; p < k; ++p) {
        int i = board.listedAt[p];
        result.minimum[p] = endValue(board, i, false);
        result.maximum[p] = endValue(board, i, true);
        result.minimumInDoubt[p] = board.inDoubtTask[taskFor(board, i, false)];
        result.maximumInDoubt[p] = board.inDoubtTask[taskFor(board, i, true)];
    }
    result.endsCoupled = board.endsTotal - 2 * (long long)board.columns.size();
    countFailures(result, board);
    if (!options.fluxVectors)
        return;
    result.optimumFlux = board.optimumFlux;
    if (result.optimumFlux.empty())
        result.optimumFlux.assign(n, NAN);
    result.optimumBasisRows = board.optimumBasis.rows;
    result.optimumBasisColumns = board.optimumBasis.columns;
    // The workers filled each list position's slots already.
    result.minimumFlux.assign(board.flux.begin(), board.flux.begin() + k * n);
    board.flux.erase(board.flux.begin(), board.flux.begin() + k * n);
    result.maximumFlux.swap(board.flux);
}

}  // namespace

int availableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? (int)hardware : 1;
}

SolverKind fasterSolverFor(const LpModel &model)
{
    // Between yeast-GEM (4,131 reactions, GLPK ahead) and Recon3D (10,600,
    // CLP ahead) no model was measured; the middle decides.
    const int kClpFromColumns = 7000;
    return model.columns >= kClpFromColumns ? SolverKind::Clp : SolverKind::Glpk;
}

double percentOfOptimumTarget(double optimum, double percent, int objectiveSense)
{
    double give = (1 - percent / 100) * std::fabs(optimum);
    return objectiveSense == 1 ? optimum + give : optimum - give;
}

KnownOptimum knownOptimumOf(const Result &solved, SolverKind solver)
{
    KnownOptimum known;
    known.objective = solved.objective;
    known.certified = solved.optimumCertified;
    known.flux = solved.optimumFlux;
    known.solver = solver;
    known.basisRows = solved.optimumBasisRows;
    known.basisColumns = solved.optimumBasisColumns;
    return known;
}

Result runFva(const LpModel &model, const Options &options)
{
    return runFvaWithSolvers(model, options, createSolver);
}

Result runFvaWithSolvers(const LpModel &model, const Options &options, SolverFactory makeSolver)
{
    std::string refused = checkInputs(model, options);
    if (!refused.empty())
        throw std::invalid_argument(refused);

    SweepBoard board;
    board.makeSolver = makeSolver;
    prepareBoard(board, model, options);
    int threads = threadsFor(options, board.value.size());
    board.threads = (size_t)threads;

    // Start the workers; should the system give fewer threads, go on with
    // those it gave.
    std::vector<std::thread> workers;
    board.running = threads;
    for (int w = 0; w < threads; ++w) {
        try {
            workers.emplace_back(runWorker, std::ref(board), std::cref(options), w);
        } catch (const std::system_error &) {
            std::lock_guard<std::mutex> lock(board.mutex);
            board.running -= threads - w;
            break;
        }
    }
    if (workers.empty())
        throw std::runtime_error("no worker thread could be started (the process is short of memory "
                                 "or of threads)");
    bool cancelled = watchWorkers(board, options);
    for (std::thread &worker : workers)
        worker.join();
    // A cancel that the workers saw before the calling thread did.
    if (options.cancel && options.cancel->load() && board.done < board.endsTotal)
        cancelled = true;
    // Out of memory on any thread is the caller's out of memory.
    if (board.workerOutOfMemory)
        throw std::bad_alloc();
    if (!board.workerError.empty())
        throw std::runtime_error(board.workerError);

    Result result;
    result.threadsUsed = (int)workers.size();
    result.objective = board.optimumStatus == SolveStatus::Optimal ? board.optimum : NAN;
    result.heldTarget = board.heldTarget;
    result.optimumCertified = board.optimumStatus == SolveStatus::Optimal && board.optimumCertified;
    result.lpsSolved = board.solved.load();
    result.endsSettled = board.settled.load();
    result.solvesInDoubt = board.inDoubt.load();
    result.endsRescued = board.rescued.load();
    result.endsSolvedOnGlpk = board.onGlpk.load();
    if (board.recordBounds)
        result.boundsReached.assign(board.boundsReached.get(), board.boundsReached.get() + model.columns);
    gatherResult(result, board, options);
    describeStatus(result, board, cancelled);
    return result;
}

}  // namespace fvaengine
