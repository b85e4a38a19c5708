// Threads that end together, however many could be started (thread_team.h).
#include "thread_team.h"

#include <system_error>
#include <thread>
#include <vector>

namespace loopless {

void runOnTeam(int count, const std::function<void()> &body)
{
    std::vector<std::thread> team;
    // A thread that cannot be started leaves those already running to be
    // joined: a joinable thread destroyed would end the process.
    try {
        team.reserve(count > 0 ? count : 1);
        for (int t = 0; t < count; t++)
            team.emplace_back(body);
    } catch (const std::system_error &) {
    } catch (const std::bad_alloc &) {
    }
    if (team.empty())
        body();
    for (std::thread &thread : team)
        thread.join();
}

}  // namespace loopless
