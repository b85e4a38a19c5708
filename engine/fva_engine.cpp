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
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace fvaengine {
namespace {

int threadsFor(const Options &options, size_t tasks)
{
    int wanted = options.threads > 0 ? options.threads : availableCores();
    if ((size_t)wanted > tasks)
        wanted = (int)std::max<size_t>(tasks, 1);
    return wanted;
}

// Wait for the workers, calling progress about every progressSeconds and
// stopping them on a cancel.
bool watchWorkers(SweepBoard &board, const Options &options)
{
    bool cancelled = false;
    auto period = std::chrono::duration<double>(options.progressSeconds > 0 ? options.progressSeconds : 0.1);
    std::unique_lock<std::mutex> lock(board.mutex);
    while (board.running > 0) {
        board.finished.wait_for(lock, period);
        lock.unlock();
        Progress now;
        now.done = board.done.load();
        now.total = (long long)board.value.size();
        now.lpsSolved = board.solved.load();
        bool goOn = !options.progress || options.progress(now);
        if (options.cancel && options.cancel->load())
            goOn = false;
        if (!goOn && !cancelled) {
            cancelled = true;
            board.stop = true;
            std::lock_guard<std::mutex> wake(board.mutex);
            board.ready.notify_all();
        }
        lock.lock();
    }
    return cancelled;
}

std::string endText(const SweepBoard &board, int task)
{
    size_t d = board.columns.size();
    bool minimum = (size_t)task < d;
    char text[200];
    std::snprintf(text, sizeof text, "the %s flux of column %d", minimum ? "smallest" : "largest",
                  board.columns[minimum ? task : task - d] + 1);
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
        result.message = result.status == STATUS_CANCELLED
                             ? "The analysis was cancelled before the optimum was found."
                             : "The model itself has no optimum (it is infeasible or unbounded), "
                               "so no flux range was found.";
    } else if (cancelled) {
        result.status = STATUS_CANCELLED;
        std::snprintf(text, sizeof text,
                      "The analysis was cancelled; %lld result(s) have no value (NaN).", missing);
        result.message = text;
    } else if (board.failures > 0) {
        result.status = STATUS_REACTION_FAILED;
        std::snprintf(text, sizeof text,
                      "The solver could not find %s; %d reaction end(s) have no value (NaN), "
                      "every other was found.",
                      endText(board, board.firstFailure).c_str(), board.failures);
        result.message = text;
    } else {
        result.message = "The analysis ran to its end.";
    }
    if (board.failures > 0) {
        size_t d = board.columns.size();
        result.failedAtMaximum = (size_t)board.firstFailure >= d;
        result.failedReaction = board.columns[board.firstFailure % d];
    }
}

// Values and flux vectors per list position from those per distinct column.
void gatherResult(Result &result, SweepBoard &board, const Options &options)
{
    size_t k = options.reactions.size(), d = board.columns.size();
    size_t n = (size_t)board.model->columns;
    std::unordered_map<int, size_t> where;
    for (size_t t = 0; t < d; ++t)
        where[board.columns[t]] = t;
    result.minimum.resize(k);
    result.maximum.resize(k);
    for (size_t p = 0; p < k; ++p) {
        size_t t = where[options.reactions[p]];
        result.minimum[p] = board.value[t];
        result.maximum[p] = board.value[d + t];
    }
    if (!options.fluxVectors)
        return;
    result.optimumFlux = board.optimumFlux;
    if (result.optimumFlux.empty())
        result.optimumFlux.assign(n, NAN);
    result.optimumBasisRows = board.optimumBasis.rows;
    result.optimumBasisColumns = board.optimumBasis.columns;
    if (k == d) {
        // No repeats: the columns are the list's own order.
        result.minimumFlux.assign(board.flux.begin(), board.flux.begin() + d * n);
        board.flux.erase(board.flux.begin(), board.flux.begin() + d * n);
        result.maximumFlux.swap(board.flux);
        return;
    }
    result.minimumFlux.resize(k * n);
    result.maximumFlux.resize(k * n);
    for (size_t p = 0; p < k; ++p) {
        size_t t = where[options.reactions[p]];
        std::copy(board.flux.begin() + t * n, board.flux.begin() + (t + 1) * n,
                  result.minimumFlux.begin() + p * n);
        std::copy(board.flux.begin() + (d + t) * n, board.flux.begin() + (d + t + 1) * n,
                  result.maximumFlux.begin() + p * n);
    }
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

double frontDoorTarget(double optimum, double percent, int objectiveSense)
{
    double give = (1 - percent / 100) * std::fabs(optimum);
    return objectiveSense == 1 ? optimum + give : optimum - give;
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
        throw std::runtime_error("no worker thread could be started");
    bool cancelled = watchWorkers(board, options);
    for (std::thread &worker : workers)
        worker.join();
    // A cancel that the workers saw before the calling thread did.
    if (options.cancel && options.cancel->load() && board.done < (long long)board.value.size())
        cancelled = true;
    if (!board.workerError.empty())
        throw std::runtime_error(board.workerError);

    Result result;
    result.threadsUsed = (int)workers.size();
    result.objective = board.optimumStatus == SolveStatus::Optimal ? board.optimum : NAN;
    result.heldTarget = board.heldTarget;
    result.lpsSolved = board.solved.load();
    result.endsSettled = board.settled.load();
    gatherResult(result, board, options);
    result.failures = board.failures;
    describeStatus(result, board, cancelled);
    return result;
}

}  // namespace fvaengine
