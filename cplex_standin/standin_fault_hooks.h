// The stand-in's side of fault injection (standin_faults.h): each
// operation asks here whether a test made this call fail, and reports the
// handles it opens and closes and the method it is set to. In the build
// that users get every hook is empty and no fault state exists.
#ifndef CPLEX_STANDIN_FAULT_HOOKS_H
#define CPLEX_STANDIN_FAULT_HOOKS_H

#ifdef CPX_STANDIN_FAULTS

#include "standin_faults.h"

namespace standin {

// Counts the call of op; true with *status set when a test made this call fail.
bool injectedFault(StandinOp op, int *status);
// Environments and problems opened (+1) and closed (-1).
void countEnvironments(int change);
void countProblems(int change);
void noteLpMethod(int method);
// True when a test took away the text of this code.
bool errorTextWithheld(int code);

}  // namespace standin

#define FAULT_INJECTED(op, status) standin::injectedFault(op, status)

#else

namespace standin {

inline void countEnvironments(int) {}
inline void countProblems(int) {}
inline void noteLpMethod(int) {}
inline bool errorTextWithheld(int) { return false; }

}  // namespace standin

// Never: the operations (and their names) exist only in the test build.
#define FAULT_INJECTED(op, status) false

#endif

#define RETURN_IF_INJECTED(op)                  \
    do {                                        \
        int injectedStatus;                     \
        if (FAULT_INJECTED(op, &injectedStatus)) \
            return injectedStatus;              \
    } while (0)

#endif
