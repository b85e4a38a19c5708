#include "coordinator.h"

#include "file_writer.h"
#include "atomic_file.h"
#include "checkpoint.h"
#include "file_hash.h"
#include "chunk_solver.h"
#include "model_files.h"
#include "result_files.h"
#include "model_result.h"
#include "mpi_link.h"
#include "result_guard.h"
#include "result_mat.h"
#include "result_table.h"
#include "run_lock.h"
#include "stop_signal.h"
#include "wire_format.h"
#include "work_plan.h"
#include "worker_rank.h"

#include <algorithm>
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
    ChunkResult ahead;             // the probe beside work, if it had one
    // Bounds its chunk found, for the coordinator; bounds the other ranks'
    // chunks found, for it; likewise the ends traded with a helper.
    std::vector<BoundsNote> found, learned;
    std::vector<EndsNote> foundEnds, learnedEnds;
    std::thread thread;
};

struct Slot {
    int rank = 0;          // 0: the local worker thread
    bool busy = false;
    bool waiting = false;  // has asked for work and got none yet
    Assignment work;
    int lastModel = -1;    // the model it has read
    std::vector<int> kept; // models its rank keeps read beside that one, oldest first (KeptModels)
    int optimumOf = -1;    // the model whose optimum it holds
    int probeAhead = -1;   // the model it probes beside its work, or -1
    int partner = -1;      // the slot that holds the same chunk (helping it or helped), or -1
    EndsNote ends;         // the ends its chunk has done so far, for a helper's start
};

struct ModelOutput {
    std::string name;      // NAME of DIR/NAME.tsv; "" for a file of no known kind
    std::string hash;      // of the model file's content, "" when unreadable
    std::string key;
    std::string table, mat;
};

struct Run {
    const RunOptions &options;
    WorkPlan plan;
    std::vector<ModelOutput> outputs;
    std::vector<ModelOptimum> optima;   // per model in progress, once a rank solved it
    // Per model in progress, per column: the bounds its chunks reached
    // from that optimum (BOUND_LOWER, BOUND_UPPER bits).
    std::vector<std::vector<unsigned char>> reached;
    // Per model, the bounds reached since they were last passed on; passed
    // on to the model's chunks in flight once per period, as one note each,
    // so that many chunks of one model do not multiply the messages.
    std::vector<BoundsNote> pending;
    Clock::time_point lastPassOn = Clock::now();
    std::vector<long long> lpsSolved;   // per model, by this run's chunks
    long long lpsInAll = 0;             // by every chunk, those that end after their model's write too
    std::vector<Slot> slots;
    LocalWorker local;
    FileWriter writer;
    int written = 0, failed = 0, troubled = 0, already = 0;
    int helps = 0;                      // helpers started on chunks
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

// The local worker's side of the trades, through its own lists.
ChunkTrader localTrader(LocalWorker &worker)
{
    ChunkTrader trader;
    trader.bounds = [&worker](const BoundsNote &found, std::vector<BoundsNote> &learned) {
        std::lock_guard<std::mutex> hold(worker.lock);
        if (!found.columns.empty())
            worker.found.push_back(found);
        learned.swap(worker.learned);
    };
    trader.ends = [&worker](const EndsNote &found, std::vector<EndsNote> &learned) {
        std::lock_guard<std::mutex> hold(worker.lock);
        if (!found.columns.empty())
            worker.foundEnds.push_back(found);
        learned.swap(worker.learnedEnds);
    };
    return trader;
}

// Trades bounds with the other ranks' chunks, and alone with the model's
// later chunks, which start from the bounds its earlier ones reached.
void localWorkerLoop(const RunOptions &options, LocalWorker &worker)
{
    LoadedModel loaded;
    KeptModels kept;
    ChunkTrader trader = localTrader(worker);
    std::unique_lock<std::mutex> hold(worker.lock);
    for (;;) {
        worker.wake.wait(hold, [&] { return worker.haveWork || worker.stop; });
        if (worker.stop)
            return;
        Assignment work = worker.work;
        hold.unlock();
        ProbeAhead ahead;
        ChunkResult result = solveChunkProbingAhead(options, work, loaded, kept, &stopRequested(),
                                                    &trader, ahead);
        hold.lock();
        worker.ahead = std::move(ahead.result);
        worker.result = std::move(result);
        worker.haveWork = false;
        worker.haveResult = true;
    }
}

// Ends to a rank: posted, or put in the local worker's list.
void sendEnds(Run &run, const Slot &to, const EndsNote &note)
{
    if (to.rank == 0) {
        std::lock_guard<std::mutex> hold(run.local.lock);
        run.local.learnedEnds.push_back(note);
        return;
    }
    postMessage(to.rank, TAG_ENDS, encodeEnds(note));
}

// Tells a rank to stop its chunk: its result is in from the chunk's other
// holder, or the rank is wanted for other work.
void tellOver(Run &run, const Slot &working)
{
    EndsNote stop;
    stop.model = working.work.model;
    stop.chunk = working.work.chunk;
    stop.over = true;
    sendEnds(run, working, stop);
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

// Puts a finished model's chunks together and writes its files (on the
// writer's thread: it touches nothing but the files).
WriteOutcome writeModelFiles(const RunOptions &options, const ModelOutput &out, int model, int chunks)
{
    WriteOutcome outcome;
    outcome.model = model;
    try {
        ModelResult result = assembleResult(loadChunks(options.outDir, out.name, chunks), options);
        std::vector<Setting> record = resultRecord(options, options.modelFiles[model], out.hash, result);
        writeFileAtomically(out.table, resultTableText(result, options.format == "csv", record, options.rawText),
                            Flush::ToDisk);
        if (options.writeMat)
            writeResultMat(out.mat, result);
        finishCheckpoint(options.outDir, out.name, out.key);
        outcome.modelWritten = true;
        outcome.reactions = (int)result.ids.size();
        outcome.status = result.status;
        outcome.statusMessage = result.message;
        if (!result.failedReaction.empty())
            outcome.statusMessage += " (the first reaction without a value: " + result.failedReaction + ")";
    } catch (const std::exception &failure) {
        outcome.failed = true;
        outcome.message = options.modelFiles[model] + ": its results cannot be written: " + failure.what();
    }
    return outcome;
}

void writeModel(Run &run, int model)
{
    const RunOptions &options = run.options;
    ModelOutput out = run.outputs[model];
    int chunks = (int)run.plan.models[model].state.size();
    postWrite(run.writer, [&options, out, model, chunks] { return writeModelFiles(options, out, model, chunks); });
}

// A checkpoint write for a model, on the writer's thread.
void writeCheckpoint(Run &run, int model, std::function<void()> write)
{
    std::string path = run.options.modelFiles[model];
    postWrite(run.writer, [path, model, write] {
        WriteOutcome outcome;
        outcome.model = model;
        try {
            write();
        } catch (const std::exception &failure) {
            outcome.failed = true;
            outcome.message = path + ": its checkpoint cannot be written: " + failure.what();
        }
        return outcome;
    });
}

// What a write job reports back: a failure ends its model, a written model
// is finished.
void takeWriteOutcomes(Run &run)
{
    WriteOutcome outcome;
    while (takeWriteOutcome(run.writer, outcome)) {
        ModelPlan &model = run.plan.models[outcome.model];
        if (outcome.failed && !model.failed && !model.finished)
            failModel(run, outcome.model, outcome.message);
        if (!outcome.modelWritten || model.failed)
            continue;
        markModelFinished(run.plan, outcome.model);
        run.optima[outcome.model] = ModelOptimum();
        run.reached[outcome.model].clear();
        run.pending[outcome.model] = BoundsNote();
        ++run.written;
        say(run, "wrote " + run.outputs[outcome.model].table + " (" + std::to_string(outcome.reactions) +
                     " reactions, from " + run.options.modelFiles[outcome.model] + "; " +
                     std::to_string(run.lpsSolved[outcome.model]) + " LPs solved by this run)");
        if (outcome.status != 0) {
            complain(run.options.modelFiles[outcome.model] + ": " + outcome.statusMessage);
            ++run.troubled;
        }
    }
}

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

// Empty when no model's table or unfinished work in the folder holds
// results of other settings (or --force replaces them); else why not.
std::string otherSettingsInFolder(const RunOptions &options)
{
    if (options.force)
        return "";
    for (const std::string &path : options.modelFiles) {
        std::string name = resultName(path);
        if (name.empty())
            continue;
        std::string problem = otherSettingsProblem(options, name, resultPath(options.outDir, name, options.format));
        if (!problem.empty())
            return problem;
    }
    return "";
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
            failModel(run, (int)i, notModelFileText(path));
            continue;
        }
        out.hash = fileContentHash(path);
        out.key = checkpointKey(options, out.hash);
        out.table = resultPath(options.outDir, out.name, options.format);
        out.mat = resultPath(options.outDir, out.name, "mat");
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
        if (!saved.chunksDone.empty())
            say(run, "resuming " + path + ": " + std::to_string(saved.chunksDone.size()) + " of " +
                         std::to_string(run.plan.models[i].state.size()) + " chunks done by an earlier run");
        if (modelChunksDone(run.plan.models[i]))
            writeModel(run, (int)i);
    }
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

// Ends a chunk has done: kept for a rank that comes to help it, and passed
// on to the rank that holds the same chunk. Ends of a piece the rank no
// longer holds are left out.
void keepEnds(Run &run, Slot &slot, const EndsNote &note)
{
    if (!slot.busy || slot.work.chunk == PROBE || note.model != slot.work.model || note.chunk != slot.work.chunk)
        return;
    EndsNote &kept = slot.ends;
    kept.model = note.model;
    kept.chunk = note.chunk;
    kept.objective = note.objective;
    kept.open = note.open;
    kept.columns.insert(kept.columns.end(), note.columns.begin(), note.columns.end());
    kept.ends.insert(kept.ends.end(), note.ends.begin(), note.ends.end());
    kept.values.insert(kept.values.end(), note.values.begin(), note.values.end());
    if (slot.partner >= 0)
        sendEnds(run, run.slots[slot.partner], note);
}

// The two holders of a chunk part; the other one goes on alone.
void partHolders(Run &run, Slot &slot)
{
    run.slots[slot.partner].partner = -1;
    slot.partner = -1;
}

// Every other busy rank that holds the slot's chunk: its helper, the rank
// it helped, or a rank that took the chunk up again.
std::vector<Slot *> otherHolders(Run &run, const Slot &slot)
{
    std::vector<Slot *> holders;
    if (slot.work.chunk == PROBE)
        return holders;
    for (Slot &other : run.slots)
        if (&other != &slot && other.busy && other.work.model == slot.work.model &&
            other.work.chunk == slot.work.chunk)
            holders.push_back(&other);
    return holders;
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

// As the rank's KeptModels keeps it. (A model too large to keep is noted
// all the same: the cost of that is one read where rank 0 expected none.)
void noteModelKept(Slot &slot, int model)
{
    keepNewest(slot.kept, int(model), [model](int m) { return m == model; });
}

// True when the slot's rank has model `model` read, in hand or kept.
bool holdsModel(const Slot &slot, int model)
{
    return slot.lastModel == model || std::find(slot.kept.begin(), slot.kept.end(), model) != slot.kept.end();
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

// The bounds a model's chunks reached so far, to start a chunk from.
BoundsNote boundsSoFar(const Run &run, int model)
{
    BoundsNote note;
    note.model = model;
    note.objective = run.optima[model].objective;
    const std::vector<unsigned char> &reached = run.reached[model];
    for (size_t j = 0; j < reached.size(); ++j) {
        if (reached[j]) {
            note.columns.push_back((int)j);
            note.bits.push_back(reached[j]);
        }
    }
    return note;
}

// Bounds a chunk reached: kept for the model's later chunks, and those new
// here kept to pass on to its other chunks in flight. Bounds from another
// optimum than the one passed on, or of a model no longer in progress,
// are left out.
void keepBounds(Run &run, const BoundsNote &note)
{
    int m = note.model;
    if (m < 0 || m >= (int)run.plan.models.size())
        return;
    const ModelPlan &plan = run.plan.models[m];
    const ModelOptimum &optimum = run.optima[m];
    if (plan.failed || plan.finished || !optimum.known || note.objective != optimum.objective)
        return;
    std::vector<unsigned char> &reached = run.reached[m];
    reached.resize(optimum.flux.size(), 0);
    BoundsNote &fresh = run.pending[m];
    fresh.model = m;
    fresh.objective = note.objective;
    for (size_t i = 0; i < note.columns.size() && i < note.bits.size(); ++i) {
        int j = note.columns[i];
        if (j < 0 || (size_t)j >= reached.size())
            continue;
        unsigned char added = note.bits[i] & (fvaengine::BOUND_LOWER | fvaengine::BOUND_UPPER) & ~reached[j];
        if (!added)
            continue;
        reached[j] |= added;
        fresh.columns.push_back(j);
        fresh.bits.push_back(added);
    }
}

// Once per period (the chunks trade as often), each model's new bounds go
// to every chunk of it in flight, the one that found them too: it takes
// them as known already.
void passOnBounds(Run &run)
{
    if (Clock::now() - run.lastPassOn < std::chrono::milliseconds(100))
        return;
    run.lastPassOn = Clock::now();
    for (BoundsNote &fresh : run.pending) {
        if (fresh.columns.empty())
            continue;
        std::string bytes;
        for (const Slot &slot : run.slots) {
            if (!slot.busy || slot.work.model != fresh.model || slot.work.chunk == PROBE)
                continue;
            if (slot.rank == 0) {
                std::lock_guard<std::mutex> hold(run.local.lock);
                run.local.learned.push_back(fresh);
                continue;
            }
            if (bytes.empty())
                bytes = encodeBounds(fresh);
            postMessage(slot.rank, TAG_BOUNDS, bytes);
        }
        fresh = BoundsNote();
    }
}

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

// The model's optimum goes to a rank that does not hold it yet, and the
// bounds its chunks reached so far go with a chunk.
void addOptimumAndBounds(Run &run, Slot &slot, Assignment &next)
{
    if (slot.optimumOf != next.model) {
        const ModelOptimum &optimum = run.optima[next.model];
        slot.optimumOf = optimum.known ? next.model : -1;
        if (optimum.known)
            next.optimum = optimum;
    }
    if (next.chunk != PROBE && run.optima[next.model].known)
        next.bounds = boundsSoFar(run, next.model);
}

// A chunk in flight is worth a helper while it has this many ends open per
// thread: the helper's start (the engine's set-up, its first solves) costs
// about that; four times as many when the helper must read the model first
// (it cannot stop while it reads).
const long long OPEN_ENDS_TO_HELP = 16;
const long long READ_FIRST_FACTOR = 4;

// The chunk in flight with the most ends open, held by one rank only, not
// done yet (a helper may have ended it) and from the optimum rank 0 passes
// on; null when none is worth a helper.
Slot *chunkToHelp(Run &run, const Slot &idle)
{
    Slot *best = nullptr;
    for (Slot &slot : run.slots) {
        int m = slot.work.model;
        long long least = OPEN_ENDS_TO_HELP * std::max(1, run.options.threads) *
                          (holdsModel(idle, m) ? 1 : READ_FIRST_FACTOR);
        if (&slot == &idle || !slot.busy || slot.work.chunk == PROBE || slot.work.help || slot.partner >= 0 ||
            !run.optima[m].known || slot.optimumOf != m || slot.ends.open < least ||
            run.plan.models[m].state[slot.work.chunk] != ChunkState::HandedOut)
            continue;
        if (!best || slot.ends.open > best->ends.open)
            best = &slot;
    }
    return best;
}

// With nothing else to do, a rank helps the slowest chunk in flight from
// its other end, starting from the ends that chunk has done; the two trade
// ends until either has the chunk's result. Not for a loopless run (its
// chunks trade nothing).
bool giveHelp(Run &run, Slot &slot)
{
    if (run.options.loopless || run.slots.size() < 2)
        return false;
    Slot *helped = chunkToHelp(run, slot);
    if (!helped)
        return false;
    Assignment next;
    next.model = helped->work.model;
    next.chunk = helped->work.chunk;
    next.size = helped->work.size;
    next.help = true;
    addOptimumAndBounds(run, slot, next);
    handOut(run, slot, next);
    slot.partner = (int)(helped - run.slots.data());
    helped->partner = (int)(&slot - run.slots.data());
    sendEnds(run, slot, helped->ends);
    ++run.helps;
    return true;
}

// Work waits that no idle rank took (a model probed, a chunk returned):
// as many helpers as there are pieces go back to work of their own, and
// the chunks they helped go on alone. A helper told to stop already counts.
void recallHelpers(Run &run)
{
    int waiting = piecesWaiting(run.plan);
    for (const Slot &slot : run.slots)
        if (slot.busy && slot.work.help && slot.partner < 0)
            --waiting;
    for (Slot &slot : run.slots) {
        if (waiting <= 0)
            return;
        if (slot.busy && slot.work.help && slot.partner >= 0) {
            partHolders(run, slot);
            tellOver(run, slot);
            --waiting;
        }
    }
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
    run.local.thread.join();
    stopFileWriter(run.writer);
    takeWriteOutcomes(run);
}

}  // namespace

int runCoordinator(const RunOptions &options, int workerRanks)
{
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
    run.local.thread = std::thread(localWorkerLoop, std::cref(options), std::ref(run.local));
    startFileWriter(run.writer);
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
