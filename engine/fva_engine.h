// The threaded FVA engine: one process, T threads, each with its own copy
// of the LP, sharing one solve of the optimum and one held-objective row.
//
//   fvaengine::LpModel model = ...;        // compressed-column S, b, c, ...
//   fvaengine::Options options;            // percent 90, GLPK, all cores
//   options.reactions = {0, 1, 2};         // 0-based columns to analyse
//   fvaengine::Result r = fvaengine::runFva(model, options);
//
// runFva runs on the calling thread: it solves the optimum there, starts
// the workers, and while they run it calls options.progress from the
// calling thread, so a host that allows calls from one thread only (MATLAB,
// Octave) can draw progress and look for a pending interrupt there.
//
// Status codes are those of the plug-ins: 0 the analysis ran to its end,
// 1 the model itself has no optimum, 2 at least one reaction's problem was
// not solved (its value is NaN, every other value kept), and 3 the call was
// cancelled (values not reached are NaN).
#ifndef FVA_ENGINE_H
#define FVA_ENGINE_H

#include "lp_model.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace fvaengine {

enum class SolverKind { Glpk, Clp };

// How the objective is held while the reactions are swept.
enum class HoldRule {
    // percent of the way from the worst to the optimum z in the direction
    // of optimisation: c'v >= z - (1 - p/100)|z| when maximising,
    // c'v <= z + (1 - p/100)|z| when minimising; never nearer z than
    // 1e-7 max(1, |z|), the solvers' tolerance
    PercentOfOptimum,
    // c'v >= heldTarget (maximising) or c'v <= heldTarget (minimising)
    Given
};

struct Progress {
    long long done = 0;   // reaction ends (minima and maxima) known
    long long total = 0;  // 2 x the listed reactions
    long long lpsSolved = 0;
};

// The optimum of the model from an earlier call with the same model and
// solver (that Result's objective, optimumFlux and optimumBasis*): a call
// given it solves no optimum, holds the objective from this z by the same
// rule, settles from this flux vector, and starts its threads from this
// basis (a cold first solve on each thread when the basis is empty).
struct KnownOptimum {
    double objective = 0;
    bool certified = false;                   // that Result's optimumCertified
    std::vector<double> flux;                 // columns entries
    SolverKind solver = SolverKind::Glpk;     // whose status codes the basis holds
    std::vector<int> basisRows, basisColumns; // rows and columns entries, or both empty
};

// One end of a column solved for (a column alone, or the representative of
// a group of coupled columns): its minimum or its maximum, and its value.
struct SolvedEnd {
    int column = -1;
    bool maximum = false;
    double value = 0;
};

// One trade of solved ends (Cooperation::tradeEnds).
struct EndsTrade {
    std::vector<SolvedEnd> found;     // ends done here since the last trade
    long long open = 0;               // ends not yet done here
    std::vector<SolvedEnd> learned;   // filled by the callee: ends done elsewhere
};

// How a call works with calls on the same model running elsewhere (the
// cluster runner's chunks and the ranks that help them): the optimum they
// start from, and the bounds and ends they trade as they go. Left as it is,
// the call works alone.
struct Cooperation {
    // Start from this optimum instead of solving it (the caller keeps it).
    const KnownOptimum *knownOptimum = nullptr;
    // Bounds that solutions of earlier calls on this model reached under
    // the same held row (calls from the same knownOptimum): per column,
    // BOUND_LOWER and BOUND_UPPER bits, or empty. The ends they set are
    // settled before the sweep, as the solutions of this call would settle
    // them. Not with fluxVectors: those solutions are not at hand.
    std::vector<unsigned char> boundsReached;
    // Fill Result::boundsReached, for later calls on other reactions.
    bool reportBoundsReached = false;
    // Trades reached bounds with calls on the same model running elsewhere
    // (needs reportBoundsReached): called on the calling thread with each
    // progress call once the optimum is known, the last after the workers
    // ended, with the columns whose bits grew
    // since the last trade and their bits so far; it fills `learned` with
    // columns and bits reached elsewhere, which settle ends as
    // boundsReached does.
    using BoundBits = std::vector<std::pair<int, unsigned char>>;
    std::function<void(const BoundBits &found, BoundBits &learned)> tradeBounds;
    // Trades solved ends with a call on the same reactions, from the same
    // knownOptimum, running elsewhere: called like tradeBounds, with the
    // ends done here since the last trade; the ends learned are taken as
    // done, with their values. Returning false cancels the call (its ends
    // are known elsewhere, or the caller wants it stopped). Not with
    // fluxVectors (the solutions of the ends learned are not at hand).
    std::function<bool(EndsTrade &trade)> tradeEnds;
    // Hand the ends out from the far end of the usual order: a call that
    // helps another on the same reactions starts where that one will end.
    bool handOutFromEnd = false;
};

struct Options {
    double percent = 90;
    HoldRule hold = HoldRule::PercentOfOptimum;
    double heldTarget = 0;            // used when hold is Given
    std::vector<int> reactions;       // 0-based columns; may repeat
    int threads = 0;                  // 0: every core the process may use
    SolverKind solver = SolverKind::Glpk;
    bool fluxVectors = false;
    bool inspectSolutions = true;     // settle reactions at their bounds for free
    // Certify every solved end as the optimum is certified: its final basis
    // (a CLP basis written into a GLPK copy) checked primal and dual
    // feasible for the model's own data at the rounding of its values,
    // glp_exact from it where it is not. Ends that still fail count in
    // Result::solvesInDoubt.
    bool exact = false;
    // Off: the solvers' optima are taken unchecked, as before verification
    // (for measuring what it costs; bench/engine_trust).
    bool verifySolutions = true;
    // Solve one column of each linear pathway (columns tied by two-entry
    // equality rows with b = 0) and scale its range to the others; settle
    // columns that such rows hold at zero from the first solution.
    bool coupleColumns = true;
    int chunkSize = 0;                // reaction ends per hand-out; 0 picks one
    // Called on the calling thread about every progressSeconds while the
    // workers run, and once at the end; returning false cancels the call.
    std::function<bool(const Progress &)> progress;
    double progressSeconds = 0.1;
    // Set from anywhere (a signal handler, another thread) to cancel.
    const std::atomic<bool> *cancel = nullptr;
    // Work shared with calls on the same model running elsewhere.
    Cooperation cooperation;
};

// Bits of Cooperation::boundsReached and Result::boundsReached.
enum { BOUND_LOWER = 1, BOUND_UPPER = 2 };

enum {
    STATUS_DONE = 0,
    STATUS_INITIAL_FAILED = 1,
    STATUS_REACTION_FAILED = 2,
    STATUS_CANCELLED = 3
};

struct Result {
    // Per list position, in the order of options.reactions; -Inf / +Inf for
    // an unbounded flux, NaN where no value was found.
    std::vector<double> minimum, maximum;
    double objective = 0;             // the optimum z (NaN when status is 1)
    // z is a value the LP meets: its basis checked primal and dual
    // feasible for the model's own data in extended precision, and its
    // value stepped 1e-15 (relative to the objective's terms) past its
    // rounding toward the feasible side; false: z is the solver's own.
    bool optimumCertified = false;
    double heldTarget = 0;            // the bound of the held-objective row
    int status = STATUS_DONE;
    std::string message;              // what the status means for this run
    int failedReaction = -1;          // 0-based column of the first failure, or -1
    bool failedAtMaximum = false;     // which end of failedReaction failed
    int failures = 0;                 // reaction ends without a value
    // With status 1, why the model has no optimum: "infeasible",
    // "unbounded" or "failed" (the solver gave no answer).
    std::string noOptimum;
    // With options.fluxVectors: the optimum's flux vector (columns entries)
    // and columns x k column-major matrices; column p is the solution that
    // attained (or settled) the minimum / maximum of list position p, NaN
    // where the flux is unbounded or not found.
    std::vector<double> optimumFlux, minimumFlux, maximumFlux;
    // With options.fluxVectors: the optimum's basis statuses in the solver's
    // own codes (rows and columns entries), for a later call's KnownOptimum.
    std::vector<int> optimumBasisRows, optimumBasisColumns;
    long long lpsSolved = 0;          // the optimum's solve included, if solved
    long long endsSettled = 0;        // reaction ends settled without a solve
    // Solves whose optimum, computed again for the model's own data, left
    // a bound by more than 1e-9 (relative) even after a second look and
    // an exact solve: their values are the solver's, and settle nothing.
    long long solvesInDoubt = 0;
    // Per list position: 1 where that end's value came from such a solve
    // (a value, but one the checks could not bear out).
    std::vector<char> minimumInDoubt, maximumInDoubt;
    // Solves that the solver could not answer at the held optimum itself
    // and answered with the held row 1e-9 max(1, |z|) looser, for that
    // problem alone; their values settle nothing.
    long long endsRescued = 0;
    // Ends of a CLP sweep at the held optimum whose CLP answer left the
    // held row within CLP's tolerance, or had none, solved again on GLPK.
    long long endsSolvedOnGlpk = 0;
    // Ends of listed columns taken from a coupled column's range; with the
    // two above, 2 x the distinct listed columns once the run ends, + 1 for
    // the optimum's solve.
    long long endsCoupled = 0;
    int threadsUsed = 0;
    // With options.cooperation.reportBoundsReached: per column, the bounds
    // that some solution of this call meeting the held row reached
    // (BOUND_LOWER, BOUND_UPPER), with the given
    // options.cooperation.boundsReached.
    std::vector<unsigned char> boundsReached;
};

// The cores this process may run on (its CPU affinity mask).
int availableCores();

// The solver that measured faster for models of this size: GLPK on
// models of up to a few thousand reactions (iJO1366: 2.5 s against CLP's
// 4.5 s on one thread), CLP on the large ones (Recon3D: 60 s against
// GLPK's 148 s on one thread, 18 s against 36 s on 15).
SolverKind fasterSolverFor(const LpModel &model);

// The held-objective bound of HoldRule::PercentOfOptimum.
double percentOfOptimumTarget(double optimum, double percent, int objectiveSense);

// The optimum of a finished run (asked with flux vectors), to start another
// run on the same model from it; solver is the one that run used.
KnownOptimum knownOptimumOf(const Result &solved, SolverKind solver);

// Empty when the model and options can be run, else a message naming the
// first thing wrong ("S has 3 row indices for 4 entries", ...).
std::string checkInputs(const LpModel &model, const Options &options);

// The analysis. Never throws for solver trouble (that goes to status);
// refuses bad inputs with std::invalid_argument carrying checkInputs' text.
Result runFva(const LpModel &model, const Options &options);

}  // namespace fvaengine

#endif
