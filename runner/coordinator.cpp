#include "coordinator.h"

#include "atomic_file.h"
#include "checkpoint.h"
#include "chunk_solver.h"
#include "model_files.h"
#include "model_result.h"
#include "mpi_link.h"
#include "result_mat.h"
#include "result_table.h"
#include "run_lock.h"
#include "stop_signal.h"
#include "wire_format.h"
#include "work_plan.h"
#include "worker_rank.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace quarvel {

namespace {

using Clock = std::chrono::steady_clock;

// Rank 0's own worker: a thread that solves one chunk at a time.
struct LocalWorker {
    std::mutex lock;
    std::condition_variable wake;
    bool haveWork = false;
    bool haveResult = false;
    bool stop = false;
    Assignment work;
    ChunkResult result;
    std::thread thread;
};

struct Slot {
    int rank = 0;          // 0: the local worker thread
    bool busy = false;
    bool waiting = false;  // has asked for work and got none yet
    Assignment work;
    int lastModel = -1;    // the model it has read
};

struct ModelOutput {
    std::string name;      // NAME of DIR/NAME.tsv; "" for a file of no known kind
    std::string key;
    std::string table, mat;
};

struct Run {
    const RunOptions &options;
    WorkPlan plan;
    std::vector<ModelOutput> outputs;
    std::vector<Slot> slots;
    LocalWorker local;
    int written = 0, failed = 0, troubled = 0, already = 0;
    Clock::time_point started = Clock::now(), lastProgress = Clock::now();

    explicit Run(const RunOptions &o) : options(o) {}
};

void say(const Run &run, const std::string &line)
{
    if (!run.options.quiet)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void complain(const std::string &line)
{
    std::fprintf(stderr, "quarvel-fva: %s\n", line.c_str());
    std::fflush(stderr);
}

void localWorkerLoop(const RunOptions &options, LocalWorker &worker)
{
    LoadedModel loaded;
    std::unique_lock<std::mutex> hold(worker.lock);
    for (;;) {
        worker.wake.wait(hold, [&] { return worker.haveWork || worker.stop; });
        if (worker.stop)
            return;
        Assignment work = worker.work;
        hold.unlock();
        ChunkResult result = solveChunk(options, work, loaded, &stopRequested());
        hold.lock();
        worker.result = std::move(result);
        worker.haveWork = false;
        worker.haveResult = true;
    }
}

void failModel(Run &run, int model, const std::string &message)
{
    complain(message);
    markModelFailed(run.plan, model);
    ++run.failed;
}

// Puts a finished model's chunks together and writes its files.
void writeModel(Run &run, int model)
{
    const ModelOutput &out = run.outputs[model];
    const std::string &path = run.options.modelFiles[model];
    try {
        int chunks = (int)run.plan.models[model].state.size();
        ModelResult result = assembleResult(loadChunks(run.options.outDir, out.name, chunks), run.options);
        writeFileAtomically(out.table, resultTableText(result, run.options.format == "csv"), Flush::ToDisk);
        if (run.options.writeMat)
            writeResultMat(out.mat, result);
        finishCheckpoint(run.options.outDir, out.name, out.key);
        markModelFinished(run.plan, model);
        ++run.written;
        say(run, "wrote " + out.table + " (" + std::to_string(result.ids.size()) + " reactions, from " + path + ")");
        if (result.status != 0) {
            std::string which = result.failedReaction.empty()
                                    ? ""
                                    : " (the first reaction without a value: " + result.failedReaction + ")";
            complain(path + ": " + result.message + which);
            ++run.troubled;
        }
    } catch (const std::exception &failure) {
        failModel(run, model, path + ": its results cannot be written: " + failure.what());
    }
}

// Names, keys and checkpoints of every model; what is done is not redone.
void prepareModels(Run &run)
{
    const RunOptions &options = run.options;
    std::filesystem::create_directories(options.outDir);
    for (size_t i = 0; i < options.modelFiles.size(); ++i) {
        const std::string &path = options.modelFiles[i];
        ModelOutput out;
        out.name = resultName(path);
        if (out.name.empty()) {
            run.outputs.push_back(out);
            failModel(run, (int)i, path + ": not a model file this program reads (NAME.xml, NAME.xml.gz or NAME.mat).");
            continue;
        }
        std::filesystem::path dir(options.outDir);
        out.key = checkpointKey(options, path);
        out.table = (dir / (out.name + "." + options.format)).string();
        out.mat = (dir / (out.name + ".mat")).string();
        run.outputs.push_back(out);
        std::vector<std::string> files = {out.table};
        if (options.writeMat)
            files.push_back(out.mat);
        ModelCheckpoint saved = openCheckpoint(options.outDir, out.name, out.key, files);
        if (saved.finished) {
            markModelFinished(run.plan, (int)i);
            ++run.already;
            say(run, "kept " + out.table + " (finished by an earlier run of this command)");
            continue;
        }
        planFromCheckpoint(run.plan, (int)i, saved.total, saved.size, saved.chunksDone);
        if (modelChunksDone(run.plan.models[i]))
            writeModel(run, (int)i);
    }
}

void takeResult(Run &run, Slot &slot, const ChunkResult &result)
{
    slot.busy = false;
    slot.waiting = true;
    if (result.model < 0 || result.model >= (int)run.plan.models.size())
        return;
    ModelPlan &model = run.plan.models[result.model];
    if (model.failed || model.finished)
        return;
    if (result.modelFailed) {
        failModel(run, result.model, result.message);
        discardCheckpoint(run.options.outDir, run.outputs[result.model].name);
        return;
    }
    const std::string &name = run.outputs[result.model].name;
    bool keep = result.chunk != PROBE && !result.cancelled && result.chunk >= 0 &&
                result.chunk < (int)model.state.size() && model.state[result.chunk] != ChunkState::Done;
    try {
        if (keep)
            saveChunk(run.options.outDir, name, result);
        Recorded recorded = recordResult(run.plan, result);
        if (recorded == Recorded::Planned)
            savePlan(run.options.outDir, name, model.total, model.size);
        if (recorded == Recorded::Completed)
            writeModel(run, result.model);
    } catch (const std::exception &failure) {
        failModel(run, result.model, run.options.modelFiles[result.model] +
                                         ": its checkpoint cannot be written: " + failure.what());
    }
}

void giveWork(Run &run, Slot &slot)
{
    Assignment next;
    if (!nextAssignment(run.plan, slot.lastModel, next))
        return;
    slot.busy = true;
    slot.waiting = false;
    slot.work = next;
    slot.lastModel = next.model;
    if (slot.rank == 0) {
        std::lock_guard<std::mutex> hold(run.local.lock);
        run.local.work = next;
        run.local.haveWork = true;
        run.local.wake.notify_one();
        return;
    }
    sendMessage(slot.rank, TAG_ASSIGN, encodeAssignment(next));
}

// Takes in what has arrived; true when anything had.
bool collectResults(Run &run)
{
    bool any = false;
    {
        std::unique_lock<std::mutex> hold(run.local.lock);
        if (run.local.haveResult) {
            ChunkResult result = std::move(run.local.result);
            run.local.haveResult = false;
            hold.unlock();
            takeResult(run, run.slots[0], result);
            any = true;
        }
    }
    int from = 0, tag = 0;
    std::string bytes;
    while (run.slots.size() > 1 && takeMessage(-1, from, tag, bytes)) {
        any = true;
        if (from < 1 || from >= (int)run.slots.size())
            continue;
        Slot &slot = run.slots[from];
        if (tag == TAG_REQUEST) {
            slot.waiting = true;
            continue;
        }
        try {
            takeResult(run, slot, decodeResult(bytes));
        } catch (const std::exception &failure) {
            complain("rank " + std::to_string(from) + " sent a result that cannot be read: " + failure.what());
            returnAssignment(run.plan, slot.work);
            slot.busy = false;
            slot.waiting = true;
        }
    }
    return any;
}

bool anyBusy(const Run &run)
{
    for (const Slot &slot : run.slots)
        if (slot.busy)
            return true;
    return false;
}

std::string elapsedText(const Run &run)
{
    double seconds = std::chrono::duration<double>(Clock::now() - run.started).count();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

void showProgress(Run &run)
{
    if (run.options.quiet || Clock::now() - run.lastProgress < std::chrono::seconds(10))
        return;
    run.lastProgress = Clock::now();
    long long done = 0, known = 0;
    planProgress(run.plan, done, known);
    std::fprintf(stderr, "quarvel-fva: %lld of %lld known chunks done, %d of %zu models written, %s\n",
                 done, known, run.written + run.already, run.outputs.size(), elapsedText(run).c_str());
}

// A stop signal: what was in flight is lost, the checkpoint is whole.
[[noreturn]] void stopNow(Run &run)
{
    int signal = stopSignal();
    std::string flight;
    for (const Slot &slot : run.slots)
        if (slot.busy)
            flight += (flight.empty() ? "" : ", ") + std::string("rank ") + std::to_string(slot.rank) + " " +
                      run.outputs[slot.work.model].name +
                      (slot.work.chunk == PROBE ? std::string(" (reading it)")
                                                : " chunk " + std::to_string(slot.work.chunk));
    long long done = 0, known = 0;
    planProgress(run.plan, done, known);
    std::string why = signal == SIGTERM && run.slots.size() > 1
                          ? " (under mpirun this is how the job ends when a rank has died: "
                            "mpirun's message names it)"
                          : "";
    complain(std::string("stopped by ") + strsignal(signal) + why + " after " + elapsedText(run) + ".");
    complain("lost in flight: " + (flight.empty() ? std::string("nothing") : flight) + ".");
    complain("the checkpoint in " + run.options.outDir + "/.quarvel-fva is whole: " + std::to_string(done) +
             " chunks and " + std::to_string(run.written + run.already) +
             " model(s) finished; run the same command again to go on from there.");
    std::_Exit(3);
}

void stopWorkers(Run &run)
{
    for (size_t r = 1; r < run.slots.size(); ++r)
        sendMessage((int)r, TAG_STOP, "");
    {
        std::lock_guard<std::mutex> hold(run.local.lock);
        run.local.stop = true;
        run.local.wake.notify_one();
    }
    run.local.thread.join();
}

}  // namespace

int runCoordinator(const RunOptions &options, int workerRanks)
{
    Run run(options);
    run.plan = makeWorkPlan((int)options.modelFiles.size(), workerRanks + 1, options.chunkReactions);
    run.slots.resize(workerRanks + 1);
    for (int r = 0; r <= workerRanks; ++r)
        run.slots[r].rank = r;
    run.slots[0].waiting = true;
    run.local.thread = std::thread(localWorkerLoop, std::cref(options), std::ref(run.local));
    try {
        lockResultFolder(options.outDir);
        prepareModels(run);
    } catch (const std::exception &failure) {
        complain(failure.what());
        stopWorkers(run);
        return 1;
    }

    while (!(planComplete(run.plan) && !anyBusy(run))) {
        if (stopRequested().load())
            stopNow(run);
        bool arrived = collectResults(run);
        for (Slot &slot : run.slots)
            if (slot.waiting && !slot.busy)
                giveWork(run, slot);
        showProgress(run);
        if (!arrived)
            pauseBetweenPolls();
    }
    stopWorkers(run);

    int total = (int)options.modelFiles.size();
    say(run, std::to_string(run.written + run.already) + " of " + std::to_string(total) + " models written to " +
                 options.outDir + " in " + elapsedText(run) +
                 (run.failed ? "; " + std::to_string(run.failed) + " failed (see above)" : "") +
                 (run.troubled ? "; " + std::to_string(run.troubled) + " without every range (see above)" : ""));
    return run.failed || run.troubled ? 1 : 0;
}

}  // namespace quarvel
