// Rank 0's account of the work: which chunks of which models are to do,
// handed out or done. A model is first probed (read by a rank that reports
// its reaction count); its chunk size is then chosen from that count, the
// number of models and the number of workers, and kept for the model.
#ifndef QUARVEL_WORK_PLAN_H
#define QUARVEL_WORK_PLAN_H

#include "chunk_result.h"

#include <vector>

namespace quarvel {

enum class ChunkState { ToDo, HandedOut, Done };

struct ModelPlan {
    bool failed = false;
    bool finished = false;            // its result files are written
    int probes = 0;                   // probes of it out
    int total = -1;                   // reactions analysed; -1 until known
    int size = 0;                     // list positions per chunk, once known
    std::vector<ChunkState> state;    // per chunk, once known
};

struct WorkPlan {
    int workers = 1;
    int fixedSize = 0;                // --chunk, or 0 to choose per model
    std::vector<ModelPlan> models;
    std::vector<int> order;           // models in the order they are taken up
    std::vector<double> share;        // per model, its part of the list's file bytes, once known
};

enum class Recorded { Nothing, Planned, Completed };

// Chunks stay within these sizes when the size is chosen per model. A
// chunk's solutions settle only its own reactions for free, so the fewer
// the chunks the fewer LPs in all: a list of models goes model by model
// where it can; the largest size bounds what an interrupted run loses.
const int SMALLEST_CHUNK = 50;
const int LARGEST_CHUNK = 20000;
// One process cuts a large model into chunks too, so that a run killed in
// the middle of it keeps what it finished: each chunk starts from the
// model's optimum and the bounds the chunks before it reached, so the cut
// costs few LPs, but each chunk's start costs time (in chunks of 1,000 on
// four threads, iJO1366 took 19 % longer and yeast-GEM 12 %; Recon3D and
// Human-GEM up to 11 %, bench/runner_one_process_chunks). So a model of up
// to ONE_PROCESS_WHOLE_UP_TO reactions, which takes a few seconds
// (yeast-GEM, 4,131: 3 s on one thread), stays whole; a larger one
// (Recon3D: 16 s) goes in chunks of a second or two.
const int ONE_PROCESS_WHOLE_UP_TO = 5000;
const int LARGEST_CHUNK_ONE_PROCESS = 1000;

WorkPlan makeWorkPlan(int models, int workers, int fixedSize);

// Takes the models up largest file first (ties in list order), so that the
// last models of a list to finish are small ones and few ranks wait on them;
// notes each model's share of the list's bytes for its chunk size.
void orderModelsBySize(WorkPlan &plan, const std::vector<long long> &fileBytes);

// The chunk size of a model of total reactions: about two chunks per worker
// over a list, so that the last chunks leave few workers idle, and one per
// worker for a model alone (its chunks take about the same time, and more
// chunks need more pivots per LP). Over a list, a model that holds a large
// share (0 to 1, or negative when not known) of the list's file bytes gets
// that share of two chunks per worker, so that the largest model of a short
// list does not run on alone while the others are done; the chunks of a model
// trade bounds, so the cut costs few LPs. One worker (one process) takes
// chunks of LARGEST_CHUNK_ONE_PROCESS at most of a model of more than
// ONE_PROCESS_WHOLE_UP_TO reactions.
int chooseChunkSize(int total, int models, int workers, int fixedSize, double share = -1);

// Records what a checkpoint already holds for a model.
void planFromCheckpoint(WorkPlan &plan, int model, int total, int size, const std::vector<int> &chunksDone);

// The next piece of work, a chunk of model `preferred` where it has one to
// do (the rank has that model read already), else of the models in the
// plan's order; false when there is none for
// now (more may come as results arrive). The last chunk of a model that
// another rank keeps read (keptElsewhere[model] nonzero) is left to that
// rank while a chunk or a probe of another model waits: its keeper takes
// it up without a read. With nothing else to do, a rank
// probes a model that another rank is probing: it reads the model and
// solves its optimum meanwhile, and starts on its chunks as soon as they
// are planned.
bool nextAssignment(WorkPlan &plan, int preferred, Assignment &next,
                    const std::vector<char> &keptElsewhere = std::vector<char>());

// A model for a busy rank to probe beside its piece of work: the first in
// the plan's order that nobody probes yet, other than `besides`; -1 when
// there is none. Counted as a probe out.
int probeAheadFor(WorkPlan &plan, int besides);

// Takes a result in: Planned when a probe fixed its model's chunks,
// Completed when the result was its model's last chunk.
Recorded recordResult(WorkPlan &plan, const ChunkResult &result);

// Puts a handed-out piece back to be done again (its result was lost).
void returnAssignment(WorkPlan &plan, const Assignment &lost);

void markModelFailed(WorkPlan &plan, int model);
void markModelFinished(WorkPlan &plan, int model);

// The pieces of work waiting: chunks to do, and models that wait for
// their first probe.
int piecesWaiting(const WorkPlan &plan);

// True when every model is finished or failed.
bool planComplete(const WorkPlan &plan);

// True when every chunk of the model is done.
bool modelChunksDone(const ModelPlan &model);

// Chunks done and chunks known, over every model whose count is known.
void planProgress(const WorkPlan &plan, long long &done, long long &known);

}  // namespace quarvel

#endif
