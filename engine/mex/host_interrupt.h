// Whether the user pressed Ctrl-C while a MEX call runs, asked from the
// calling thread; and, once the call has cleaned up, passing it on.
#ifndef FVA_HOST_INTERRUPT_H
#define FVA_HOST_INTERRUPT_H

bool hostInterruptPending();
// Raise the host's interrupt (Octave) or an error saying so (MATLAB).
void passInterruptOn();

#endif
