// SIGINT, SIGTERM and SIGHUP ask the run to stop: a scheduler's time limit,
// a user's Ctrl-C, or mpirun ending the job when one of its ranks has died.
// The handler only sets a flag; the engine's threads watch it and stop.
#ifndef QUARVEL_STOP_SIGNAL_H
#define QUARVEL_STOP_SIGNAL_H

#include <atomic>

namespace quarvel {

void watchStopSignals();

// Set once a stop signal has arrived.
const std::atomic<bool> &stopRequested();

// The signal that asked to stop (0 when none has).
int stopSignal();

}  // namespace quarvel

#endif
