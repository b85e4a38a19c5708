// Rank 0's account of the work: which chunks of which models are to do,
// handed out or done. A model's chunk count is known only once some rank
// has read the model (or the checkpoint says), so until then its chunks are
// handed out on speculation, at most one per worker ahead; a chunk past the
// model's end comes back empty and costs that rank only the model's reading.
#ifndef QUARVEL_WORK_PLAN_H
#define QUARVEL_WORK_PLAN_H

#include "chunk_result.h"

#include <vector>

namespace quarvel {

enum class ChunkState { ToDo, HandedOut, Done };

struct ModelPlan {
    bool failed = false;
    bool finished = false;            // its result files are written
    int total = -1;                   // reactions analysed; -1 until known
    int chunks = -1;                  // chunk count; -1 until known
    std::vector<ChunkState> state;    // per chunk; grows by speculation
};

struct WorkPlan {
    int chunkSize = 1;
    int workers = 1;                  // how far to speculate
    std::vector<ModelPlan> models;
};

struct Assignment {
    int model = -1;
    int chunk = -1;
};

WorkPlan makeWorkPlan(int models, int chunkSize, int workers);

// Records what a checkpoint already holds for a model.
void planFromCheckpoint(WorkPlan &plan, int model, int total, const std::vector<int> &chunksDone);

// The next chunk to hand out, or false when there is none for now (more may
// come as results arrive).
bool nextAssignment(WorkPlan &plan, Assignment &next);

// Takes a result in. Returns true when it completes its model (every chunk
// of it done), so the model's files can be written.
bool recordResult(WorkPlan &plan, const ChunkResult &result);

// Puts a handed-out chunk back to be done again (its result was lost).
void returnAssignment(WorkPlan &plan, const Assignment &lost);

void markModelFailed(WorkPlan &plan, int model);
void markModelFinished(WorkPlan &plan, int model);

// True when every model is finished or failed.
bool planComplete(const WorkPlan &plan);

// Chunks done and chunks known, over every model whose count is known.
void planProgress(const WorkPlan &plan, long long &done, long long &known);

}  // namespace quarvel

#endif
