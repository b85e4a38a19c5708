// One piece of work and what comes back from it. A model's reactions (all,
// or those --reactions lists, in that order) are cut into chunks of one size
// per model, chosen once the model's reaction count is known and kept in
// the checkpoint, so that chunk c of a model is the same list positions in
// a resumed run whatever its number of ranks. The chunks follow the model's
// work order, the list with each group of coupled reactions together (one
// solve gives a whole group's ranges, but only within one chunk). The first piece of work on a
// model is a probe: read it, and say how many reactions it analyses.
#ifndef QUARVEL_CHUNK_RESULT_H
#define QUARVEL_CHUNK_RESULT_H

#include <cmath>
#include <string>
#include <vector>

namespace quarvel {

// chunk of an Assignment that asks only for the model's reaction count
const int PROBE = -1;

// A model's optimum as the engine found it (value, flux vector, basis in
// the codes of the run's solver), passed on so that each chunk's engine call
// starts from it instead of solving it again.
struct ModelOptimum {
    bool known = false;
    double objective = NAN;
    bool certified = false;   // the engine's Result::optimumCertified
    std::vector<double> flux;
    std::vector<int> basisRows, basisColumns;
};

// Bounds that solutions of a model's chunks reached under the held row of
// one optimum (that optimum's objective): traded between the chunks in
// flight, so that an end settled by one rank's solution is solved nowhere
// else. bits per column: the engine's BOUND_LOWER and BOUND_UPPER.
struct BoundsNote {
    int model = -1;
    double objective = NAN;
    std::vector<int> columns;
    std::vector<unsigned char> bits;
};

// Ends of one chunk that a rank's engine call has done, with their values
// (per column solved for: BOUND_LOWER its minimum, BOUND_UPPER its
// maximum). When an idle rank helps a slow one with its chunk, from the
// chunk's other end, the two trade these through rank 0, and each takes
// the other's ends as done. over: the chunk's result is in; stop.
struct EndsNote {
    int model = -1;
    int chunk = -1;
    double objective = NAN;         // the optimum the ends were solved from
    bool over = false;
    long long open = -1;            // ends the sender has not done yet
    std::vector<int> columns;
    std::vector<unsigned char> ends;
    std::vector<double> values;
};

struct Assignment {
    int model = -1;
    int chunk = PROBE;
    int size = 0;               // list positions per chunk of this model
    ModelOptimum optimum;       // with a rank's first chunk of a model, once known
    BoundsNote bounds;          // with a chunk: the model's bounds reached so far
    // A model to probe beside this piece, on a thread of its own, so that
    // its reading and optimum are done when the threads come to it; -1: none.
    int probeAhead = -1;
    // A chunk another rank holds already: done from the far end of its
    // order, trading ends with that rank, until one of the two ends.
    bool help = false;
};

struct ChunkResult {
    int model = -1;             // position of the model file on the command line
    int chunk = -1;
    int total = -1;             // reactions the model analyses; -1 when it failed
    int first = 0;              // list position of the chunk's first reaction
    bool modelFailed = false;   // the model could not be read or set up: message says why
    bool cancelled = false;     // stopped before its end: not to be kept
    int status = 0;             // 0 done, 1 the model has no optimum, 2 a reaction failed
    double objective = NAN;     // the model's optimum
    double held = NAN;          // the bound of the held-objective row
    std::string message;        // what went wrong, in words ("" when nothing did)
    std::string failedReaction; // id of the first reaction without a value, or ""
    std::vector<std::string> ids, names;
    std::vector<double> minimum, maximum;
    std::vector<int> positions; // list position of each row
    long long lpsSolved = 0;    // by the chunk's engine call
    std::string solver;         // the LP solver it ran on: "glpk" or "clp"
    ModelOptimum optimum;       // when this rank solved the model's optimum for it
};

// Chunks of a model that analyses total reactions (at least one, so that a
// model with none still has a result).
inline int chunkCount(int total, int chunkSize)
{
    return total <= 0 || chunkSize <= 0 ? 1 : (total + chunkSize - 1) / chunkSize;
}

}  // namespace quarvel

#endif
