// Where a threaded sweep spends its wall-clock time, phase by phase, as
// shares of one run: the board's preparation on the calling thread, the
// workers' loading of their LPs, the optimum's solve and certification
// (which the other workers wait for), the sweep with every worker busy,
// its tail (from the first worker out of work to the last), and the
// gathering of the result. Each solver the engine makes is wrapped to note
// when its loads and solves start and end on which thread; shares within
// one run hold when the machine is loaded by other work, where absolute
// seconds do not.
//
//   engine_phases THREADS PERCENT glpk|clp CHUNK MODEL.mat [ROUNDS]
//
// THREADS may list several counts (1,15): each round runs each count in
// turn, so that the counts share the machine's state. CHUNK 0 is the
// engine's own choice of ends per hand-out.
#include "chunk_solver.h"
#include "fva_engine.h"
#include "lp_solver.h"
#include "model_files.h"
#include "sweep_board.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace fvaengine;
using Clock = std::chrono::steady_clock;

namespace
{

// What one thread's solvers did, in seconds from the call's start.
struct ThreadLog {
    double firstLoadStart = INFINITY, firstLoadEnd = INFINITY;
    double coldStart = INFINITY, coldEnd = INFINITY;  // the optimum's solve
    double held = INFINITY;                           // its first held row added
    double firstWarm = INFINITY, lastEnd = 0;         // the sweep's solves, after it
    double loading = 0, warm = 0, certifying = 0;     // summed
    double warmCpu = 0;                               // the thread's CPU time in them
    double cpuAtLastEnd = 0;                          // its whole CPU time then
    // The GLPK copies a CLP sweep loads to solve ends again: their loads,
    // and their warm solves, which the sums above include.
    int glpkLoads = 0;
    double glpkLoading = 0, glpkWarm = 0;
    long long glpkSolves = 0;
    std::vector<std::pair<double, double>> solves;  // each warm solve's start and CPU s
    long long warmSolves = 0;
};

Clock::time_point callStart;
std::mutex logsMutex;
std::vector<std::unique_ptr<ThreadLog>> logs;
thread_local ThreadLog *threadLog = nullptr;
// What the runs tell beyond their table rows, printed after the table.
std::string notes;

void note(const char *format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    notes += text;
}

double threadCpu()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

double now()
{
    return std::chrono::duration<double>(Clock::now() - callStart).count();
}

ThreadLog &logOfThisThread()
{
    if (!threadLog) {
        std::lock_guard<std::mutex> lock(logsMutex);
        logs.emplace_back(new ThreadLog());
        threadLog = logs.back().get();
    }
    return *threadLog;
}

// Passes every call on, noting the time of the loads and solves.
class TimedSolver : public LpSolver
{
public:
    TimedSolver(std::unique_ptr<LpSolver> inner, bool glpk) : inner_(std::move(inner)), glpk_(glpk) {}

    std::string load(const LpModel &model) override
    {
        ThreadLog &log = logOfThisThread();
        double start = now();
        std::string refused = inner_->load(model);
        double end = now();
        log.firstLoadStart = std::min(log.firstLoadStart, start);
        log.firstLoadEnd = std::min(log.firstLoadEnd, end);
        log.loading += end - start;
        if (glpk_) {
            log.glpkLoads++;
            log.glpkLoading += end - start;
        }
        return refused;
    }
    SolveStatus solveCold() override
    {
        ThreadLog &log = logOfThisThread();
        double start = now();
        SolveStatus status = inner_->solveCold();
        log.coldStart = std::min(log.coldStart, start);
        log.coldEnd = now();
        return status;
    }
    SolveStatus solveWarm() override
    {
        ThreadLog &log = logOfThisThread();
        if (!std::isfinite(log.held))
            return inner_->solveWarm();  // the optimum's, on GLPK from CLP's basis
        double start = now(), cpu = threadCpu();
        SolveStatus status = inner_->solveWarm();
        double end = now();
        log.cpuAtLastEnd = threadCpu();
        log.solves.emplace_back(start, log.cpuAtLastEnd - cpu);
        log.warmCpu += log.cpuAtLastEnd - cpu;
        log.warm += end - start;
        log.warmSolves++;
        if (glpk_) {
            log.glpkWarm += end - start;
            log.glpkSolves++;
        }
        log.firstWarm = std::min(log.firstWarm, start);
        log.lastEnd = end;
        return status;
    }
    bool certifiedObjective(double &value, bool end) override
    {
        ThreadLog &log = logOfThisThread();
        double start = now();
        bool certified = inner_->certifiedObjective(value, end);
        log.certifying += now() - start;
        return certified;
    }
    double objectiveValue() const override { return inner_->objectiveValue(); }
    void readPrimal(double *x) const override { inner_->readPrimal(x); }
    bool solutionVerified() const override { return inner_->solutionVerified(); }
    void setVerification(bool on) override { inner_->setVerification(on); }
    int columns() const override { return inner_->columns(); }
    void setObjectiveCoefficient(int column, double value) override { inner_->setObjectiveCoefficient(column, value); }
    void setObjectiveSense(int sense) override { inner_->setObjectiveSense(sense); }
    void setColumnBounds(int column, double lower, double upper) override
    {
        inner_->setColumnBounds(column, lower, upper);
    }
    int addRow(const std::vector<int> &columns, const std::vector<double> &values, double lower, double upper) override
    {
        ThreadLog &log = logOfThisThread();
        log.held = std::min(log.held, now());
        return inner_->addRow(columns, values, lower, upper);
    }
    void setRowBounds(int row, double lower, double upper) override { inner_->setRowBounds(row, lower, upper); }
    Basis readBasis() const override { return inner_->readBasis(); }
    void writeBasis(const Basis &basis) override { inner_->writeBasis(basis); }
    void setRestartBasis(const Basis &basis) override { inner_->setRestartBasis(basis); }

private:
    std::unique_ptr<LpSolver> inner_;
    bool glpk_;
};

std::unique_ptr<LpSolver> timedSolver(SolverKind kind)
{
    return std::unique_ptr<LpSolver>(new TimedSolver(createSolver(kind), kind == SolverKind::Glpk));
}

struct Phases {
    double wall = 0, prepare = 0, load = 0, optimum = 0, certify = 0, wait = 0, busy = 0, tail = 0, gather = 0,
           efficiency = 0, cpuPerSolve = 0, cpuShare = 0, warmCpuShare = 0, glpkLoading = 0, glpkWarm = 0;
    long long lps = 0, glpkSolves = 0;
    int glpkLoads = 0;
    int threads = 0;
};

// The phases of one run, from the logs its threads left.
Phases phasesOf(double wall, long long lps)
{
    Phases p;
    p.wall = wall;
    p.lps = lps;
    ThreadLog *first = nullptr;  // the thread that solved the optimum
    for (auto &log : logs)
        if (std::isfinite(log->coldStart))
            first = log.get();
    double earliestLoad = INFINITY, lastLoad = 0, sweepStart = INFINITY, firstOut = INFINITY, lastOut = 0;
    double solving = 0, cpu = 0;
    long long solves = 0;
    int workers = 0;
    for (auto &log : logs) {
        if (log->warmSolves == 0 && log.get() != first)
            continue;  // a thread that never swept (none, as a rule)
        ++workers;
        earliestLoad = std::min(earliestLoad, log->firstLoadStart);
        lastLoad = std::max(lastLoad, log->firstLoadEnd);
        sweepStart = std::min(sweepStart, log->firstWarm);
        firstOut = std::min(firstOut, log->lastEnd);
        lastOut = std::max(lastOut, log->lastEnd);
        solving += log->warm + log->certifying;
        cpu += log->warmCpu;
        solves += log->warmSolves;
    }
    for (auto &log : logs) {
        p.glpkLoads += log->glpkLoads;
        p.glpkLoading += log->glpkLoading / (workers * wall);
        p.glpkWarm += log->glpkWarm / (workers * wall);
        p.glpkSolves += log->glpkSolves;
        p.cpuShare += log->cpuAtLastEnd / (workers * wall);
        p.warmCpuShare += log->warmCpu / (workers * wall);
    }
    p.threads = workers;
    p.cpuPerSolve = solves > 0 ? cpu / solves : 0;
    p.prepare = earliestLoad;
    p.load = lastLoad - earliestLoad;
    if (first) {
        p.optimum = first->coldEnd - first->coldStart;
        // From CLP's optimum to the held row: on GLPK the optimum solved
        // again there from CLP's basis; its certification.
        p.certify = first->held - first->coldEnd;
    }
    p.wait = sweepStart - lastLoad;
    p.busy = firstOut - sweepStart;
    p.tail = lastOut - firstOut;
    p.gather = wall - lastOut;
    p.efficiency = solving / (workers * wall);
    return p;
}

// The optimum's thread in ms: its loads (its own LP, the CLP copy that
// solves a GLPK sweep's optimum, the GLPK copy that certifies a CLP
// sweep's), CLP's optimum, the way to the held row and the certification
// on it, and the rest up to its first warm solve (the hand-out order, the
// first settling).
void printOptimumThread()
{
    for (auto &log : logs) {
        if (!std::isfinite(log->coldStart))
            continue;
        note(
            "optimum's thread, ms: loads %.1f, of which GLPK's %.1f; CLP's optimum %.1f; from it to the held row "
            "%.1f, of which certification %.1f; from there to its first warm solve %.1f\n",
            1e3 * log->loading, 1e3 * log->glpkLoading, 1e3 * (log->coldEnd - log->coldStart),
            1e3 * (log->held - log->coldEnd), 1e3 * log->certifying, 1e3 * (log->firstWarm - log->held));
    }
}

// The warm solves by start: the mean CPU of each thread's first, of all,
// of the last 1 % and 5 % started, and where the ten costliest started
// (share of the wall-clock time).
void printSolveCosts(double wall)
{
    std::vector<std::pair<double, double>> all;
    double firstSolves = 0;
    int threads = 0;
    for (auto &log : logs) {
        all.insert(all.end(), log->solves.begin(), log->solves.end());
        if (!log->solves.empty()) {
            firstSolves += log->solves.front().second;
            ++threads;
        }
    }
    if (all.empty())
        return;
    note("CPU ms of each thread's first warm solve, mean: %.2f\n", 1e3 * firstSolves / threads);
    std::sort(all.begin(), all.end());
    auto meanFrom = [&](size_t from) {
        double sum = 0;
        for (size_t i = from; i < all.size(); ++i)
            sum += all[i].second;
        return 1e3 * sum / (all.size() - from);
    };
    note("CPU ms per warm solve: all %.2f, last 5 %% %.2f, last 1 %% %.2f; costliest (ms at %% of wall):", meanFrom(0),
         meanFrom(all.size() * 95 / 100), meanFrom(all.size() * 99 / 100));
    std::vector<std::pair<double, double>> byCost = all;
    std::sort(byCost.begin(), byCost.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    for (size_t i = 0; i < 10 && i < byCost.size(); ++i)
        note(" %.0f at %.0f", 1e3 * byCost[i].second, 100 * byCost[i].first / wall);
    note("\n");
}

Phases timedRun(const LpModel &model, const Options &options)
{
    logs.clear();
    callStart = Clock::now();
    Result r = runFvaWithSolvers(model, options, timedSolver);
    double wall = now();
    note("%d threads: ", options.threads);
    if (r.status != STATUS_DONE)
        note("status %d: %s\n", r.status, r.message.c_str());
    printOptimumThread();
    printSolveCosts(wall);
    return phasesOf(wall, r.lpsSolved);
}

void printRow(const char *label, const Phases &p)
{
    auto share = [&](double s) { return 100 * s / p.wall; };
    std::printf(
        "| %s | %d | %.3f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.0f | %lld | %.2f | "
        "%d, %.1f | %lld, %.1f | %.0f | %.0f |\n",
        label, p.threads, p.wall, share(p.prepare), share(p.load), share(p.optimum), share(p.certify), share(p.wait),
        share(p.busy), share(p.tail), share(p.gather), 100 * p.efficiency, p.lps, 1e3 * p.cpuPerSolve, p.glpkLoads,
        100 * p.glpkLoading, p.glpkSolves, 100 * p.glpkWarm, 100 * p.cpuShare, 100 * p.warmCpuShare);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 6) {
        std::fprintf(stderr, "usage: engine_phases THREADS PERCENT glpk|clp CHUNK MODEL.mat [ROUNDS]\n");
        return 2;
    }
    Options options;
    std::vector<int> threadCounts;
    for (const char *c = argv[1]; *c; c += std::strcspn(c, ",") + (c[std::strcspn(c, ",")] != 0))
        threadCounts.push_back(std::atoi(c));
    options.threads = threadCounts.front();
    options.percent = std::atof(argv[2]);
    options.solver = std::strcmp(argv[3], "clp") == 0 ? SolverKind::Clp : SolverKind::Glpk;
    options.chunkSize = std::atoi(argv[4]);
    int rounds = argc > 6 ? std::atoi(argv[6]) : 3;
    LpModel model = quarvel::readModelFile(argv[5]);
    for (int j = 0; j < model.columns; ++j)
        options.reactions.push_back(j);

    // The board's preparation alone (coupled columns, the reduced LP), as
    // the calling thread does it before any worker starts.
    auto start = Clock::now();
    {
        SweepBoard board;
        prepareBoard(board, model, options);
    }
    double prepare = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("%s, %s, %.0f %%, threads %s, chunk %d; load averages at the start: ", argv[5], argv[3],
                options.percent, argv[1], options.chunkSize);
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        char text[64] = "";
        if (std::fgets(text, sizeof text, f))
            std::printf("%.*s", (int)std::strcspn(text, "\n"), text);
        std::fclose(f);
    }
    std::printf("\nBoard's preparation alone: %.3f s\n\n", prepare);
    std::printf(
        "Shares of the wall-clock time, %%: before the first load (prepare), the last load's end "
        "past the first's start (load), CLP's solve of the optimum (optimum), from it to the held row "
        "(certify: on a GLPK sweep the optimum solved again there, warm; the certification), the last load to the sweep's start (wait), every worker sweeping (busy), the "
        "first worker out of work to the last (tail), after (gather); solving: the workers' summed "
        "solve time over threads x wall; CPU ms per warm solve: the threads' own CPU time in warm solves over their "
        "number (unlike wall time, not stretched by other work on the machine); GLPK loads and solves: how many, and "
        "their share of threads x wall (on a CLP sweep, the copies that certify the optimum and solve ends again); CPU "
        "%%: the workers' CPU time up to their last solve, and that in warm solves, over threads x wall.\n\n");
    std::printf(
        "| round | threads | wall s | prepare | load | optimum | certify | wait | busy | tail | gather | "
        "solving %% | LPs | CPU ms per warm solve | GLPK loads, %% | GLPK solves, %% | CPU %% | CPU in warm solves %% "
        "|\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int round = 1; round <= rounds; ++round) {
        char label[16];
        std::snprintf(label, sizeof label, "%d", round);
        for (int threads : threadCounts) {
            options.threads = threads;
            printRow(label, timedRun(model, options));
            std::fflush(stdout);
        }
    }
    std::printf("\nPer run, in the order of the rows:\n\n%s", notes.c_str());
    return 0;
}
