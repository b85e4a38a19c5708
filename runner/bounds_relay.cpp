#include "bounds_relay.h"

#include "fva_engine.h"
#include "mpi_link.h"
#include "wire_format.h"

namespace quarvel {
namespace coordination {

namespace {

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

}  // namespace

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

}  // namespace coordination
}  // namespace quarvel
