/*
 * Turns Python calls for deletions, blocked reactions, a flux-bounded model and FVA under several
 * conditions into runs of the analyses, and their results into dicts. Arguments are first
 * converted to plain C++ vectors and options, so a malformed set or condition is refused before
 * any solving starts. The analysis then runs inside runWatchedCall and writes its result into a
 * local captured by reference; the Python objects are built from that local afterwards. Both kinds
 * of deletion share one path, gene sets being translated into sets of columns first. The function
 * at the end registers the entries on the module.
 */
#include "analyses_call.h"

#include "blocked_reactions.h"
#include "call_values.h"
#include "conditions.h"
#include "deletions.h"
#include "engine_call.h"
#include "gene_rules.h"
#include "model_arrays.h"
#include "pfba_model.h"

#include <pybind11/stl.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The rows of a (sets, width) array of 0-based numbers below limit, -1
// where a set has fewer than width members: the sets as lists.
std::vector<std::vector<int>> setsOf(const Int32Array &sets, int limit, const char *what)
{
    // Tested before unchecked<2>() so that the error names the argument; the accessor itself does
    // no bounds checks on the indices used below.
    if (sets.ndim() != 2)
        throw py::value_error(std::string(what) + " must be a two-dimensional array (one set per row)");
    py::ssize_t count = sets.shape(0), width = sets.shape(1);
    auto at = sets.unchecked<2>();
    std::vector<std::vector<int>> out((size_t)count);
    for (py::ssize_t k = 0; k < count; ++k) {
        for (py::ssize_t w = 0; w < width; ++w) {
            int member = at(k, w);
            // The filler is skipped wherever it stands, not just at the end: a row 3, -1, 5 gives
            // the set {3, 5}. A row of nothing but -1 stays as an empty set, so set k still
            // belongs to row k.
            if (member == -1)
                continue;
            // With a limit of 5, member 4 passes while 5 and -2 are refused. The row number in the
            // message is 0-based, like the members.
            if (member < 0 || member >= limit)
                throw py::value_error(std::string(what) + ": row " + std::to_string(k) + " holds " +
                                      std::to_string(member) + ", outside 0 to " + std::to_string(limit - 1));
            out[(size_t)k].push_back(member);
        }
    }
    return out;
}

py::dict deletionFields(const fvaanalyses::DeletionResult &r)
{
    py::dict d;
    d["wild_type"] = r.wildType;
    d["wild_type_status"] = r.wildTypeStatus;
    d["growth"] = vectorArray(r.growth);
    // Given a pointer and no owner, py::array_t copies the numbers, so the array stays valid after
    // r is gone.
    d["status"] = py::array_t<int>((py::ssize_t)r.status.size(), r.status.data());
    d["lps_solved"] = r.lpsSolved;
    d["settled_by_wild_type"] = r.settledByWildType;
    d["threads_used"] = r.threadsUsed;
    d["cancelled"] = r.cancelled;
    return d;
}

// Common run of both deletion entries: knockouts holds column numbers by now, one set per run
// wanted. The result is filled by the lambda and read only once runWatchedCall has returned.
fvaanalyses::DeletionResult deletionsWatched(const fvaengine::LpModel &model,
                                             const std::vector<std::vector<int>> &knockouts, int threads,
                                             const std::string &solver, const py::object &progress)
{
    fvaanalyses::DeletionOptions options;
    options.threads = threads;
    options.solver = solverNamed(solver, model);
    fvaanalyses::DeletionResult result;
    runWatchedCall(
        [&](const CheckIn &checkIn) {
            // The check-in is a parameter of the lambda, so it goes into a copy of the options
            // that ends with the run, not into the outer options, which live longer.
            fvaanalyses::DeletionOptions run = options;
            run.progress = checkIn;
            result = fvaanalyses::runDeletions(model, knockouts, run);
        },
        progress, "the deletions");
    return result;
}

py::dict runReactionDeletions(const fvaengine::LpModel &model, const Int32Array &knockouts, int threads,
                              const std::string &solver, const py::object &progress)
{
    checkThreads(threads);
    std::vector<std::vector<int>> columns = setsOf(knockouts, model.columns, "knockouts");
    return deletionFields(deletionsWatched(model, columns, threads, solver, progress));
}

// Each set of knocked-out genes becomes the columns whose rules it makes
// false; the rules are parsed once.
py::dict runGeneDeletions(const fvaengine::LpModel &model, const std::vector<std::string> &rules,
                          const std::vector<std::string> &genes, const std::vector<std::string> &reactionIds,
                          const Int32Array &geneSets, int threads, const std::string &solver,
                          const py::object &progress)
{
    checkThreads(threads);
    // Rules and reaction ids are matched to columns by position, so both need exactly one entry
    // per column. The gene list may have another length; it sets the limit for the gene numbers
    // instead.
    if ((int)rules.size() != model.columns || (int)reactionIds.size() != model.columns)
        throw py::value_error("gene rules: " + std::to_string(rules.size()) + " rules and " +
                              std::to_string(reactionIds.size()) + " reaction ids for a model of " +
                              std::to_string(model.columns) + " reactions");
    std::vector<std::vector<int>> knocked = setsOf(geneSets, (int)genes.size(), "gene sets");
    fvaanalyses::GeneRules parsed;
    // Caught only to put "gene rules: " before the text; pybind11 would turn std::invalid_argument
    // into a ValueError anyway.
    try {
        parsed = fvaanalyses::parseGeneRules(rules, genes, reactionIds);
    } catch (const std::invalid_argument &bad) {
        throw py::value_error(std::string("gene rules: ") + bad.what());
    }
    // Set k of columns comes from gene set k, and the order is kept through the run. Gene sets
    // that disable the same columns are not merged, so each keeps its own entry.
    std::vector<std::vector<int>> columns(knocked.size());
    for (size_t k = 0; k < knocked.size(); ++k)
        columns[k] = fvaanalyses::reactionsDisabledBy(parsed, knocked[k]);
    py::dict d = deletionFields(deletionsWatched(model, columns, threads, solver, progress));
    py::list disabled;
    // The sets differ in length, so they go out as a list of arrays, one per gene set, without -1
    // filler. A gene set that disables nothing gives an empty array.
    for (const std::vector<int> &set : columns)
        disabled.append(py::array_t<int>((py::ssize_t)set.size(), set.data()));
    d["disabled"] = disabled;
    return d;
}

py::dict findBlocked(const fvaengine::LpModel &model, const Int32Array &columns, double zeroCutoff,
                     bool openExchanges, int threads, const std::string &solver, const py::object &progress)
{
    checkThreads(threads);
    // Written as a negated >= so that NaN is refused too: every comparison with NaN is false, so
    // "zeroCutoff < 0" would let it through. Zero itself is accepted.
    if (!(zeroCutoff >= 0) || std::isinf(zeroCutoff))
        throw py::value_error("zero_cutoff is " + std::to_string(zeroCutoff) + "; it must be a finite number of at least 0");
    fvaanalyses::BlockedOptions options;
    options.zeroCutoff = zeroCutoff;
    options.openExchanges = openExchanges;
    options.threads = threads;
    options.solver = solverNamed(solver, model);
    std::vector<int> listed = reactionList(columns);
    fvaanalyses::BlockedResult r;
    runWatchedCall(
        [&](const CheckIn &checkIn) {
            fvaanalyses::BlockedOptions run = options;
            run.progress = checkIn;
            r = fvaanalyses::findBlockedReactions(model, listed, run);
        },
        progress, "find_blocked_reactions");
    py::dict d;
    d["blocked"] = py::array_t<int>((py::ssize_t)r.blocked.size(), r.blocked.data());
    d["lps_solved"] = r.lpsSolved;
    d["status"] = r.status;
    d["failed_columns"] = r.failedColumns;
    return d;
}

// Takes no progress object: None is passed to the watched call and the lambda ignores its
// check-in, so this run reports no counts.
py::dict pfbaBounded(const fvaengine::LpModel &model, double factor, double percent, const std::string &solver)
{
    fvaengine::SolverKind kind = solverNamed(solver, model);
    fvaanalyses::PfbaBounded bounded;
    runWatchedCall([&](const CheckIn &) { bounded = fvaanalyses::pfbaBoundedModel(model, factor, percent, kind); },
                   py::none(), "pfba_factor");
    py::dict d;
    // Moving lets the cast take over the model's vectors instead of copying them. The fields read
    // below are separate members and are untouched by the move.
    d["model"] = py::cast(std::move(bounded.model));
    d["optimum"] = bounded.optimum;
    d["minimum_total"] = bounded.minimumTotal;
    d["solver"] = solverName(kind);
    return d;
}

// conditions: a list of (name, columns, lower, upper), the new bounds of
// each listed column.
std::vector<fvaanalyses::Condition> conditionsOf(const py::list &conditions, int columns)
{
    std::vector<fvaanalyses::Condition> out;
    for (py::handle item : conditions) {
        // Converts as Python's tuple() does, so a list of four items is accepted as well.
        auto entry = item.cast<py::tuple>();
        if (entry.size() != 4)
            throw py::value_error("each condition is (name, columns, lower, upper)");
        fvaanalyses::Condition condition;
        condition.name = entry[0].cast<std::string>();
        std::vector<int> cols = reactionList(entry[1].cast<Int32Array>());
        DoubleArray lower = entry[2].cast<DoubleArray>(), upper = entry[3].cast<DoubleArray>();
        // Bounds pair with columns by position and a single value is not spread: three columns
        // need three lower and three upper bounds.
        if ((size_t)lower.size() != cols.size() || (size_t)upper.size() != cols.size())
            throw py::value_error("condition " + condition.name + ": " + std::to_string(cols.size()) +
                                  " columns, " + std::to_string(lower.size()) + " lower and " +
                                  std::to_string(upper.size()) + " upper bounds");
        for (size_t k = 0; k < cols.size(); ++k) {
            // Checked here, where the condition's name is still at hand for the message.
            if (cols[k] < 0 || cols[k] >= columns)
                throw py::value_error("condition " + condition.name + ": column " + std::to_string(cols[k]) +
                                      " outside 0 to " + std::to_string(columns - 1));
            // Columns 2, 7 with lower 0, -5 and upper 10, 0 become the changes (2, 0, 10) and (7,
            // -5, 0). A column listed twice yields two changes, in the order given.
            condition.changes.push_back({cols[k], lower.data()[k], upper.data()[k]});
        }
        out.push_back(std::move(condition));
    }
    return out;
}

py::list runConditionsCall(const fvaengine::LpModel &model, const py::list &conditions, const Int32Array &reactions,
                           double percent, int threads, const std::string &solver, const py::object &progress)
{
    checkThreads(threads);
    std::vector<fvaanalyses::Condition> parsed = conditionsOf(conditions, model.columns);
    fvaengine::Options options;
    options.reactions = reactionList(reactions);
    options.percent = percent;
    options.threads = threads;
    options.solver = solverNamed(solver, model);
    std::vector<fvaengine::Result> results;
    runWatchedCall(
        [&](const CheckIn &checkIn) {
            fvaengine::Options run = options;
            run.progressSeconds = 0.1;
            // Adapts the engine's progress record to the two counts a check-in takes and passes
            // its answer back. The check-in is held by reference, so this callback must not be
            // used after the surrounding lambda returns.
            run.progress = [&checkIn](const fvaengine::Progress &now) { return checkIn(now.done, now.total); };
            results = fvaanalyses::runConditions(model, parsed, run);
        },
        progress, "conditions FVA");
    py::list out;
    for (const fvaengine::Result &r : results) {
        py::dict d = resultFields(r);
        // The solver is settled once before the run, so every condition's dict carries the same
        // name.
        d["solver"] = solverName(options.solver);
        out.append(d);
    }
    return out;
}

}  // namespace

// The py::arg names are the keywords Python callers use, and they must stay in the order of the
// C++ parameters, since pybind11 matches them by position. None has a default, so a caller must
// pass every argument, progress included.
void defineAnalyses(py::module_ &m)
{
    m.def("run_reaction_deletions", &runReactionDeletions, py::arg("model"), py::arg("knockouts"),
          py::arg("threads"), py::arg("solver"), py::arg("progress"),
          "The optimum with each row's columns (-1: none) held at 0.");
    m.def("run_gene_deletions", &runGeneDeletions, py::arg("model"), py::arg("rules"), py::arg("genes"),
          py::arg("reaction_ids"), py::arg("gene_sets"), py::arg("threads"), py::arg("solver"),
          py::arg("progress"), "The optimum with each row's genes (-1: none) knocked out.");
    m.def("find_blocked", &findBlocked, py::arg("model"), py::arg("columns"), py::arg("zero_cutoff"),
          py::arg("open_exchanges"), py::arg("threads"), py::arg("solver"), py::arg("progress"),
          "The listed columns that no flux vector moves off zero.");
    m.def("pfba_bounded", &pfbaBounded, py::arg("model"), py::arg("factor"), py::arg("percent"),
          py::arg("solver"), "The model with the objective held and the total flux bounded.");
    m.def("run_conditions", &runConditionsCall, py::arg("model"), py::arg("conditions"), py::arg("reactions"),
          py::arg("percent"), py::arg("threads"), py::arg("solver"), py::arg("progress"),
          "FVA under each condition (name, columns, lower, upper).");
}
