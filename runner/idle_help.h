// Helping idle ranks: a rank with nothing else to do takes the slowest
// chunk in flight from its other end, the two trade the ends they have
// done, and the first to finish stops the other. Helpers go back to work
// of their own when work waits.
#ifndef QUARVEL_IDLE_HELP_H
#define QUARVEL_IDLE_HELP_H

#include "coordinator_run.h"

#include <vector>

namespace quarvel {
namespace coordination {

// Tells a rank to stop its chunk: its result is in from the chunk's other
// holder, or the rank is wanted for other work.
void tellOver(Run &run, const Slot &working);

// Ends a chunk has done: kept for a rank that comes to help it, and passed
// on to the rank that holds the same chunk.
void keepEnds(Run &run, Slot &slot, const EndsNote &note);

// The two holders of a chunk part; the other one goes on alone.
void partHolders(Run &run, Slot &slot);

// Every other busy rank that holds the slot's chunk.
std::vector<Slot *> otherHolders(Run &run, const Slot &slot);

// Sets the idle slot's rank to help a chunk in flight; false when none is
// worth a helper.
bool giveHelp(Run &run, Slot &slot);

// As many helpers as there are pieces of work waiting go back to work of
// their own.
void recallHelpers(Run &run);

}  // namespace coordination
}  // namespace quarvel

#endif
