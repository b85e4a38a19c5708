// The bounds relay: the bounds a model's chunks reach from its optimum go
// to its later chunks, and to its other chunks in flight once per period;
// the optimum goes with them to a rank that does not hold it yet.
#ifndef QUARVEL_BOUNDS_RELAY_H
#define QUARVEL_BOUNDS_RELAY_H

#include "coordinator_run.h"

namespace quarvel {
namespace coordination {

// Bounds a chunk reached: kept for the model's later chunks, and those new
// here kept to pass on to its other chunks in flight.
void keepBounds(Run &run, const BoundsNote &note);

// Once per period, each model's new bounds go to every chunk of it in
// flight.
void passOnBounds(Run &run);

// The model's optimum goes to a rank that does not hold it yet, and the
// bounds its chunks reached so far go with a chunk.
void addOptimumAndBounds(Run &run, Slot &slot, Assignment &next);

}  // namespace coordination
}  // namespace quarvel

#endif
