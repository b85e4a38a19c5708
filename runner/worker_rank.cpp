#include "worker_rank.h"

#include "chunk_solver.h"
#include "mpi_link.h"
#include "stop_signal.h"
#include "wire_format.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace quarvel {

void pauseBetweenPolls()
{
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

// Rank 0's next word: an assignment (true) or stop (false).
static bool awaitAssignment(const RunOptions &options, Assignment &work)
{
    for (;;) {
        int from = 0, tag = 0;
        std::string bytes;
        if (stopRequested().load())
            return false;
        if (!takeMessage(0, from, tag, bytes)) {
            pauseBetweenPolls();
            continue;
        }
        // Bounds or ends for a chunk that has ended already.
        if (tag == TAG_BOUNDS || tag == TAG_ENDS)
            continue;
        if (tag != TAG_ASSIGN)
            return false;
        work = decodeAssignment(bytes);
        return work.model >= 0 && work.model < (int)options.modelFiles.size();
    }
}

// The rank's side of a trade through rank 0: a note of what its chunk found
// goes out (when it has columns), and the notes rank 0 passed on come in:
// bounds from the model's other chunks in flight, ends from the rank that
// holds the same chunk. A note that cannot be read is left out: it only
// costs solves (an "over" lost: the chunk runs to its end).
template <typename Note>
static void tradeWithRankZero(int tag, const Note &found, std::vector<Note> &learned,
                              std::string (*encode)(const Note &), Note (*decode)(const std::string &))
{
    if (!found.columns.empty())
        postMessage(0, tag, encode(found));
    int from = 0;
    std::string bytes;
    while (takeTaggedMessage(0, tag, from, bytes)) {
        try {
            learned.push_back(decode(bytes));
        } catch (const std::exception &) {
        }
    }
}

// A probe beside the chunk goes to rank 0 as soon as it has ended, so that
// its model's chunks can go out to idle ranks while this one's chunk runs.
static void sendProbeAhead(ProbeAhead &ahead)
{
    if (ahead.sent || !ahead.ready.load(std::memory_order_acquire) || ahead.result.model < 0)
        return;
    sendMessage(0, TAG_RESULT, encodeResult(ahead.result));
    ahead.sent = true;
}

int runWorkerRank(const RunOptions &options)
{
    LoadedModel loaded;
    KeptModels kept;
    ProbeAhead ahead;
    ChunkTrader trader;
    trader.bounds = [&](const BoundsNote &found, std::vector<BoundsNote> &learned) {
        sendProbeAhead(ahead);
        tradeWithRankZero(TAG_BOUNDS, found, learned, encodeBounds, decodeBounds);
    };
    trader.ends = [](const EndsNote &found, std::vector<EndsNote> &learned) {
        tradeWithRankZero(TAG_ENDS, found, learned, encodeEnds, decodeEnds);
    };
    sendMessage(0, TAG_REQUEST, "");
    Assignment work;
    while (awaitAssignment(options, work)) {
        ChunkResult result = solveChunkProbingAhead(options, work, loaded, kept, &stopRequested(), &trader, ahead);
        if (stopRequested().load())
            break;
        // The probe's result, where it has not gone yet, before the chunk's.
        sendProbeAhead(ahead);
        sendMessage(0, TAG_RESULT, encodeResult(result));
    }
    // Stopped by a signal: rank 0 or mpirun may be gone already, and
    // MPI_Finalize would wait for them.
    if (stopRequested().load())
        std::_Exit(3);
    return 0;
}

}  // namespace quarvel
