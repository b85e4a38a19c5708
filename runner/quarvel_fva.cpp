// quarvel-fva: flux variability analysis of model files from the command
// line, on one machine or over MPI. See usageText() or --help.
#include "analysis_run.h"
#include "command_line.h"
#include "coordinator.h"
#include "fva_engine.h"
#include "model_files.h"
#include "result_files.h"
#include "mpi_link.h"
#include "run_settings.h"
#include "stop_signal.h"
#include "worker_rank.h"

#include <cstdio>
#include <stdexcept>
#include <thread>

using namespace quarvel;

// Threads per process when --threads is not given: the cores this process
// may use, shared with the other ranks on the node unless the launcher
// has already bound each rank to its own cores.
static int defaultThreads()
{
    int cores = fvaengine::availableCores();
    unsigned online = std::thread::hardware_concurrency();
    int ranksHere = processesOnThisNode();
    if (online > 0 && cores >= (int)online && ranksHere > 1)
        return std::max(1, cores / ranksHere);
    return std::max(1, cores);
}

// mpirun binds each rank to one core when it starts two ranks or fewer:
// threads beyond the cores a rank may use only take turns on them.
static void warnAboutBinding(int threads)
{
    int cores = fvaengine::availableCores();
    if (threads <= cores)
        return;
    std::fprintf(stderr,
                 "quarvel-fva: rank %d: --threads %d, but this process may run on %d core(s) only; "
                 "under mpirun give each rank its cores (--map-by slot:PE=%d, or --bind-to none)\n",
                 processRank(), threads, cores, threads);
}

static int refuse(const std::string &message)
{
    if (processRank() == 0)
        std::fprintf(stderr, "quarvel-fva: %s\n", message.c_str());
    return 2;
}

// Each rank reads the command line itself, an @FILE of reaction ids too,
// which another node may not see (or only rank 0 may, as stdin). The run
// goes on only where every rank could read it: else each rank that could
// not says why, unless rank 0 has said it for all.
static bool everyRankTookCommandLine(const std::string &refusal)
{
    int first = firstRankRefusing(!refusal.empty());
    if (first < 0)
        return true;
    if (processRank() == 0 && first == 0)
        std::fprintf(stderr, "quarvel-fva: %s\n", refusal.c_str());
    if (first > 0 && !refusal.empty())
        std::fprintf(stderr, "quarvel-fva: rank %d (on %s): %s\n", processRank(), nodeName().c_str(),
                     refusal.c_str());
    if (processRank() == 0 && first > 0)
        std::fprintf(stderr, "quarvel-fva: rank %d could not take the command line that rank 0 took "
                             "(it says why); nothing was run.\n", first);
    return false;
}

static int run(RunOptions &options)
{
    std::string clash = modelListProblem(options.modelFiles);
    if (!clash.empty())
        return refuse(clash);
    std::string overwrite =
        resultOverwritesModelProblem(options.modelFiles, options.outDir, options.format, options.writeMat);
    if (!overwrite.empty())
        return refuse(overwrite);
#ifndef QUARVEL_WITH_LOOPLESS
    if (options.loopless)
        return refuse("--loopless: this quarvel-fva is built without loopless FVA.");
#endif
    if (options.loopless && options.exact)
        return refuse("--exact and --loopless do not go together: loopless FVA does not certify "
                      "its solves.");
    if (options.loopless && options.heldObjective)
        return refuse("--held-objective and --loopless do not go together: loopless FVA holds "
                      "the loopless optimum itself.");
    if (options.threads == 0)
        options.threads = defaultThreads();
    warnAboutBinding(options.threads);
    watchStopSignals();
    if (isAnalysisRun(options)) {
        std::string problem = analysisRunProblem(options, processCount());
        if (!problem.empty())
            return refuse(problem);
        return processRank() == 0 ? runAnalysisModels(options) : 0;
    }
    if (processRank() != 0)
        return runWorkerRank(options);
    return runCoordinator(options, processCount() - 1);
}

int main(int argc, char **argv)
{
    try {
        startMessaging(&argc, &argv);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "quarvel-fva: %s\n", failure.what());
        return 2;
    }
    RunOptions options;
    CommandAction action = CommandAction::Run;
    std::string refusal;
    try {
        action = readCommandLine(std::vector<std::string>(argv + 1, argv + argc), options);
    } catch (const std::invalid_argument &bad) {
        refusal = bad.what();
    }
    int status = 0;
    if (!everyRankTookCommandLine(refusal)) {
        status = 2;
    } else if (action == CommandAction::Help) {
        if (processRank() == 0)
            std::fputs(usageText().c_str(), stdout);
    } else if (action == CommandAction::Version) {
        if (processRank() == 0)
            std::printf("quarvel-fva %s (toolkit %s, %s)\n", QUARVEL_FVA_VERSION, QUARVEL_TOOLKIT_VERSION,
                        messagingBuilt() ? "with MPI" : "without MPI");
    } else {
        try {
            status = run(options);
        } catch (const std::invalid_argument &bad) {
            status = refuse(bad.what());
        }
    }
    stopMessaging();
    return status;
}
