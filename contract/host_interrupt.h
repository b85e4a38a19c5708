// Ctrl-C during a long MEX call: whether the user pressed it, asked from
// the calling thread between solves, and, once the call has freed what it
// holds, passing it on to the host. Shared by the plug-ins and the engine's
// entries, for Octave, MATLAB and the test host.
#ifndef FVA_HOST_INTERRUPT_H
#define FVA_HOST_INTERRUPT_H

// What a plug-in's sweep returns in place of a RES code when Ctrl-C stopped
// it: the call then frees what it holds and passes the interrupt on.
enum { SWEEP_INTERRUPTED = -1 };

bool hostInterruptPending();
// Raise the host's interrupt (Octave) or an error saying that routine was
// interrupted (MATLAB, the test host). Does not return.
void passInterruptOn(const char *routine = "fvaengine");

#endif
