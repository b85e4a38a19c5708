// Fault injection for the stand-in's test build (cplexstandin_faults): the
// faults tests plan, the counts of calls and open handles, and the
// controls of standin_faults.h that set and read them.
#include "standin_fault_hooks.h"

#include <cstddef>
#include <set>
#include <vector>

namespace {

struct PendingFault {
    int callNumber;
    int status;
};

std::vector<PendingFault> pendingFaults[STANDIN_OP_COUNT];
int callCounts[STANDIN_OP_COUNT];
std::set<int> codesWithoutText;
int openEnvironments;
int openProblems;
int lastLpMethod = -1;

}  // namespace

namespace standin {

// Counts the call of op; true with *status set when a test made this call fail.
bool injectedFault(StandinOp op, int *status)
{
    // Count the call
    int callNumber = ++callCounts[op];

    // Take the fault planned for this call number, if any
    std::vector<PendingFault> &faults = pendingFaults[op];
    for (std::size_t k = 0; k < faults.size(); ++k) {
        if (faults[k].callNumber == callNumber) {
            *status = faults[k].status;
            faults.erase(faults.begin() + k);
            return true;
        }
    }
    return false;
}

void countEnvironments(int change)
{
    openEnvironments += change;
}

void countProblems(int change)
{
    openProblems += change;
}

void noteLpMethod(int method)
{
    lastLpMethod = method;
}

bool errorTextWithheld(int code)
{
    return codesWithoutText.count(code) != 0;
}

}  // namespace standin

using namespace standin;

extern "C" {

void standinFailCall(StandinOp op, int nth, int status)
{
    if (op < 0 || op >= STANDIN_OP_COUNT || nth < 1)
        return;
    pendingFaults[op].push_back(PendingFault{callCounts[op] + nth, status});
}

void standinNoErrorText(int code)
{
    codesWithoutText.insert(code);
}

// Also forgets the last method set, so that a test sees only its own.
void standinResetFaults(void)
{
    for (int op = 0; op < STANDIN_OP_COUNT; ++op) {
        pendingFaults[op].clear();
        callCounts[op] = 0;
    }
    codesWithoutText.clear();
    lastLpMethod = -1;
}

int standinCallCount(StandinOp op)
{
    if (op < 0 || op >= STANDIN_OP_COUNT)
        return 0;
    return callCounts[op];
}

int standinOpenEnvironments(void)
{
    return openEnvironments;
}

int standinOpenProblems(void)
{
    return openProblems;
}

int standinLastLpMethod(void)
{
    return lastLpMethod;
}

}  // extern "C"
