#include "work_plan.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

WorkPlan makeWorkPlan(int models, int workers, int fixedSize)
{
    WorkPlan plan;
    plan.workers = std::max(1, workers);
    plan.fixedSize = std::max(0, fixedSize);
    plan.models.resize(models);
    for (int i = 0; i < models; ++i)
        plan.order.push_back(i);
    return plan;
}

void orderModelsBySize(WorkPlan &plan, const std::vector<long long> &fileBytes)
{
    // at() throws when the list has fewer sizes than the plan has models.
    std::stable_sort(plan.order.begin(), plan.order.end(), [&](int a, int b) {
        return fileBytes.at(a) > fileBytes.at(b);
    });
    long long all = 0;
    for (long long bytes : fileBytes)
        all += std::max(0LL, bytes);
    // Shares stay at -1, not known, when no file has a positive size. Sizes of 300, 100 and -1
    // give 0.75, 0.25 and 0.
    plan.share.assign(fileBytes.size(), -1.0);
    for (size_t i = 0; all > 0 && i < fileBytes.size(); ++i)
        plan.share[i] = (double)std::max(0LL, fileBytes[i]) / (double)all;
}

int chooseChunkSize(int total, int models, int workers, int fixedSize, double share)
{
    if (fixedSize > 0)
        return fixedSize;
    if (total <= 0)
        return 1;
    // Rounded up: 4 workers and 3 models give (8 + 2) / 3 = 3 chunks each, so 1,000 reactions go
    // in chunks of 334.
    long long wanted = models == 1 ? workers : (2LL * workers + models - 1) / std::max(1, models);
    // A share of 0.75 with 4 workers asks for 6 chunks. The 1e-9 keeps a rounding error just above
    // a whole number from adding a chunk.
    if (models > 1 && share > 0)
        wanted = std::max<long long>(wanted, (long long)std::ceil(2.0 * workers * std::min(share, 1.0) - 1e-9));
    // A single worker cuts 6,000 reactions into 6 chunks of 1,000, but keeps 5,000 of a lone model
    // whole.
    int largest = workers == 1 && total > ONE_PROCESS_WHOLE_UP_TO ? LARGEST_CHUNK_ONE_PROCESS : LARGEST_CHUNK;
    long long chunks = std::max<long long>(wanted, (total + largest - 1) / largest);
    chunks = std::min<long long>(chunks, (total + SMALLEST_CHUNK - 1) / SMALLEST_CHUNK);
    chunks = std::max<long long>(chunks, 1);
    return (int)((total + chunks - 1) / chunks);
}

static void learnPlan(ModelPlan &model, int total, int size)
{
    model.total = total;
    model.size = size;
    model.probes = 0;
    // Wipes all chunk states, so it must not run on a model whose chunks are already out.
    model.state.assign(chunkCount(total, size), ChunkState::ToDo);
}

void planFromCheckpoint(WorkPlan &plan, int model, int total, int size, const std::vector<int> &chunksDone)
{
    // Without a usable count and size the model stays unknown and is probed like the others.
    if (total < 0 || size <= 0)
        return;
    ModelPlan &m = plan.models[model];
    learnPlan(m, total, size);
    // Chunk numbers fit only the size they were cut at, hence the checkpoint's size is kept. If
    // this marks the last chunk, recordResult will not report Completed; modelChunksDone tells.
    for (int c : chunksDone)
        if (c >= 0 && c < (int)m.state.size())
            m.state[c] = ChunkState::Done;
}

static bool active(const ModelPlan &model)
{
    return !model.failed && !model.finished;
}

static int firstToDo(const ModelPlan &model)
{
    for (size_t c = 0; c < model.state.size(); ++c)
        if (model.state[c] == ChunkState::ToDo)
            return (int)c;
    return -1;
}

static bool handOutChunk(WorkPlan &plan, int model, Assignment &next)
{
    ModelPlan &m = plan.models[model];
    if (!active(m) || m.total < 0 || firstToDo(m) < 0)
        return false;
    next.model = model;
    next.chunk = firstToDo(m);
    next.size = m.size;
    m.state[next.chunk] = ChunkState::HandedOut;
    return true;
}

// Takes out a probe of the first model in the plan's order that is still to
// be probed, other than `besides`: one nobody probes yet, or with probedToo
// one that another rank is probing. -1 when there is none.
static int takeProbe(WorkPlan &plan, int besides, bool probedToo)
{
    for (int i : plan.order) {
        ModelPlan &m = plan.models[i];
        if (i != besides && active(m) && m.total < 0 && (probedToo || m.probes == 0)) {
            m.probes++;
            return i;
        }
    }
    return -1;
}

// True when all that waits of the model is one chunk, and another rank
// keeps the model read.
static bool leftToItsKeeper(const WorkPlan &plan, int model, const std::vector<char> &keptElsewhere)
{
    // A missing or short list means that no other rank keeps the model.
    if ((size_t)model >= keptElsewhere.size() || !keptElsewhere[model])
        return false;
    const std::vector<ChunkState> &state = plan.models[model].state;
    return std::count(state.begin(), state.end(), ChunkState::ToDo) == 1;
}

static void probeOf(int model, Assignment &next)
{
    next.model = model;
    next.chunk = PROBE;
    next.size = 0;
}

bool nextAssignment(WorkPlan &plan, int preferred, Assignment &next, const std::vector<char> &keptElsewhere)
{
    int count = (int)plan.models.size();
    // The rank's own model comes first, even its last chunk.
    if (preferred >= 0 && preferred < count && handOutChunk(plan, preferred, next))
        return true;
    // Chunks of models already probed, in the plan's order: finish models in order.
    for (int i : plan.order)
        if (!leftToItsKeeper(plan, i, keptElsewhere) && handOutChunk(plan, i, next))
            return true;
    // A model not yet probed (a read either way); then a chunk left to its
    // keeper; else a model probed by another rank.
    int model = takeProbe(plan, -1, false);
    if (model >= 0) {
        probeOf(model, next);
        return true;
    }
    // The same pass without the keeper's claim, so that a last chunk does not wait while this rank
    // idles.
    for (int i : plan.order)
        if (handOutChunk(plan, i, next))
            return true;
    model = takeProbe(plan, preferred, true);
    if (model < 0)
        return false;
    probeOf(model, next);
    return true;
}

int probeAheadFor(WorkPlan &plan, int besides)
{
    return takeProbe(plan, besides, false);
}

Recorded recordResult(WorkPlan &plan, const ChunkResult &result)
{
    if (result.model < 0 || result.model >= (int)plan.models.size())
        return Recorded::Nothing;
    ModelPlan &m = plan.models[result.model];
    // Late results of a failed or finished model are dropped.
    if (!active(m))
        return Recorded::Nothing;
    if (result.modelFailed) {
        m.failed = true;
        return Recorded::Nothing;
    }
    if (result.chunk == PROBE) {
        // Two ranks may probe one model. The first answer fixes the plan; planning again would
        // lose chunks handed out or done since.
        if (m.total >= 0)
            return Recorded::Nothing;
        double share = (size_t)result.model < plan.share.size() ? plan.share[result.model] : -1.0;
        learnPlan(m, result.total,
                  chooseChunkSize(result.total, (int)plan.models.size(), plan.workers, plan.fixedSize, share));
        return Recorded::Planned;
    }
    if (result.chunk < 0 || result.chunk >= (int)m.state.size())
        return Recorded::Nothing;
    if (result.cancelled) {
        // Only a chunk still out goes back: one that another result has made Done stays so.
        if (m.state[result.chunk] == ChunkState::HandedOut)
            m.state[result.chunk] = ChunkState::ToDo;
        return Recorded::Nothing;
    }
    bool wasDone = m.state[result.chunk] == ChunkState::Done;
    m.state[result.chunk] = ChunkState::Done;
    // A repeated result finds the chunk Done already, so Completed is reported once per model.
    return !wasDone && modelChunksDone(m) ? Recorded::Completed : Recorded::Nothing;
}

void returnAssignment(WorkPlan &plan, const Assignment &lost)
{
    if (lost.model < 0 || lost.model >= (int)plan.models.size())
        return;
    ModelPlan &m = plan.models[lost.model];
    // learnPlan sets the count to 0 while other probes may be out, so a probe lost later must not
    // take it below 0.
    if (lost.chunk == PROBE)
        m.probes = std::max(0, m.probes - 1);
    else if (lost.chunk < (int)m.state.size() && m.state[lost.chunk] == ChunkState::HandedOut)
        m.state[lost.chunk] = ChunkState::ToDo;
}

void markModelFailed(WorkPlan &plan, int model)
{
    plan.models[model].failed = true;
}

void markModelFinished(WorkPlan &plan, int model)
{
    plan.models[model].finished = true;
}

int piecesWaiting(const WorkPlan &plan)
{
    int pieces = 0;
    for (const ModelPlan &m : plan.models) {
        if (!active(m))
            continue;
        // A model being probed adds nothing; one that nobody probes counts as one piece.
        if (m.total < 0)
            pieces += m.probes == 0;
        else
            pieces += (int)std::count(m.state.begin(), m.state.end(), ChunkState::ToDo);
    }
    return pieces;
}

bool planComplete(const WorkPlan &plan)
{
    return std::all_of(plan.models.begin(), plan.models.end(),
                       [](const ModelPlan &m) { return !active(m); });
}

bool modelChunksDone(const ModelPlan &model)
{
    // The count is tested first because all_of is true for the empty list of a model not yet
    // probed.
    return model.total >= 0 && std::all_of(model.state.begin(), model.state.end(),
                                           [](ChunkState s) { return s == ChunkState::Done; });
}

void planProgress(const WorkPlan &plan, long long &done, long long &known)
{
    done = known = 0;
    for (const ModelPlan &m : plan.models) {
        // Models without a count have no chunks listed, so `known` grows as probes come in.
        known += (long long)m.state.size();
        done += std::count(m.state.begin(), m.state.end(), ChunkState::Done);
    }
}

}  // namespace quarvel
