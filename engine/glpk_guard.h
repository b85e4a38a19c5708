// GLPK ends the whole process on a fatal error (a failed check of its
// own), and the host around it, unless its error hook leaves by a long
// jump. glpkGuarded runs one call into GLPK under such a hook. On a fatal
// error the calling thread's GLPK environment is freed, with every problem
// the thread held, and a std::runtime_error carries GLPK's own words; when
// GLPK ran out of memory, a std::bad_alloc (GlpkOutOfMemory) does, so that
// the caller ends the run as out of memory.
#ifndef FVA_GLPK_GUARD_H
#define FVA_GLPK_GUARD_H

#include <new>
#include <string>

namespace fvaengine {

class GlpkOutOfMemory : public std::bad_alloc {
public:
    explicit GlpkOutOfMemory(const std::string &what) : what_(what) {}
    const char *what() const noexcept override { return what_.c_str(); }

private:
    std::string what_;
};

// Sets up the calling thread's GLPK environment. GLPK's first call on a
// thread does so itself, and aborts the process when memory is short:
// call this first. Throws GlpkOutOfMemory when the environment cannot be
// made.
void glpkReady();

// Returns call(context). call must hold nothing that needs destroying: a
// fatal error skips its frame.
int glpkGuarded(int (*call)(void *context), void *context);

// Changes on the calling thread whenever a fatal error frees its GLPK
// environment: an owner that holds a GLPK problem from an earlier
// generation no longer owns it, and must not free it.
unsigned glpkGeneration();

}  // namespace fvaengine

#endif
