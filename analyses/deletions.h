// Knock-outs: the optimum of the model with sets of columns fixed at zero
// (single or double reaction or gene deletions), on threads.
#ifndef FVA_ANALYSES_DELETIONS_H
#define FVA_ANALYSES_DELETIONS_H

#include "fva_engine.h"

#include <atomic>
#include <functional>
#include <vector>

namespace fvaanalyses {

enum DeletionStatus {
    DELETION_OPTIMAL = 0,
    DELETION_INFEASIBLE = 1,
    DELETION_UNBOUNDED = 2,
    DELETION_FAILED = 3,
    DELETION_NOT_RUN = 4       // cancelled before it was reached
};

struct DeletionOptions {
    int threads = 0;                                   // 0: every core
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;
    // Called on the calling thread; returning false cancels.
    std::function<bool(long long done, long long total)> progress;
    double progressSeconds = 0.1;
    const std::atomic<bool> *cancel = nullptr;
};

struct DeletionResult {
    double wildType = 0;            // the optimum of the unchanged model
    int wildTypeStatus = 0;         // DeletionStatus of the wild type
    std::vector<double> growth;     // per knock-out: the optimum with its columns at 0 (NaN if none)
    std::vector<int> status;        // per knock-out: DeletionStatus
    long long lpsSolved = 0;
    // Knock-outs of columns that carry no flux in an optimal flux vector of
    // the wild type (its own, or one a knock-out kept), given its optimum
    // without a solve.
    long long settledByWildType = 0;
    // Knock-outs that are the LP of an earlier one (the same columns, or
    // columns of the same linear pathway), given its answer.
    long long sameAsEarlier = 0;
    int threadsUsed = 0;
    bool cancelled = false;
};

// Each knock-out is a set of 0-based columns whose bounds become [0, 0].
// One LP per thread, warm-started from the wild type's basis; a knock-out
// of columns that carry no flux in the wild type's optimal flux vector
// (or another optimal flux vector of it found on the way) keeps the wild
// type's optimum without a solve, and one that is the LP of an earlier
// knock-out takes its answer.
DeletionResult runDeletions(const fvaengine::LpModel &model,
                            const std::vector<std::vector<int>> &knockouts,
                            const DeletionOptions &options);

}  // namespace fvaanalyses

#endif
