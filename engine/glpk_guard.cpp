// GLPK's fatal errors as exceptions of the calling thread (glpk_guard.h).
#include "glpk_guard.h"

#include <glpk.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>

namespace fvaengine {
namespace {

thread_local unsigned generation = 0;

// GLPK's message of its fatal error, the first line GLPK prints for it.
thread_local char errorText[200];

// GLPK prints its fatal error (on standard output, past a host's console)
// before it calls the error hook: keep the first line for the message.
int keepErrorText(void *info, const char *text)
{
    (void)info;
    if (errorText[0] == '\0') {
        std::strncpy(errorText, text, sizeof errorText - 1);
        errorText[std::strcspn(errorText, "\n")] = '\0';
    }
    return 1;
}

// GLPK's error hook: back to the guard that set it, out of GLPK.
void leaveGlpk(void *guard)
{
    std::longjmp(*static_cast<std::jmp_buf *>(guard), 1);
}

// GLPK's words for a failed allocation (glp_alloc, glp_realloc, its
// memory pools).
bool outOfMemory(const std::string &text)
{
    return text.find("no memory") != std::string::npos || text.find("memory allocation") != std::string::npos;
}

}  // namespace

void glpkReady()
{
    // 0: made now, 1: made before; 2 is too little memory, 3 a build of
    // GLPK without thread-local storage (taken as made).
    if (glp_init_env() == 2)
        throw GlpkOutOfMemory("out of memory: GLPK's environment could not be set up");
}

int glpkGuarded(int (*call)(void *context), void *context)
{
    glpkReady();
    std::jmp_buf guard;
    if (setjmp(guard)) {
        // GLPK's state is unusable after a fatal error: free all of it.
        glp_free_env();
        generation++;
        std::string what = errorText;
        if (outOfMemory(what))
            throw GlpkOutOfMemory("out of memory inside GLPK (" + what + ")");
        throw std::runtime_error("GLPK stopped with a fatal error (" + what + "); the analysis was abandoned");
    }
    errorText[0] = '\0';
    glp_error_hook(leaveGlpk, &guard);
    glp_term_hook(keepErrorText, nullptr);
    int returned = call(context);
    glp_term_hook(nullptr, nullptr);
    glp_error_hook(nullptr, nullptr);
    return returned;
}

unsigned glpkGeneration()
{
    return generation;
}

}  // namespace fvaengine
