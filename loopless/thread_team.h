// Work shared out over threads of their own, when the system gives fewer
// threads than asked (short of memory for their stacks) or none.
#ifndef LOOPLESS_THREAD_TEAM_H
#define LOOPLESS_THREAD_TEAM_H

#include <functional>

namespace loopless {

// Runs body on up to count threads and waits for them all. Goes on with
// the threads the system gave; with none, runs body on the calling
// thread. body must not throw.
void runOnTeam(int count, const std::function<void()> &body);

}  // namespace loopless

#endif
