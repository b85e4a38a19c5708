// Octave notes Ctrl-C in octave_signal_caught (and, once handled, in
// octave_interrupt_state) and acts on it only where the interpreter looks,
// so a long MEX call must look itself. MATLAB's counterpart is the
// undocumented utIsInterruptPending of libut, which the test host offers
// too, so that a test can press Ctrl-C at a chosen point.
#include "host_interrupt.h"

#include "mex.h"

#include <string>

#if defined(MATLAB_MEX_FILE) || defined(MEXHOST_MEX_H)
extern "C" bool utIsInterruptPending(void);

bool hostInterruptPending()
{
    return utIsInterruptPending();
}

#else
#include <octave/quit.h>

bool hostInterruptPending()
{
    return octave_signal_caught != 0 || octave_interrupt_state > 0;
}
#endif

void passInterruptOn(const char *routine)
{
#if !defined(MATLAB_MEX_FILE) && !defined(MEXHOST_MEX_H)
    // octave_quit throws Octave's interrupt exception, as any built-in
    // does on Ctrl-C; should the signal have been taken meanwhile, say so.
    octave_quit();
#endif
    std::string identifier = std::string(routine) + ":interrupted";
    mexErrMsgIdAndTxt(identifier.c_str(), "%s: interrupted by the user (Ctrl-C).", routine);
}
