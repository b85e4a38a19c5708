#include "chunk_solver.h"

#include "coupled_columns.h"
#include "fva_contract.h"
#include "model_files.h"

#ifdef QUARVEL_WITH_LOOPLESS
#include "loopless_fva.h"
#endif

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <new>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace quarvel {

using fvaengine::Cooperation;
using fvaengine::Options;

std::vector<int> workOrder(const fvaengine::LpModel &model, const std::vector<int> &columns)
{
    // The groups' members, in the order of each group's first listing.
    fvaengine::CoupledColumns coupled = fvaengine::findCoupledColumns(model);
    std::unordered_map<int, size_t> groupOf;   // representative -> group
    std::vector<std::vector<int>> groups;
    for (size_t p = 0; p < columns.size(); ++p) {
        auto found = groupOf.emplace(coupled.representative[columns[p]], groups.size());
        if (found.second)
            groups.emplace_back();
        groups[found.first->second].push_back((int)p);
    }
    // Groups of one and larger groups merged so that every stretch of the
    // order holds about the same share of groups (one solve per end each):
    // chunks of equal length then hold about equal work.
    std::vector<int> order;
    size_t single = 0, larger = 0, placedGroups = 0;
    auto nextOf = [&](size_t &at, bool wantSingle) {
        while (at < groups.size() && (groups[at].size() == 1) != wantSingle)
            ++at;
        return at;
    };
    while (order.size() < columns.size()) {
        size_t s = nextOf(single, true), l = nextOf(larger, false);
        bool aheadOnGroups = placedGroups * columns.size() >= groups.size() * order.size();
        size_t take = l < groups.size() && (aheadOnGroups || s == groups.size()) ? l : s;
        order.insert(order.end(), groups[take].begin(), groups[take].end());
        ++placedGroups;
        (take == l ? larger : single)++;
    }
    return order;
}

// The columns of the listed reaction ids, in the order given; every
// column when there is no list.
std::vector<int> listedColumns(const MetabolicModel &model, const std::vector<std::string> &ids)
{
    std::vector<int> columns;
    if (ids.empty()) {
        for (int j = 0; j < model.columns; ++j)
            columns.push_back(j);
        return columns;
    }
    std::unordered_map<std::string, int> where;
    for (int j = 0; j < model.columns; ++j)
        where.emplace(model.rxns[j], j);
    for (const std::string &id : ids) {
        auto found = where.find(id);
        if (found == where.end())
            throw std::runtime_error("reaction '" + id + "' (from --reactions) is not in the model");
        columns.push_back(found->second);
    }
    return columns;
}

// The solver --solver names, else the engine's choice for the model's
// size: every rank takes the same for a model, so an optimum's basis
// passed on is in the codes of the solver that takes it up.
fvaengine::SolverKind solverFor(const RunOptions &options, const fvaengine::LpModel &lp)
{
    if (options.solver == "clp")
        return fvaengine::SolverKind::Clp;
    if (options.solver == "glpk")
        return fvaengine::SolverKind::Glpk;
    return fvaengine::fasterSolverFor(lp);
}

static fvaengine::Options engineOptions(const RunOptions &options, const LoadedModel &loaded,
                                        const std::atomic<bool> *cancel)
{
    fvaengine::Options engine;
    engine.percent = options.percent;
    engine.threads = options.threads;
    engine.solver = loaded.solver;
    engine.exact = options.exact;
    engine.cancel = cancel;
    return engine;
}

static void loadModel(const RunOptions &options, int model, LoadedModel &loaded)
{
    loaded = LoadedModel();
    loaded.model = model;
    const std::string &path = options.modelFiles[model];
    try {
        loaded.data = readModelFile(path);
        loaded.solver = solverFor(options, loaded.data);
        loaded.columns = listedColumns(loaded.data, options.reactions);
        loaded.order = workOrder(loaded.data, loaded.columns);
    } catch (const std::bad_alloc &) {
        loaded.failure = path + ": out of memory while reading the model";
    } catch (const std::exception &failure) {
        std::string text = failure.what();
        loaded.failure = text.compare(0, path.size(), path) == 0 ? text : path + ": " + text;
    }
}

// The optimum the assignment brings, or the one already here, or else one
// solved now (an engine call with no reactions) and also put in `out` to go
// back to rank 0. A model without an optimum is left to the chunk's own
// call, which reports it; so is a loopless run, which solves its own.
static void takeOrSolveOptimum(const RunOptions &options, Assignment &work, LoadedModel &loaded,
                               ChunkResult &out, const std::atomic<bool> *cancel)
{
    if (work.optimum.known) {
        loaded.optimum = std::move(work.optimum);
        return;
    }
    if (loaded.optimum.known || loaded.optimumTried || options.loopless)
        return;
    fvaengine::Options probe = engineOptions(options, loaded, cancel);
    probe.threads = 1;
    probe.fluxVectors = true;
    fvaengine::Result solved = fvaengine::runFva(loaded.data, probe);
    loaded.optimumTried = solved.status != fvaengine::STATUS_CANCELLED;
    if (solved.status != fvaengine::STATUS_DONE)
        return;
    ModelOptimum &optimum = loaded.optimum;
    optimum.known = true;
    optimum.objective = solved.objective;
    optimum.certified = solved.optimumCertified;
    optimum.flux = std::move(solved.optimumFlux);
    optimum.basisRows = std::move(solved.optimumBasisRows);
    optimum.basisColumns = std::move(solved.optimumBasisColumns);
    out.optimum = optimum;
}

// The engine's answer for the chunk's columns, or the loopless one.
static fvaengine::Result engineAnswer(const RunOptions &options, const LoadedModel &loaded,
                                      const fvaengine::Options &engine)
{
#ifdef QUARVEL_WITH_LOOPLESS
    if (options.loopless) {
        loopless::Options looplessOptions;
        looplessOptions.percent = options.percent;
        looplessOptions.reactions = engine.reactions;
        looplessOptions.threads = engine.threads;
        looplessOptions.lpSolver = engine.solver;
        loopless::Result answer = loopless::runLooplessFva(loaded.data, looplessOptions);
        fvaengine::Result result;
        result.minimum = answer.minimum;
        result.maximum = answer.maximum;
        result.objective = answer.objective;
        result.heldTarget = answer.heldTarget;
        result.status = answer.status;
        result.message = answer.message;
        result.failedReaction = answer.failedReaction;
        result.lpsSolved = answer.counts.lps;
        return result;
    }
#endif
    return fvaengine::runFva(loaded.data, engine);
}

static void copyRows(const LoadedModel &loaded, int first, int count, ChunkResult &out)
{
    const MetabolicModel &model = loaded.data;
    for (int q = first; q < first + count; ++q) {
        int p = loaded.order[q], j = loaded.columns[p];
        out.ids.push_back(model.rxns[j]);
        out.names.push_back(model.rxnNames.size() == (size_t)model.columns ? model.rxnNames[j] : "");
        out.positions.push_back(p);
    }
}

// Bounds from rank 0 or other ranks hold for this chunk only when they
// were reached from the same optimum.
static bool sameOptimum(const BoundsNote &note, const LoadedModel &loaded)
{
    return note.model == loaded.model && note.objective == loaded.optimum.objective;
}

static void addBits(const BoundsNote &note, Cooperation::BoundBits &bits)
{
    for (size_t i = 0; i < note.columns.size(); ++i)
        bits.emplace_back(note.columns[i], note.bits[i]);
}

// The engine's side of the trade: what it found goes out as a note of this
// model's optimum; what came back, from the same optimum, comes in.
static void shareBounds(fvaengine::Options &engine, const Assignment &work, const LoadedModel &loaded,
                        const ChunkTrader &trader)
{
    engine.cooperation.reportBoundsReached = true;
    if (sameOptimum(work.bounds, loaded)) {
        engine.cooperation.boundsReached.assign(loaded.data.columns, 0);
        for (size_t i = 0; i < work.bounds.columns.size(); ++i) {
            int j = work.bounds.columns[i];
            if (j >= 0 && j < loaded.data.columns)
                engine.cooperation.boundsReached[j] =
                    work.bounds.bits[i] & (fvaengine::BOUND_LOWER | fvaengine::BOUND_UPPER);
        }
    }
    const LoadedModel *model = &loaded;
    engine.cooperation.tradeBounds = [model, &trader](const Cooperation::BoundBits &found,
                                                      Cooperation::BoundBits &learned) {
        BoundsNote out;
        out.model = model->model;
        out.objective = model->optimum.objective;
        for (const auto &entry : found) {
            out.columns.push_back(entry.first);
            out.bits.push_back(entry.second);
        }
        std::vector<BoundsNote> notes;
        trader.bounds(out, notes);
        for (const BoundsNote &note : notes)
            if (sameOptimum(note, *model))
                addBits(note, learned);
    };
}

// A chunk trades every 0.02 s, so that a chunk and its second holder meet
// closely and the one still at work soon hears that the chunk is over.
// Bounds go out when there are new ones (most in a chunk's first second);
// ends, new with nearly every trade, go out at that pace only once the
// chunk has a second holder, else every 0.1 s (for rank 0 to start a
// helper from), the ends done waiting in between.
const double TRADE_SECONDS = 0.02;
const std::chrono::milliseconds POST_ENDS_ALONE_EVERY(100);

struct EndsPace {
    std::chrono::steady_clock::time_point lastPosted;
    bool paired = false;          // the chunk has a second holder
    EndsNote waiting;             // ends done, not yet posted (columns, ends, values)
};

static bool dueNow(EndsPace &pace)
{
    auto now = std::chrono::steady_clock::now();
    if (!pace.paired && now - pace.lastPosted < POST_ENDS_ALONE_EVERY)
        return false;
    pace.lastPosted = now;
    return true;
}

static void addEnds(const EndsNote &note, std::vector<fvaengine::SolvedEnd> &learned)
{
    for (size_t i = 0; i < note.columns.size(); ++i)
        learned.push_back({note.columns[i], note.ends[i] == fvaengine::BOUND_UPPER, note.values[i]});
}

// The engine's side of the trade in ends: what it did goes out as a note of
// this chunk; the other holder's ends of it, from the same optimum, come in;
// a note that the chunk is over (its result is in) stops the call.
static void shareEnds(fvaengine::Options &engine, const Assignment &work, const LoadedModel &loaded,
                      const ChunkTrader &trader)
{
    const LoadedModel *model = &loaded;
    int chunk = work.chunk;
    auto pace = std::make_shared<EndsPace>();
    engine.cooperation.handOutFromEnd = work.help;
    pace->paired = work.help;
    engine.cooperation.tradeEnds = [model, chunk, &trader, pace](fvaengine::EndsTrade &trade) {
        EndsNote &waiting = pace->waiting;
        for (const fvaengine::SolvedEnd &end : trade.found) {
            waiting.columns.push_back(end.column);
            waiting.ends.push_back(end.maximum ? fvaengine::BOUND_UPPER : fvaengine::BOUND_LOWER);
            waiting.values.push_back(end.value);
        }
        EndsNote out;
        out.model = model->model;
        out.chunk = chunk;
        out.objective = model->optimum.objective;
        out.open = trade.open;
        if (dueNow(*pace)) {
            out.columns.swap(waiting.columns);
            out.ends.swap(waiting.ends);
            out.values.swap(waiting.values);
        }
        std::vector<EndsNote> notes;
        trader.ends(out, notes);
        bool goOn = true;
        for (const EndsNote &note : notes) {
            if (note.model != model->model || note.chunk != chunk)
                continue;
            pace->paired = true;
            goOn = goOn && !note.over;
            if (note.objective == model->optimum.objective)
                addEnds(note, trade.learned);
        }
        return goOn;
    };
}

// The ranges of work-order places first .. first + count - 1, from the
// model's optimum where it is known.
static void analyseChunk(const RunOptions &options, const Assignment &work, const LoadedModel &loaded, int first,
                         int count, const std::atomic<bool> *cancel, const ChunkTrader *trader, ChunkResult &out)
{
    out.first = first;
    copyRows(loaded, first, count, out);
    fvaengine::Options engine = engineOptions(options, loaded, cancel);
    for (int q = first; q < first + count; ++q)
        engine.reactions.push_back(loaded.columns[loaded.order[q]]);
    fvaengine::KnownOptimum known;
    if (loaded.optimum.known) {
        known.objective = loaded.optimum.objective;
        known.certified = loaded.optimum.certified;
        known.flux = loaded.optimum.flux;
        known.solver = engine.solver;
        known.basisRows = loaded.optimum.basisRows;
        known.basisColumns = loaded.optimum.basisColumns;
        engine.cooperation.knownOptimum = &known;
        if (options.heldObjective) {
            engine.hold = fvaengine::HoldRule::Given;
            engine.heldTarget = heldObjective(known.objective, loaded.data.objectiveSense == -1, options.percent);
        }
        if (trader && !options.loopless) {
            engine.progressSeconds = TRADE_SECONDS;
            if (trader->bounds)
                shareBounds(engine, work, loaded, *trader);
            if (trader->ends)
                shareEnds(engine, work, loaded, *trader);
        }
    }
    fvaengine::Result result = engineAnswer(options, loaded, engine);
    out.status = result.status;
    out.objective = result.objective;
    out.held = result.heldTarget;
    out.minimum = result.minimum;
    out.maximum = result.maximum;
    out.cancelled = result.status == fvaengine::STATUS_CANCELLED;
    out.lpsSolved = result.lpsSolved;
    if (result.status != fvaengine::STATUS_DONE)
        out.message = result.message;
    if (result.failedReaction >= 0 && result.failedReaction < loaded.data.columns)
        out.failedReaction = loaded.data.rxns[result.failedReaction];
}

ChunkResult solveChunk(const RunOptions &options, Assignment work, LoadedModel &loaded,
                       const std::atomic<bool> *cancel, const ChunkTrader *trader)
{
    int model = work.model, chunk = work.chunk;
    if (loaded.model != model)
        loadModel(options, model, loaded);
    ChunkResult out;
    out.model = model;
    out.chunk = chunk;
    out.total = (int)loaded.columns.size();
    std::string failure = loaded.failure;
    if (failure.empty() && chunk != PROBE &&
        (chunk < 0 || work.size <= 0 || chunk >= chunkCount(out.total, work.size)))
        failure = options.modelFiles[model] + ": rank 0 asked for chunk " + std::to_string(chunk) +
                  " of size " + std::to_string(work.size) + ", which the model does not have";
    if (!failure.empty()) {
        out.modelFailed = true;
        out.total = -1;
        out.message = failure;
        return out;
    }
    out.solver = loaded.solver == fvaengine::SolverKind::Clp ? "clp" : "glpk";
    try {
        takeOrSolveOptimum(options, work, loaded, out, cancel);
        if (chunk != PROBE)
            analyseChunk(options, work, loaded, chunk * work.size,
                         std::min(work.size, out.total - chunk * work.size), cancel, trader, out);
    } catch (const std::exception &failure) {
        out = ChunkResult();
        out.model = model;
        out.chunk = chunk;
        out.modelFailed = true;
        // A plain std::bad_alloc says only its type.
        bool plainBadAlloc = dynamic_cast<const std::bad_alloc *>(&failure) &&
                             std::string(failure.what()) == std::bad_alloc().what();
        out.message = options.modelFiles[model] + ": " + (plainBadAlloc ? "out of memory" : failure.what());
    }
    return out;
}

void keepModel(KeptModels &kept, LoadedModel &&model)
{
    if (model.model < 0 || !model.failure.empty() || model.data.values.size() > LARGEST_MODEL_KEPT)
        return;
    int id = model.model;
    keepNewest(kept.models, std::move(model), [id](const LoadedModel &m) { return m.model == id; });
}

bool takeKeptModel(KeptModels &kept, int model, LoadedModel &loaded)
{
    auto found = std::find_if(kept.models.begin(), kept.models.end(),
                              [model](const LoadedModel &m) { return m.model == model; });
    if (found == kept.models.end())
        return false;
    loaded = std::move(*found);
    kept.models.erase(found);
    return true;
}

ChunkResult solveChunkProbingAhead(const RunOptions &options, const Assignment &work, LoadedModel &loaded,
                                   KeptModels &kept, const std::atomic<bool> *cancel,
                                   const ChunkTrader *trader, ProbeAhead &ahead)
{
    ahead.result = ChunkResult();
    ahead.ready = false;
    ahead.sent = false;
    // The model the rank leaves is kept; the one it comes to may be.
    if (loaded.model != work.model) {
        LoadedModel left = std::move(loaded);
        loaded = LoadedModel();
        takeKeptModel(kept, work.model, loaded);
        keepModel(kept, std::move(left));
    }
    if (work.probeAhead < 0)
        return solveChunk(options, work, loaded, cancel, trader);
    Assignment probe;
    probe.model = work.probeAhead;
    probe.chunk = PROBE;
    LoadedModel next;
    std::thread prober([&] {
        ahead.result = solveChunk(options, probe, next, cancel, nullptr);
        ahead.ready.store(true, std::memory_order_release);
    });
    ChunkResult result;
    try {
        result = solveChunk(options, work, loaded, cancel, trader);
    } catch (...) {
        prober.join();
        throw;
    }
    prober.join();
    if (!ahead.result.modelFailed)
        keepModel(kept, std::move(next));
    return result;
}

}  // namespace quarvel
