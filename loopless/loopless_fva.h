// Loopless flux variability analysis: for each listed reaction the
// smallest and largest flux over the flux distributions that satisfy the
// model, hold its objective at percent of the loopless optimum, and obey
// the loop law (no flux around a cycle of internal reactions).
//
//   loopless::LpModel model = ...;          // compressed-column S, b, c, ...
//   loopless::Options options;              // percent 90, all cores
//   options.reactions = {0, 1, 2};          // 0-based columns
//   loopless::Result r = loopless::runLooplessFva(model, options);
//
// The exact answer is that of the big-M mixed-integer formulation of the
// loop law. Most reaction ends are settled by linear programmes alone: a
// flux vector at the ordinary bound whose cycles can be removed without
// moving the reaction's own flux proves that the ordinary bound is also
// the loopless one. Only the rest go to a mixed-integer solve, with binary
// variables on the reactions that can take part in a cycle at all, each
// bounded by its ordinary range under the held objective (which tightens
// its big-M rows and fixes the side of one that runs one way only).
#ifndef LOOPLESS_FVA_H
#define LOOPLESS_FVA_H

#include "fva_engine.h"

#include <atomic>
#include <string>
#include <vector>

namespace loopless {

// The engine's model: S in compressed-column form, b, csense, c, bounds.
using LpModel = fvaengine::LpModel;

enum class MilpSolver { Cbc, Glpk };

// Reaction ends of the listed reactions (2 per list position) settled so
// far, of all; the run sets total first and counts done up to it, for a
// caller on another thread to show.
struct Progress {
    std::atomic<long long> done{0}, total{0};
};

struct Options {
    double percent = 90;
    std::vector<int> reactions;     // 0-based columns; may repeat
    int threads = 0;                // 0: every core the process may use
    MilpSolver milp = MilpSolver::Glpk;
    fvaengine::SolverKind lpSolver = fvaengine::SolverKind::Glpk;   // linear programmes
    bool fluxVectors = false;
    // Reference mode: every end of every listed reaction by the full big-M
    // formulation, one binary per internal reaction, no shortcuts.
    bool reference = false;
    // With reference: binaries on the loop reactions alone (those the
    // linear programmes find in a cycle), not on every internal reaction.
    bool referenceOnLoopReactions = false;
    // Check mode: every end gets one mixed-integer solve with a binary on
    // every loop reaction, warm from the loop-free vectors the linear
    // programmes found (they are kept, not taken as answers).
    bool milpForEveryEnd = false;
    // Internal reactions as the caller marks them (columns entries, 1 for
    // internal); empty: a column with both a substrate and a product.
    std::vector<char> internal;
    // Bound of the potentials in the big-M formulation.
    double potentialBound = 1000;
    // Time limit of one mixed-integer solve; one that runs out is tried
    // again on a freshly built GLPK programme with 4 x as long.
    double milpSecondsPerReaction = 600;
    // Time budget of the whole run, counted from its start: no
    // mixed-integer solve of a reaction end runs past it. An end it leaves
    // open is reported unsettled with the bounds known of it. The default
    // keeps a run of a genome-scale model within ten minutes.
    double runSeconds = 540;
    // Node limit of each branch and bound of a reaction end (0: none); an
    // end that reaches it is reported unsettled, as for the time budget,
    // but the same on every run.
    long long milpNodes = 0;
    // Set from anywhere to stop: no new reaction end is started, and a
    // mixed-integer solve under way ends at its next node.
    const std::atomic<bool> *cancel = nullptr;
    // Counted up as ends are settled (may be null).
    Progress *progress = nullptr;
    // Called after each pass with a line of counts (command-line use).
    void (*report)(const char *line) = nullptr;
};

enum {
    STATUS_DONE = 0,
    STATUS_INITIAL_FAILED = 1,
    STATUS_REACTION_FAILED = 2,
    STATUS_CANCELLED = 3
};

struct Counts {
    int loopReactions = 0;       // reactions that can carry a cycle
    int internalReactions = 0;
    long long lps = 0;           // linear programmes solved (all kinds)
    int endsByInspection = 0;    // settled by a loop-free vector seen before
    int endsByCycleRemoval = 0;  // ordinary bound made loop-free
    int endsByMilp = 0;          // needed a mixed-integer solve
    int reactionsWithMilp = 0;   // reactions with at least one such end
    // Left unsettled by the time budget or the node limit.
    int endsOverBudget = 0;
    // Settled with the held row stepped back by at most the solvers'
    // feasibility tolerance: their programmes were infeasible at the held
    // value by rounding alone.
    int endsSteppedBack = 0;
};

struct Result {
    std::vector<double> minimum, maximum;   // per list position
    double objective = 0;        // the loopless optimum held, never past the ordinary one
    double heldTarget = 0;
    int status = STATUS_DONE;
    std::string message;
    int failedReaction = -1;     // 0-based column of the first failure
    Counts counts;
    // Per list position, how each end was settled: 'i' by a loop-free
    // vector seen before, 'c' by cycle removal, 'm' by a mixed-integer
    // solve, 'b' not settled within the time budget or the node limit,
    // '-' not settled otherwise.
    std::string minimumBy, maximumBy;
    // Per list position, for an end left unsettled (NaN in minimum or
    // maximum, as when its mixed-integer solves ran out of time): the
    // furthest loop-free flux found, which the end reaches at least, and
    // the ordinary bound under the held row, which it cannot pass (NaN
    // where not known, and for the ends settled), narrowed by the best
    // bound of a branch and bound that ran out of budget. unsettledReactions:
    // the 0-based columns with such an end.
    std::vector<double> minimumFound, minimumLimit, maximumFound, maximumLimit;
    std::vector<int> unsettledReactions;
    // 0-based columns with an end settled with the held row stepped back,
    // and the largest step taken, relative to max(1, |held value|).
    std::vector<int> steppedBackReactions;
    double largestStep = 0;
    // With fluxVectors: the optimum's loop-free flux vector and columns x k
    // column-major matrices of loop-free vectors attaining each end.
    std::vector<double> fba, minimumFluxes, maximumFluxes;
};

// Checks first: a refusal throws std::invalid_argument naming the field.
Result runLooplessFva(const LpModel &model, const Options &options);

// The reactions that have both a substrate and a product.
std::vector<char> internalReactions(const LpModel &model);

}  // namespace loopless

#endif
