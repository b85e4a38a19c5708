// What the threads of one loopless run share: the loop-free values known
// for every reaction, and how each reaction end was settled.
#ifndef LOOPLESS_STATE_H
#define LOOPLESS_STATE_H

#include "loop_network.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace loopless {

enum class EndState { Open, ByInspection, ByCycleRemoval, NeedsMilp, ByMilp, Failed };

struct SharedState {
    SharedState(int columns, int ends, bool keepVectors);

    // Takes in a loop-free flux vector: every reaction's best known flux
    // in each direction moves out to it where it goes further.
    void publish(const std::vector<double> &flux);
    // The best loop-free flux known for column (direction 1 max, -1 min),
    // and with vectors kept, a copy of the vector that reaches it.
    double known(int column, int direction, std::vector<double> *vector);
    void fail(int column, const std::string &why);
    // A thread ran out of memory (GLPK's shortage included): the others
    // take no more ends, and the run ends as out of memory.
    void runOutOfMemory();

    bool keepVectors;
    std::vector<EndState> state;       // per end
    std::vector<double> value;         // per end
    std::vector<double> ordinaryBound; // per end, NaN until solved
    std::vector<std::vector<double>> vectors;   // per end, with keepVectors
    // Per end: 0, or 1 + the index in STEPS of the step of the held row it
    // was settled with.
    std::vector<char> steppedBack;
    // Per end: the tightest bound a branch and bound reached before it ran
    // out of budget (NaN: none), and whether the end was left open so.
    std::vector<double> budgetBound;
    std::vector<char> overBudget;
    std::vector<int> milpEnds;         // the ends of the second pass, fixed before it
    std::atomic<long long> lps{0};
    std::atomic<int> nextEnd{0};
    std::mutex failureLock;
    int failedColumn = -1;
    std::string failure;
    std::atomic<bool> outOfMemory{false};

private:
    std::mutex lock_;
    std::vector<double> bestMax_, bestMin_;
    std::vector<int> maxSource_, minSource_;
    std::deque<std::vector<double>> pool_;
};

}  // namespace loopless

#endif
