// FVA under several conditions: one copy of the model whose bounds each
// condition changes and the next puts back, and one engine call per
// condition with the caller's options, progress counted over them all.
#include "conditions.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace fvaanalyses {

using fvaengine::LpModel;
using fvaengine::Result;

namespace {

// Counts from 1: index 0 named "glucose" gives "condition 1 (glucose)".
std::string conditionName(const std::vector<Condition> &conditions, size_t c)
{
    std::string name = "condition " + std::to_string(c + 1);
    if (!conditions[c].name.empty())
        name += " (" + conditions[c].name + ")";
    return name;
}

// Looks through every condition before the first engine call, so a bad change in the last one is
// refused before anything is solved.
void checkConditions(const LpModel &model, const std::vector<Condition> &conditions,
                     const fvaengine::Options &options)
{
    if (options.knownOptimum || !options.boundsReached.empty() || options.tradeEnds || options.tradeBounds)
        throw std::invalid_argument("runConditions: knownOptimum, boundsReached, tradeEnds and tradeBounds "
                                    "cannot be used: each condition has its own optimum");
    for (size_t c = 0; c < conditions.size(); ++c) {
        for (size_t t = 0; t < conditions[c].changes.size(); ++t) {
            const BoundChange &change = conditions[c].changes[t];
            std::string where = "runConditions: " + conditionName(conditions, c) + ", change " + std::to_string(t + 1);
            if (change.column < 0 || change.column >= model.columns)
                throw std::invalid_argument(where + " names column " + std::to_string(change.column) +
                                            " (0-based) of a model with " + std::to_string(model.columns) +
                                            " columns");
            // NaN needs its own test because comparisons with it are false, and so do bounds that
            // are both +infinity or both -infinity, which pass lower > upper. Equal finite bounds
            // are allowed: [0, 0] is a knock-out.
            if (std::isnan(change.lower) || std::isnan(change.upper) || change.lower > change.upper ||
                change.lower == INFINITY || change.upper == -INFINITY)
                throw std::invalid_argument(where + " gives column " + std::to_string(change.column) + " bounds [" +
                                            std::to_string(change.lower) + ", " + std::to_string(change.upper) +
                                            "], which leave it no flux");
        }
    }
}

// The result of a condition the call was cancelled before.
Result notRun(const fvaengine::Options &options)
{
    // Sized by the listed reactions, with NAN for every value, so a caller can index it like a
    // result that was computed.
    Result result;
    size_t k = options.reactions.size();
    result.minimum.assign(k, NAN);
    result.maximum.assign(k, NAN);
    result.minimumInDoubt.assign(k, 0);
    result.maximumInDoubt.assign(k, 0);
    result.objective = NAN;
    result.status = fvaengine::STATUS_CANCELLED;
    result.message = "The analysis was cancelled before this condition ran.";
    return result;
}

}  // namespace

std::vector<Result> runConditions(const LpModel &model, const std::vector<Condition> &conditions,
                                  const fvaengine::Options &options)
{
    checkConditions(model, conditions, options);
    // The only copy of the model; the caller's stays unchanged and is where the bounds are put
    // back from.
    LpModel changed = model;
    fvaengine::Options each = options;
    // Each reaction counts twice, for its minimum and its maximum. With 5 reactions and 3
    // conditions that is 10 per condition and 30 in all; in the third, before is 20 and an engine
    // count of 4 is reported as 24.
    long long before = 0, perCondition = 2 * (long long)options.reactions.size();
    long long total = perCondition * (long long)conditions.size();
    // The callback holds before by reference, so it sees the value of the condition now running.
    // It is set only when the caller gave one.
    if (options.progress)
        each.progress = [&](const fvaengine::Progress &now) {
            fvaengine::Progress overall = now;
            overall.done = before + now.done;
            overall.total = total;
            return options.progress(overall);
        };
    std::vector<Result> results;
    bool cancelled = false;
    for (size_t c = 0; c < conditions.size(); ++c) {
        // Conditions after a cancel still get an entry, which keeps results[c] the answer to
        // conditions[c].
        if (cancelled || (options.cancel && options.cancel->load())) {
            results.push_back(notRun(options));
            continue;
        }
        // When a condition names a column twice, the later change wins.
        for (const BoundChange &change : conditions[c].changes) {
            changed.lower[change.column] = change.lower;
            changed.upper[change.column] = change.upper;
        }
        results.push_back(fvaengine::runFva(changed, each));
        // Remembered from the engine's status, so a cancel during one condition also holds for the
        // later ones, whatever options.cancel says by then.
        cancelled = results.back().status == fvaengine::STATUS_CANCELLED;
        // Restoring from model rather than from saved values works in any order, also for a column
        // changed twice. Without it the next condition would inherit these bounds.
        for (const BoundChange &change : conditions[c].changes) {
            changed.lower[change.column] = model.lower[change.column];
            changed.upper[change.column] = model.upper[change.column];
        }
        // Moves on by the full share, however far the engine's own count got, so the next
        // condition starts at a multiple of perCondition.
        before += perCondition;
    }
    return results;
}

}  // namespace fvaanalyses
