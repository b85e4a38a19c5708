// Rank 0's writing, on the file writer's thread: each model's names, key
// and checkpoint at the start, each finished chunk and plan into the
// checkpoint, and a model's table (and MAT file) once its last chunk is in.
#ifndef QUARVEL_OUTPUT_WRITING_H
#define QUARVEL_OUTPUT_WRITING_H

#include "coordinator_run.h"

#include <functional>
#include <string>

namespace quarvel {
namespace coordination {

// Empty when no model's table or unfinished work in the folder holds
// results of other settings (or --force replaces them); else why not.
std::string otherSettingsInFolder(const RunOptions &options);

// Names, keys and checkpoints of every model; what is done is not redone.
void prepareModels(Run &run);

// Puts the model's chunks together and writes its files.
void writeModel(Run &run, int model);

// A checkpoint write for a model, on the writer's thread.
void writeCheckpoint(Run &run, int model, std::function<void()> write);

// What a write job reports back: a failure ends its model, a written model
// is finished.
void takeWriteOutcomes(Run &run);

}  // namespace coordination
}  // namespace quarvel

#endif
