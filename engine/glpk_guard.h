// GLPK ends the whole process on a fatal error (a failed check of its
// own), and the host around it, unless its error hook leaves by a long
// jump. glpkGuarded runs one call into GLPK under such a hook. On a fatal
// error the calling thread's GLPK environment is freed, with every problem
// the thread held, and a std::runtime_error carries GLPK's own words.
#ifndef FVA_GLPK_GUARD_H
#define FVA_GLPK_GUARD_H

namespace fvaengine {

// Returns call(context). call must hold nothing that needs destroying: a
// fatal error skips its frame.
int glpkGuarded(int (*call)(void *context), void *context);

// Changes on the calling thread whenever a fatal error frees its GLPK
// environment: an owner that holds a GLPK problem from an earlier
// generation no longer owns it, and must not free it.
unsigned glpkGeneration();

}  // namespace fvaengine

#endif
