// Octave notes Ctrl-C in octave_signal_caught (and, once handled, in
// octave_interrupt_state) and acts on it only where the interpreter looks,
// so a long MEX call must look itself. MATLAB's counterpart is the
// undocumented utIsInterruptPending of libut.
#include "host_interrupt.h"

#include "mex.h"

#if defined(MATLAB_MEX_FILE)
extern "C" bool utIsInterruptPending(void);

bool hostInterruptPending()
{
    return utIsInterruptPending();
}

void passInterruptOn()
{
    mexErrMsgIdAndTxt("fvaengine:interrupted", "fvaengine: interrupted by the user (Ctrl-C).");
}

#else
#include <octave/quit.h>

bool hostInterruptPending()
{
    return octave_signal_caught != 0 || octave_interrupt_state > 0;
}

void passInterruptOn()
{
    // octave_quit throws Octave's interrupt exception, as any built-in
    // does on Ctrl-C; should the signal have been taken meanwhile, say so.
    octave_quit();
    mexErrMsgIdAndTxt("fvaengine:interrupted", "fvaengine: interrupted by the user (Ctrl-C).");
}
#endif
