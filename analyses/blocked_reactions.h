// Blocked reactions: the columns that no feasible flux vector moves off 0.
#ifndef FVA_ANALYSES_BLOCKED_REACTIONS_H
#define FVA_ANALYSES_BLOCKED_REACTIONS_H

#include "fva_engine.h"

#include <atomic>
#include <functional>
#include <vector>

namespace fvaanalyses {

struct BlockedOptions {
    double zeroCutoff = 1e-9;       // |flux| below it counts as none
    // First open every exchange (a column with one entry in S) to
    // [-max bound, +max bound], the usual convention for this analysis.
    bool openExchanges = false;
    int threads = 0;                // 0: every core
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;
    // Called on the calling thread; returning false cancels.
    std::function<bool(long long done, long long total)> progress;
    const std::atomic<bool> *cancel = nullptr;
};

struct BlockedResult {
    std::vector<int> blocked;       // 0-based columns (of the listed ones) that carry no flux
    long long lpsSolved = 0;
    int status = 0;                 // 0 done, 3 cancelled, 2 some LP failed (failedColumns)
    std::vector<int> failedColumns;
};

// Objective ignored. A listed column is unblocked as soon as any solution
// carries more than zeroCutoff through it (each solution settles every
// column it carries flux through).
BlockedResult findBlockedReactions(const fvaengine::LpModel &model, const std::vector<int> &columns,
                                   const BlockedOptions &options);

}  // namespace fvaanalyses

#endif
