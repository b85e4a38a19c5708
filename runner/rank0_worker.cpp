#include "rank0_worker.h"

#include "chunk_solver.h"
#include "stop_signal.h"

namespace quarvel {
namespace coordination {

namespace {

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

}  // namespace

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

}  // namespace coordination
}  // namespace quarvel
