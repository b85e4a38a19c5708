// The little of MPI the runner uses, behind plain functions, so that the
// program builds and runs as one process where MPI is not there. MPI is
// started only when the program was launched by mpirun or srun; a plain
// start runs the whole job in this process.
#ifndef QUARVEL_MPI_LINK_H
#define QUARVEL_MPI_LINK_H

#include <string>

namespace quarvel {

enum MessageTag { TAG_REQUEST = 1, TAG_RESULT = 2, TAG_ASSIGN = 3, TAG_STOP = 4, TAG_BOUNDS = 5, TAG_ENDS = 6 };

// Starts MPI when launched under an MPI launcher; true when it did.
bool startMessaging(int *argc, char ***argv);

int processRank();        // 0 without MPI
int processCount();       // 1 without MPI
int processesOnThisNode();
std::string nodeName();

// A blocking send of bytes.
void sendMessage(int destination, int tag, const std::string &bytes);

// A send that returns at once: the bytes are kept until the receiver has
// them. For messages that cross a rank's own sends (two blocking sends to
// each other would wait for ever).
void postMessage(int destination, int tag, const std::string &bytes);

// Takes one waiting message, if any, without blocking. source < 0 takes
// one from any rank.
bool takeMessage(int source, int &from, int &tag, std::string &bytes);

// Takes one waiting message of this tag only, if any, without blocking.
bool takeTaggedMessage(int source, int tag, int &from, std::string &bytes);

// Every rank says whether it refuses to go on; all get the lowest rank that
// does, or -1 when none does. A collective call: every rank must make it.
int firstRankRefusing(bool refusing);

void stopMessaging();

// Whether this build has MPI at all (for --version).
bool messagingBuilt();

}  // namespace quarvel

#endif
