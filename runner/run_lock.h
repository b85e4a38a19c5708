// One run at a time per result folder: two runs writing one checkpoint
// would each finish the other's models with their own chunks. Rank 0 holds
// a lock on DIR/.quarvel-fva/lock while it runs; the system drops the lock
// when the process ends, however it ends.
#ifndef QUARVEL_RUN_LOCK_H
#define QUARVEL_RUN_LOCK_H

#include <string>

namespace quarvel {

// Takes the lock of outDir for the rest of the process. Throws
// std::runtime_error naming the folder (and the holder's pid where the
// system tells it) when another process holds it.
void lockResultFolder(const std::string &outDir);

}  // namespace quarvel

#endif
