#include "idle_help.h"

#include "bounds_relay.h"
#include "mpi_link.h"
#include "wire_format.h"

#include <algorithm>
#include <mutex>

namespace quarvel {
namespace coordination {

namespace {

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

// True when the slot's rank has model `model` read, in hand or kept.
bool holdsModel(const Slot &slot, int model)
{
    return slot.lastModel == model || std::find(slot.kept.begin(), slot.kept.end(), model) != slot.kept.end();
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

}  // namespace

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

}  // namespace coordination
}  // namespace quarvel
