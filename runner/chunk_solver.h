// The work of one rank: read a model (kept while its chunks keep coming),
// find the listed reactions, and run the threaded engine over one chunk.
#ifndef QUARVEL_CHUNK_SOLVER_H
#define QUARVEL_CHUNK_SOLVER_H

#include "chunk_result.h"
#include "fva_engine.h"
#include "metabolic_model.h"
#include "run_options.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace quarvel {

// The model a rank works on, kept from one chunk to the next.
struct LoadedModel {
    int model = -1;
    std::string failure;        // why the model cannot be analysed, or ""
    MetabolicModel data;        // also the engine's LpModel
    std::vector<int> columns;   // 0-based columns of the listed reactions
    std::vector<int> order;     // list positions in the work order
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;  // the run's, or the one for its size
    ModelOptimum optimum;       // given by rank 0 or solved here, once known
    bool optimumTried = false;  // solved here, found or not
};

// Models a rank read earlier, kept beside the one it works on, so that a
// later chunk of one of them (a model it probed beside other work, or came
// back to) needs no second read: the few read last, oldest first. A model
// with a larger matrix than genome-scale ones is not kept.
struct KeptModels {
    std::vector<LoadedModel> models;
};
const size_t MODELS_KEPT = 3;
const size_t LARGEST_MODEL_KEPT = 2000000;   // entries of S

// The order of the kept, for the models themselves on a rank and for rank
// 0's account of them: `item` joins as the newest, in place of an older
// entry of the same model (isSame), and the oldest goes beyond MODELS_KEPT.
template <typename T, typename IsSame>
void keepNewest(std::vector<T> &kept, T &&item, IsSame isSame)
{
    kept.erase(std::remove_if(kept.begin(), kept.end(), isSame), kept.end());
    kept.push_back(std::move(item));
    if (kept.size() > MODELS_KEPT)
        kept.erase(kept.begin(), kept.end() - (long)MODELS_KEPT);
}

// Keeps a model that was read whole (not one that failed), in place of an
// older copy of it; the oldest goes beyond MODELS_KEPT.
void keepModel(KeptModels &kept, LoadedModel &&model);

// Moves the kept copy of model file `model` into `loaded`; false (loaded
// untouched) when none is kept.
bool takeKeptModel(KeptModels &kept, int model, LoadedModel &loaded);

// Trades with the other chunks of the model in flight: bounds with all of
// them; ends with rank 0, which starts a helper from them and passes them
// on between a chunk's two holders (and tells one that the chunk is over).
// Each sends `found` (when it has columns) and gives back the notes that
// came.
struct ChunkTrader {
    std::function<void(const BoundsNote &found, std::vector<BoundsNote> &learned)> bounds;
    std::function<void(const EndsNote &found, std::vector<EndsNote> &learned)> ends;
};

// Does one assignment on model file work.model (its index in
// options.modelFiles), reading the model into `loaded` first when it holds
// another one: a probe reports the reaction count, a chunk its ranges.
// Every chunk starts from the model's optimum: the one the assignment
// carries, or the one kept from an earlier chunk, or else one solved here
// and sent back in the result (as a probe does) for rank 0 to pass on.
// With a trader, a chunk starts from the bounds the assignment carries and
// trades bounds and its ends while it runs (not for a loopless run, whose
// LPs differ); a helping chunk sweeps from the far end of its order, and
// a note that the chunk is over stops it.
// Never throws: a model that cannot be read comes back with modelFailed set
// and the reason in message.
ChunkResult solveChunk(const RunOptions &options, Assignment work, LoadedModel &loaded,
                       const std::atomic<bool> *cancel, const ChunkTrader *trader = nullptr);

// The probe of a model beside a piece of work: its result, ready once the
// probe has ended (set on the probe's thread, read on the caller's).
struct ProbeAhead {
    std::atomic<bool> ready{false};
    ChunkResult result;      // model -1 without a probe
    bool sent = false;       // for the caller, once it has passed the result on
};

// solveChunk, and beside it, on a thread of its own, the probe of the model
// work.probeAhead names (its reading and optimum), into ahead. The trader,
// called on this thread while the chunk runs, may send ahead.result on as
// soon as it is ready. The chunk takes its model from `kept` when it is
// there; the model it leaves and the one probed join the kept ones.
ChunkResult solveChunkProbingAhead(const RunOptions &options, const Assignment &work, LoadedModel &loaded,
                                   KeptModels &kept, const std::atomic<bool> *cancel,
                                   const ChunkTrader *trader, ProbeAhead &ahead);

// The columns of the listed reaction ids, in the order given; every column
// when there is no list. Throws std::runtime_error naming an unknown id.
std::vector<int> listedColumns(const MetabolicModel &model, const std::vector<std::string> &ids);
// The solver --solver names, else the engine's choice for the model's size.
fvaengine::SolverKind solverFor(const RunOptions &options, const fvaengine::LpModel &lp);

// The work order of the list positions of `columns`: each group of coupled
// columns together, and groups spread evenly over the order, each kind
// (single columns, larger groups) in list order.
std::vector<int> workOrder(const fvaengine::LpModel &model, const std::vector<int> &columns);

}  // namespace quarvel

#endif
