// A link-time wrapper of glp_simplex for the fuzz builds of bandmoor: it
// fails a chosen solve and shortens the warm solves' time limit, so that a
// solve that cycles costs the fuzzer a fraction of a second, not a minute.
#ifndef FUZZ_GLPK_FAULT_H
#define FUZZ_GLPK_FAULT_H

// From the next call on, its nth solve (1-based; 0 for none) returns result
// without solving.
void glpkFaultArm(int nth, int result);

#endif
