// The checkpoint of a run, kept in DIR/.quarvel-fva/: for each model in
// progress a folder models/NAME/ with the run's key, the model's chunking
// (its reaction count and chunk size, once known) and one file per finished
// chunk, and for each finished model a marker done/NAME with its key. Every
// file is written whole and renamed into place, so a run killed at any
// moment leaves a checkpoint that the same command resumes from. The key
// says what the results depend on (the model file's content, the options);
// a checkpoint under another key is discarded, not mixed in.
#ifndef QUARVEL_CHECKPOINT_H
#define QUARVEL_CHECKPOINT_H

#include "chunk_result.h"
#include "run_options.h"

#include <string>
#include <vector>

namespace quarvel {

struct ModelCheckpoint {
    bool finished = false;          // the result files are there, under this key
    int total = -1;                 // reactions analysed, once the model was read
    int size = 0;                   // its chunk size, likewise
    std::vector<int> chunksDone;    // chunks already in the checkpoint
};

// What the results of one model file depend on, as lines of text: the
// file's content (modelHash, from fileContentHash; "" when unreadable),
// the settings and what else the files written depend on.
std::string checkpointKey(const RunOptions &options, const std::string &modelHash);

// Opens (or starts) the checkpoint of result NAME under outDir: reports what
// is already done, discards leftovers of another key and half-written
// temporary files. resultFiles are the files a finished model has written.
ModelCheckpoint openCheckpoint(const std::string &outDir, const std::string &name,
                               const std::string &key, const std::vector<std::string> &resultFiles);

// The key of the unfinished work on NAME that the checkpoint holds; ""
// when it holds none.
std::string unfinishedKey(const std::string &outDir, const std::string &name);

// Saves how a model is cut into chunks, once it is known.
void savePlan(const std::string &outDir, const std::string &name, int total, int size);

// Saves one finished chunk (write, then rename).
void saveChunk(const std::string &outDir, const std::string &name, const ChunkResult &chunk);

// Reads chunks 0 .. count-1 back, in order. Throws std::runtime_error when
// one is missing or unreadable.
std::vector<ChunkResult> loadChunks(const std::string &outDir, const std::string &name, int count);

// Marks the model finished under key and removes its chunk files.
void finishCheckpoint(const std::string &outDir, const std::string &name, const std::string &key);

// Removes what the checkpoint holds of a model that cannot be analysed.
void discardCheckpoint(const std::string &outDir, const std::string &name);

// The text of a chunk file, and back (exact: numbers as %.17g).
std::string chunkText(const ChunkResult &chunk);
ChunkResult parseChunkText(const std::string &text);

}  // namespace quarvel

#endif
