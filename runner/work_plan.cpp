#include "work_plan.h"

#include <algorithm>

namespace quarvel {

WorkPlan makeWorkPlan(int models, int chunkSize, int workers)
{
    WorkPlan plan;
    plan.chunkSize = std::max(1, chunkSize);
    plan.workers = std::max(1, workers);
    plan.models.resize(models);
    return plan;
}

static void learnTotal(ModelPlan &model, int total, int chunkSize)
{
    if (model.chunks >= 0)
        return;
    model.total = total;
    model.chunks = chunkCount(total, chunkSize);
    if ((int)model.state.size() > model.chunks)
        model.state.resize(model.chunks);  // speculative chunks past the end: nothing to wait for
    else
        model.state.resize(model.chunks, ChunkState::ToDo);
}

void planFromCheckpoint(WorkPlan &plan, int model, int total, const std::vector<int> &chunksDone)
{
    ModelPlan &m = plan.models[model];
    if (total < 0)
        return;
    learnTotal(m, total, plan.chunkSize);
    for (int c : chunksDone)
        if (c >= 0 && c < m.chunks)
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

static bool handOut(ModelPlan &model, int modelIndex, int chunk, Assignment &next)
{
    if (chunk >= (int)model.state.size())
        model.state.resize(chunk + 1, ChunkState::ToDo);
    model.state[chunk] = ChunkState::HandedOut;
    next.model = modelIndex;
    next.chunk = chunk;
    return true;
}

bool nextAssignment(WorkPlan &plan, Assignment &next)
{
    int count = (int)plan.models.size();
    // Chunks known to exist, earliest model first: finish models in order.
    for (int i = 0; i < count; ++i) {
        ModelPlan &m = plan.models[i];
        if (active(m) && m.chunks >= 0 && firstToDo(m) >= 0)
            return handOut(m, i, firstToDo(m), next);
    }
    // A model nobody has read yet: its first chunk.
    for (int i = 0; i < count; ++i) {
        ModelPlan &m = plan.models[i];
        if (active(m) && m.chunks < 0 && m.state.empty())
            return handOut(m, i, 0, next);
    }
    // Every model is started: read ahead into those of unknown size.
    for (int i = 0; i < count; ++i) {
        ModelPlan &m = plan.models[i];
        if (!active(m) || m.chunks >= 0)
            continue;
        if (firstToDo(m) >= 0)
            return handOut(m, i, firstToDo(m), next);
        if ((int)m.state.size() < plan.workers)
            return handOut(m, i, (int)m.state.size(), next);
    }
    return false;
}

bool recordResult(WorkPlan &plan, const ChunkResult &result)
{
    if (result.model < 0 || result.model >= (int)plan.models.size())
        return false;
    ModelPlan &m = plan.models[result.model];
    if (!active(m))
        return false;
    if (result.modelFailed) {
        m.failed = true;
        return false;
    }
    learnTotal(m, result.total, plan.chunkSize);
    if (result.beyondEnd || result.chunk < 0 || result.chunk >= m.chunks)
        return false;
    if (result.cancelled) {
        m.state[result.chunk] = ChunkState::ToDo;
        return false;
    }
    bool wasDone = m.state[result.chunk] == ChunkState::Done;
    m.state[result.chunk] = ChunkState::Done;
    if (wasDone)
        return false;
    return std::all_of(m.state.begin(), m.state.end(), [](ChunkState s) { return s == ChunkState::Done; });
}

void returnAssignment(WorkPlan &plan, const Assignment &lost)
{
    ModelPlan &m = plan.models[lost.model];
    if (lost.chunk < (int)m.state.size() && m.state[lost.chunk] == ChunkState::HandedOut)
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

bool planComplete(const WorkPlan &plan)
{
    return std::all_of(plan.models.begin(), plan.models.end(),
                       [](const ModelPlan &m) { return !active(m); });
}

void planProgress(const WorkPlan &plan, long long &done, long long &known)
{
    done = known = 0;
    for (const ModelPlan &m : plan.models) {
        if (m.chunks < 0)
            continue;
        known += m.chunks;
        done += std::count(m.state.begin(), m.state.end(), ChunkState::Done);
    }
}

}  // namespace quarvel
