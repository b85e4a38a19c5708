#include "coordinator.h"

#include "bounds_relay.h"
#include "checkpoint.h"
#include "chunk_solver.h"
#include "coordinator_run.h"
#include "idle_help.h"
#include "mpi_link.h"
#include "output_writing.h"
#include "rank0_worker.h"
#include "run_lock.h"
#include "stop_signal.h"
#include "wire_format.h"
#include "work_plan.h"
#include "worker_rank.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

namespace quarvel {
namespace coordination {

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

// A model that cannot be analysed: its chunks in flight stop (their
// results would be dropped).
void failModel(Run &run, int model, const std::string &message)
{
    complain(message);
    markModelFailed(run.plan, model);
    for (const Slot &slot : run.slots)
        if (slot.busy && slot.work.model == model && slot.work.chunk != PROBE)
            tellOver(run, slot);
    run.optima[model] = ModelOptimum();
    run.reached[model].clear();
    run.pending[model] = BoundsNote();
    ++run.failed;
}

namespace {

// As the rank's KeptModels keeps it. (A model too large to keep is noted
// all the same: the cost of that is one read where rank 0 expected none.)
void noteModelKept(Slot &slot, int model)
{
    keepNewest(slot.kept, int(model), [model](int m) { return m == model; });
}

}  // namespace

// Sends a piece of work to the slot's rank, which is busy with it then.
// A rank that comes to another model keeps the one it leaves, and takes
// the new one from those it keeps (solveChunkProbingAhead).
void handOut(Run &run, Slot &slot, const Assignment &next)
{
    slot.busy = true;
    slot.waiting = false;
    slot.work = next;
    slot.work.optimum = ModelOptimum();
    slot.work.bounds = BoundsNote();
    if (slot.lastModel != next.model) {
        slot.kept.erase(std::remove(slot.kept.begin(), slot.kept.end(), next.model), slot.kept.end());
        if (slot.lastModel >= 0)
            noteModelKept(slot, slot.lastModel);
    }
    slot.lastModel = next.model;
    slot.ends = EndsNote();
    if (slot.rank == 0) {
        std::lock_guard<std::mutex> hold(run.local.lock);
        run.local.learned.clear();
        run.local.learnedEnds.clear();
        run.local.work = next;
        run.local.haveWork = true;
        run.local.wake.notify_one();
        return;
    }
    // Posted, not sent: an assignment with an optimum or bounds is too large
    // to go out before its rank takes it, and rank 0 must not wait on a
    // rank that has died (it could not report the stop then).
    postMessage(slot.rank, TAG_ASSIGN, encodeAssignment(next));
}

namespace {

// The plan takes up the largest model files first (a file that cannot be
// read counts as empty: it fails at once).
void orderByFileSize(Run &run)
{
    std::vector<long long> fileBytes;
    for (const std::string &path : run.options.modelFiles) {
        std::error_code unreadable;
        std::uintmax_t bytes = std::filesystem::file_size(path, unreadable);
        fileBytes.push_back(unreadable ? 0 : (long long)bytes);
    }
    orderModelsBySize(run.plan, fileBytes);
}

void recordChunkResult(Run &run, Slot &slot, ChunkResult result)
{
    if (result.model < 0 || result.model >= (int)run.plan.models.size())
        return;
    ModelPlan &model = run.plan.models[result.model];
    if (model.failed || model.finished)
        return;
    // An optimum the rank solved: kept to pass on with the model's chunks.
    // A rank that solved one after another rank gets the first one with its
    // next chunk, so that the bounds the chunks trade hold for every chunk.
    if (result.optimum.known) {
        double solved = result.optimum.objective;
        ModelOptimum &kept = run.optima[result.model];
        if (!kept.known)
            kept = std::move(result.optimum);
        slot.optimumOf = kept.objective == solved ? result.model : -1;
        result.optimum = ModelOptimum();
    }
    std::string outDir = run.options.outDir, name = run.outputs[result.model].name;
    if (result.modelFailed) {
        failModel(run, result.model, result.message);
        writeCheckpoint(run, result.model, [outDir, name] { discardCheckpoint(outDir, name); });
        return;
    }
    bool keep = result.chunk != PROBE && !result.cancelled && result.chunk >= 0 &&
                result.chunk < (int)model.state.size() && model.state[result.chunk] != ChunkState::Done;
    // The writer keeps the order: the plan before the chunks, the chunks
    // before the model's table.
    if (result.chunk != PROBE)
        run.lpsSolved[result.model] += result.lpsSolved;
    if (keep) {
        writeCheckpoint(run, result.model, [outDir, name, result] { saveChunk(outDir, name, result); });
    }
    Recorded recorded = recordResult(run.plan, result);
    if (recorded == Recorded::Planned) {
        int total = model.total, size = model.size;
        writeCheckpoint(run, result.model, [outDir, name, total, size] { savePlan(outDir, name, total, size); });
    }
    if (recorded == Recorded::Completed)
        writeModel(run, result.model);
}

// The result of a rank's piece of work: the rank is free again. A whole
// result of a chunk stops every other rank that holds it; one that is not
// whole (stopped, or failed on this rank) leaves the chunk with them.
void takeResult(Run &run, Slot &slot, ChunkResult result)
{
    slot.busy = false;
    slot.waiting = true;
    slot.ends = EndsNote();
    run.lpsInAll += result.lpsSolved;
    if (slot.partner >= 0)
        partHolders(run, slot);
    std::vector<Slot *> others = otherHolders(run, slot);
    bool whole = !result.cancelled && !result.modelFailed;
    if (whole) {
        for (Slot *other : others)
            tellOver(run, *other);
    } else if (!others.empty()) {
        return;
    }
    recordChunkResult(run, slot, std::move(result));
}

// Per model: nonzero where a rank other than the slot's keeps it read.
std::vector<char> keptByOthers(const Run &run, const Slot &slot)
{
    std::vector<char> kept(run.plan.models.size(), 0);
    for (const Slot &other : run.slots)
        if (&other != &slot)
            for (int model : other.kept)
                if (model >= 0 && (size_t)model < kept.size())
                    kept[model] = 1;
    return kept;
}

// The probe a rank made beside its piece of work. The rank's own model
// still comes first for it, then the plan's order: a small model probed
// ahead must not keep it from a large one that waits (the run would end on
// that one).
void takeProbeAhead(Run &run, Slot &slot, ChunkResult result)
{
    slot.probeAhead = -1;
    if (!result.modelFailed)
        noteModelKept(slot, result.model);
    int optimumOf = slot.optimumOf;
    recordChunkResult(run, slot, std::move(result));
    slot.optimumOf = optimumOf;
}

// A result from a slot: its probe beside its work, or the work's own.
void takeAnyResult(Run &run, Slot &slot, ChunkResult result)
{
    if (result.chunk == PROBE && slot.probeAhead >= 0 && result.model == slot.probeAhead)
        takeProbeAhead(run, slot, std::move(result));
    else
        takeResult(run, slot, std::move(result));
}

void giveWork(Run &run, Slot &slot)
{
    Assignment next;
    if (!nextAssignment(run.plan, slot.lastModel, next, keptByOthers(run, slot))) {
        giveHelp(run, slot);
        return;
    }
    addOptimumAndBounds(run, slot, next);
    // With threads to spare for its read and optimum, a rank probes the next
    // model while its threads sweep; alone on one thread it would only take
    // turns with the sweep.
    if (run.options.threads >= 2 && slot.probeAhead < 0) {
        next.probeAhead = probeAheadFor(run.plan, next.model);
        slot.probeAhead = next.probeAhead;
    }
    handOut(run, slot, next);
}

// Takes in what has arrived; true when anything had.
bool collectResults(Run &run)
{
    bool any = false;
    takeWriteOutcomes(run);
    {
        std::unique_lock<std::mutex> hold(run.local.lock);
        if (run.local.haveResult) {
            ChunkResult ahead = std::move(run.local.ahead), result = std::move(run.local.result);
            run.local.haveResult = false;
            run.local.ahead = ChunkResult();
            hold.unlock();
            if (ahead.model >= 0)
                takeProbeAhead(run, run.slots[0], ahead);
            takeResult(run, run.slots[0], result);
            any = true;
        }
    }
    std::vector<BoundsNote> found;
    std::vector<EndsNote> foundEnds;
    {
        std::lock_guard<std::mutex> hold(run.local.lock);
        found.swap(run.local.found);
        foundEnds.swap(run.local.foundEnds);
    }
    for (const BoundsNote &note : found)
        keepBounds(run, note);
    for (const EndsNote &note : foundEnds)
        keepEnds(run, run.slots[0], note);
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
        if (tag == TAG_BOUNDS) {
            // A note that cannot be read only costs the solves it would save.
            try {
                keepBounds(run, decodeBounds(bytes));
            } catch (const std::exception &) {
            }
            continue;
        }
        if (tag == TAG_ENDS) {
            try {
                keepEnds(run, slot, decodeEnds(bytes));
            } catch (const std::exception &) {
            }
            continue;
        }
        try {
            takeAnyResult(run, slot, decodeResult(bytes));
        } catch (const std::exception &failure) {
            complain("rank " + std::to_string(from) + " sent a result that cannot be read: " + failure.what());
            // The chunk waits again, unless another rank still holds it.
            if (slot.partner >= 0)
                partHolders(run, slot);
            if (otherHolders(run, slot).empty())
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
                                                : " chunk " + std::to_string(slot.work.chunk) +
                                                      (slot.work.help ? " (helping)" : ""));
    std::string why = signal == SIGTERM && run.slots.size() > 1
                          ? " (a scheduler's time limit, a kill, or mpirun ending the job because "
                            "a rank died, which mpirun's own message then names)"
                          : "";
    complain(std::string("stopped by ") + strsignal(signal) + why + " after " + elapsedText(run) + ".");
    complain("lost: the work in flight (" + (flight.empty() ? std::string("none") : flight) +
             ") and any chunk not yet written.");
    complain("the checkpoint in " + run.options.outDir + "/.quarvel-fva is whole, with " +
             std::to_string(run.written + run.already) +
             " model(s) written; run the same command again to go on from there.");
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
    if (run.local.thread.joinable())
        run.local.thread.join();
    stopFileWriter(run.writer);
    takeWriteOutcomes(run);
}

}  // namespace

}  // namespace coordination

int runCoordinator(const RunOptions &options, int workerRanks)
{
    using namespace coordination;
    Run run(options);
    run.plan = makeWorkPlan((int)options.modelFiles.size(), workerRanks + 1, options.chunkReactions);
    run.slots.resize(workerRanks + 1);
    run.optima.resize(options.modelFiles.size());
    run.reached.resize(options.modelFiles.size());
    run.pending.resize(options.modelFiles.size());
    run.lpsSolved.resize(options.modelFiles.size());
    for (int r = 0; r <= workerRanks; ++r)
        run.slots[r].rank = r;
    run.slots[0].waiting = true;
    // Short of memory for a thread's stack, the run cannot start: say so,
    // with no thread of its own left running.
    try {
        run.local.thread = std::thread(localWorkerLoop, std::cref(options), std::ref(run.local));
        startFileWriter(run.writer);
    } catch (const std::system_error &failure) {
        complain(std::string("cannot start its threads (") + failure.what() +
                 "); the process may be short of memory (ulimit -v)");
        stopWorkers(run);
        return 1;
    }
    try {
        lockResultFolder(options.outDir);
        std::string otherSettings = otherSettingsInFolder(options);
        if (!otherSettings.empty()) {
            complain(otherSettings);
            stopWorkers(run);
            return 2;
        }
        orderByFileSize(run);
        prepareModels(run);
    } catch (const std::exception &failure) {
        complain(failure.what());
        stopWorkers(run);
        return 1;
    }

    while (!(planComplete(run.plan) && !anyBusy(run) && writerIdle(run.writer))) {
        if (stopRequested().load())
            stopNow(run);
        bool arrived = collectResults(run);
        passOnBounds(run);
        for (Slot &slot : run.slots)
            if (slot.waiting && !slot.busy)
                giveWork(run, slot);
        recallHelpers(run);
        showProgress(run);
        if (!arrived)
            pauseBetweenPolls();
    }
    stopWorkers(run);

    int total = (int)options.modelFiles.size();
    say(run, std::to_string(run.written + run.already) + " of " + std::to_string(total) + " models written to " +
                 options.outDir + " in " + elapsedText(run) +
                 "; " + std::to_string(run.lpsInAll) + " LPs solved in all" +
                 (run.helps ? "; idle ranks helped on " + std::to_string(run.helps) + " chunk(s)" : "") +
                 (run.failed ? "; " + std::to_string(run.failed) + " failed (see above)" : "") +
                 (run.troubled ? "; " + std::to_string(run.troubled) + " without every range (see above)" : ""));
    return run.failed || run.troubled ? 1 : 0;
}

}  // namespace quarvel
