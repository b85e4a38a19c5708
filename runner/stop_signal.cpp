/*
 * One handler notes the signal's number and raises a flag that other code polls.
 */
#include "stop_signal.h"

#include <csignal>
#include <initializer_list>

namespace quarvel {

static std::atomic<bool> requested(false);
static volatile std::sig_atomic_t received = 0;

static void onStopSignal(int signal)
{
    // Stored before the flag, so whoever sees the flag set can already read the number.
    received = signal;
    requested.store(true);
}

void watchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

const std::atomic<bool> &stopRequested()
{
    return requested;
}

int stopSignal()
{
    return received;
}

}  // namespace quarvel
