// Rank 0's account of a run, which the coordinator's files share: the
// slot of each rank, each model's output names, the optima and bounds
// passed on, and the counts the run ends with.
#ifndef QUARVEL_COORDINATOR_RUN_H
#define QUARVEL_COORDINATOR_RUN_H

#include "chunk_result.h"
#include "file_writer.h"
#include "rank0_worker.h"
#include "run_options.h"
#include "work_plan.h"

#include <chrono>
#include <string>
#include <vector>

namespace quarvel {
namespace coordination {

using Clock = std::chrono::steady_clock;

struct Slot {
    int rank = 0;          // 0: the local worker thread
    bool busy = false;
    bool waiting = false;  // has asked for work and got none yet
    Assignment work;
    int lastModel = -1;    // the model it has read
    std::vector<int> kept; // models its rank keeps read beside that one, oldest first (KeptModels)
    int optimumOf = -1;    // the model whose optimum it holds
    int probeAhead = -1;   // the model it probes beside its work, or -1
    int partner = -1;      // the slot that holds the same chunk (helping it or helped), or -1
    EndsNote ends;         // the ends its chunk has done so far, for a helper's start
};

struct ModelOutput {
    std::string name;      // NAME of DIR/NAME.tsv; "" for a file of no known kind
    std::string hash;      // of the model file's content, "" when unreadable
    std::string key;
    std::string table, mat;
};

struct Run {
    const RunOptions &options;
    WorkPlan plan;
    std::vector<ModelOutput> outputs;
    std::vector<ModelOptimum> optima;   // per model in progress, once a rank solved it
    // Per model in progress, per column: the bounds its chunks reached
    // from that optimum (BOUND_LOWER, BOUND_UPPER bits).
    std::vector<std::vector<unsigned char>> reached;
    // Per model, the bounds reached since they were last passed on; passed
    // on to the model's chunks in flight once per period, as one note each,
    // so that many chunks of one model do not multiply the messages.
    std::vector<BoundsNote> pending;
    Clock::time_point lastPassOn = Clock::now();
    std::vector<long long> lpsSolved;   // per model, by this run's chunks
    long long lpsInAll = 0;             // by every chunk, those that end after their model's write too
    std::vector<Slot> slots;
    LocalWorker local;
    FileWriter writer;
    int written = 0, failed = 0, troubled = 0, already = 0;
    int helps = 0;                      // helpers started on chunks
    Clock::time_point started = Clock::now(), lastProgress = Clock::now();

    explicit Run(const RunOptions &o) : options(o) {}
};

// A line of progress on stdout, unless the run is quiet.
void say(const Run &run, const std::string &line);
// A line on stderr, whatever the run's settings.
void complain(const std::string &line);

// A model that cannot be analysed: its chunks in flight stop (their
// results would be dropped).
void failModel(Run &run, int model, const std::string &message);

// Sends a piece of work to the slot's rank, which is busy with it then.
void handOut(Run &run, Slot &slot, const Assignment &next);

}  // namespace coordination
}  // namespace quarvel

#endif
