// The analyses around FVA on small networks whose answers follow by hand.
#include "blocked_reactions.h"
#include "conditions.h"
#include "deletions.h"
#include "gene_rules.h"
#include "lp_solver.h"
#include "pfba_model.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fvaanalyses;
using fvaengine::LpModel;
using fvaengine::SolverKind;

namespace {

// A network written as one row per metabolite, all rows balanced.
LpModel networkModel(const std::vector<std::vector<double>> &S, const std::vector<double> &lower,
                     const std::vector<double> &upper, const std::vector<double> &objective)
{
    LpModel model;
    model.rows = (int)S.size();
    model.columns = (int)lower.size();
    model.columnStarts.push_back(0);
    for (int j = 0; j < model.columns; j++) {
        for (int i = 0; i < model.rows; i++)
            if (S[i][j] != 0) {
                model.rowIndices.push_back(i);
                model.values.push_back(S[i][j]);
            }
        model.columnStarts.push_back((long long)model.values.size());
    }
    model.rhs.assign(model.rows, 0.0);
    model.rowSenses.assign(model.rows, 'E');
    model.objective = objective;
    model.lower = lower;
    model.upper = upper;
    return model;
}

// R1 takes up A (at most 10); R2 (at most 7) and R3 (at most 4) turn A into
// B; R4 exports B (at least 2) and is the objective; R5 turns A into D,
// which nothing uses, so it never carries flux. The wild type grows 10.
LpModel knockoutToy()
{
    return networkModel({{1, -1, -1, 0, -1}, {0, 1, 1, -1, 0}, {0, 0, 0, 0, 1}}, {0, 0, 0, 2, 0},
                        {10, 7, 4, 1000, 1000}, {0, 0, 0, 1, 0});
}

const std::vector<std::string> kGenes{"b0001", "b0002", "b0003", "g.4-a"};

struct RuleCase {
    std::string rule;
    std::vector<int> knocked;   // 0-based genes
    bool disabled;
};

// Every form of rule the models write, and knock-outs that do and do not
// make it false.
TEST(GeneRules, EvaluatesEachFormOfRule)
{
    const RuleCase cases[] = {
        {"b0001", {0}, true},
        {"b0001", {1}, false},
        {"b0001 and b0002", {1}, true},
        {"b0001 and b0002", {2}, false},
        {"b0001 or b0002", {0}, false},
        {"b0001 or b0002", {0, 1}, true},
        {"(b0001 and b0002) or b0003", {0}, false},
        {"(b0001 and b0002) or b0003", {0, 2}, true},
        // and binds tighter than or
        {"b0001 or b0002 and b0003", {0, 1}, true},
        {"b0001 or b0002 and b0003", {1, 2}, false},
        {"b0001 AND (b0002 OR b0003)", {1, 2}, true},
        {"b0001 && (b0002 || b0003)", {1}, false},
        {"b0001&b0002|b0003", {2}, false},
        {"((b0001))", {0}, true},
        {"g.4-a and b0001", {3}, true},
        {"x(1) & (x(2) | x(3))", {1, 2}, true},
        {"x(1) & (x(2) | x(3))", {1}, false},
        {"x(4)", {3}, true},
        {"  ", {0, 1, 2, 3}, false},
        {"", {0, 1, 2, 3}, false},
    };
    for (const RuleCase &c : cases) {
        GeneRules rules = parseGeneRules({c.rule}, kGenes, {"R"});
        std::vector<int> disabled = reactionsDisabledBy(rules, c.knocked);
        EXPECT_EQ(c.disabled ? std::vector<int>{0} : std::vector<int>{}, disabled) << "rule " << c.rule;
    }
}

// Only reactions whose rule is false, ascending, each once, whatever the
// order of the knocked genes.
TEST(GeneRules, ListsTheDisabledReactionsAscending)
{
    GeneRules rules = parseGeneRules({"b0003 or b0001", "", "b0001", "b0002 and b0001", "b0002"}, kGenes,
                                     {"A", "B", "C", "D", "E"});
    EXPECT_EQ((std::vector<int>{2, 3}), reactionsDisabledBy(rules, {0}));
    EXPECT_EQ((std::vector<int>{0, 2, 3, 4}), reactionsDisabledBy(rules, {2, 1, 0}));
    EXPECT_EQ(std::vector<int>{}, reactionsDisabledBy(rules, {}));
    EXPECT_THROW(reactionsDisabledBy(rules, {4}), std::invalid_argument);
}

struct BadRule {
    std::string rule;
    std::string message;   // the whole text after the routine's name
};

TEST(GeneRules, RefusesBadRulesNamingTheReaction)
{
    const BadRule cases[] = {
        {"b0001 and", "rule \"b0001 and\" ends after \"and\""},
        {"b0001 ||", "rule \"b0001 ||\" ends after \"||\""},
        {"b9999 or b0001", "rule \"b9999 or b0001\" names gene b9999 that is not in genes"},
        {"x(40)", "rule \"x(40)\" has x(40) beyond the 4 genes"},
        {"x(0)", "rule \"x(0)\" has x(0), but gene numbers start at 1"},
        {"(b0001 or b0002", "rule \"(b0001 or b0002\" has a \"(\" that is never closed"},
        {"b0001)", "rule \"b0001)\" has \")\" where \"and\", \"or\" or the end was expected"},
        {")", "rule \")\" has a \")\" that closes no \"(\""},
        {"b0001 b0002", "rule \"b0001 b0002\" has \"b0002\" where \"and\", \"or\" or the end was expected"},
        {"(b0001 b0002)", "rule \"(b0001 b0002)\" has \"b0002\" where \")\" was expected"},
        {"and b0001", "rule \"and b0001\" has \"and\" where a gene was expected"},
        {"b0001 or or b0002", "rule \"b0001 or or b0002\" has \"or\" where a gene was expected"},
        {"()", "rule \"()\" has empty parentheses \"()\""},
        {std::string(300, '(') + "b0001" + std::string(300, ')'),
         "rule \"" + std::string(300, '(') + "b0001" + std::string(300, ')') +
             "\" nests parentheses deeper than 200"},
    };
    for (const BadRule &c : cases) {
        try {
            parseGeneRules({"b0001", c.rule}, kGenes, {"PGI", "PGK"});
            ADD_FAILURE() << "accepted " << c.rule;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ("parseGeneRules: reaction 2 (PGK): " + c.message, std::string(e.what()));
        }
    }
}

TEST(GeneRules, RefusesAGeneListedTwiceAndMismatchedLists)
{
    EXPECT_THROW(parseGeneRules({"b0001"}, {"b0001", "b0001"}, {"R"}), std::invalid_argument);
    EXPECT_NO_THROW(parseGeneRules({"x(2)"}, {"b0001", "b0001"}, {"R"}));
    EXPECT_THROW(parseGeneRules({"b0001", ""}, kGenes, {"R"}), std::invalid_argument);
    // Without ids a reaction is named by its position alone.
    try {
        parseGeneRules({"", "b0001 and"}, kGenes, {});
        ADD_FAILURE();
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ("parseGeneRules: reaction 2: rule \"b0001 and\" ends after \"and\"", std::string(e.what()));
    }
}

struct KnockoutCase {
    std::vector<int> columns;
    int status;
    double growth;      // NaN where there is none
};

// Every knock-out's growth by hand: R3 alone carries 4, R2 alone 7; without
// R1 or both converters the export of 2 cannot be met; R4 at 0 drops its
// own lower bound; R5 (and no column at all) leaves the wild type's
// optimum, settled without a solve.
TEST(Deletions, GrowthOfEachKnockoutOfTheToy)
{
    const KnockoutCase cases[] = {
        {{1}, DELETION_OPTIMAL, 4},
        {{2}, DELETION_OPTIMAL, 7},
        {{2, 2}, DELETION_OPTIMAL, 7},
        {{0}, DELETION_INFEASIBLE, NAN},
        {{1, 2}, DELETION_INFEASIBLE, NAN},
        {{3}, DELETION_OPTIMAL, 0},
        {{4}, DELETION_OPTIMAL, 10},
        {{}, DELETION_OPTIMAL, 10},
        {{4, 1}, DELETION_OPTIMAL, 4},
    };
    std::vector<std::vector<int>> knockouts;
    for (const KnockoutCase &c : cases)
        knockouts.push_back(c.columns);
    for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
        for (int threads : {1, 3}) {
            DeletionOptions options;
            options.solver = solver;
            options.threads = threads;
            long long lastDone = -1, lastTotal = -1;
            options.progress = [&](long long done, long long total) {
                lastDone = done;
                lastTotal = total;
                return true;
            };
            DeletionResult r = runDeletions(knockoutToy(), knockouts, options);
            std::string run = std::string(fvaengine::solverName(solver)) + ", " + std::to_string(threads) +
                              " thread(s)";
            EXPECT_EQ(DELETION_OPTIMAL, r.wildTypeStatus) << run;
            EXPECT_EQ(10, r.wildType) << run;
            EXPECT_FALSE(r.cancelled) << run;
            EXPECT_EQ(threads, r.threadsUsed) << run;
            EXPECT_EQ(2, r.settledByWildType) << run;
            EXPECT_EQ(9, lastDone) << run;
            EXPECT_EQ(9, lastTotal) << run;
            for (size_t k = 0; k < knockouts.size(); ++k) {
                EXPECT_EQ(cases[k].status, r.status[k]) << run << ", knock-out " << k;
                if (std::isnan(cases[k].growth))
                    EXPECT_TRUE(std::isnan(r.growth[k])) << run << ", knock-out " << k;
                else
                    EXPECT_EQ(cases[k].growth, r.growth[k]) << run << ", knock-out " << k;
            }
        }
    }
}

// R1 takes up A (at most 10), R2 turns A into B, R3 exports B: one linear
// pathway, so knocking out any of its columns is one LP, solved once. Not
// when R3 must carry at least 1: then knocking out R1 or R2 leaves no
// flux vector, while knocking out R3 itself drops that bound.
TEST(Deletions, KnockoutsOfOnePathwayAreOneLpUnlessAColumnNeedsFlux)
{
    LpModel chain = networkModel({{1, -1, 0}, {0, 1, -1}}, {0, 0, 0}, {10, 1000, 1000}, {0, 0, 1});
    DeletionResult r = runDeletions(chain, {{0}, {1}, {2}, {2, 1}}, DeletionOptions());
    EXPECT_EQ(10, r.wildType);
    EXPECT_EQ(std::vector<int>(4, DELETION_OPTIMAL), r.status);
    EXPECT_EQ(std::vector<double>(4, 0), r.growth);
    EXPECT_EQ(3, r.sameAsEarlier);
    EXPECT_EQ(2, r.lpsSolved);

    chain.lower[2] = 1;
    r = runDeletions(chain, {{0}, {1}, {2}}, DeletionOptions());
    EXPECT_EQ((std::vector<int>{DELETION_INFEASIBLE, DELETION_INFEASIBLE, DELETION_OPTIMAL}), r.status);
    EXPECT_EQ(0, r.growth[2]);
    EXPECT_EQ(0, r.sameAsEarlier);
}

// Knock-outs whose columns an optimal flux vector of another knock-out
// leaves at 0 keep the wild type's optimum unsolved. With R2 and R3 of the
// knock-out toy both at most 10, the wild type sends all through one of
// them: knocking out the other (with or without R5) is settled by it, and
// the one knock-out solved finds an optimum that settles the last pair.
TEST(Deletions, AnOptimumFoundByOneKnockoutSettlesOthers)
{
    LpModel model = knockoutToy();
    model.upper[1] = model.upper[2] = 10;
    DeletionOptions options;
    options.threads = 1;
    DeletionResult r = runDeletions(model, {{1}, {2}, {1, 4}, {2, 4}}, options);
    EXPECT_EQ(std::vector<double>(4, 10), r.growth);
    EXPECT_EQ(3, r.settledByWildType);
    EXPECT_EQ(2, r.lpsSolved);
}

// A wild type without an optimum settles nothing: each knock-out is solved
// on its own, and fixing the export's forced flux at 0 makes one feasible.
TEST(Deletions, KnockoutsOfAnInfeasibleWildTypeAreEachSolved)
{
    LpModel model = knockoutToy();
    model.lower[3] = 20;
    DeletionResult r = runDeletions(model, {{3}, {1}, {}}, DeletionOptions());
    EXPECT_EQ(DELETION_INFEASIBLE, r.wildTypeStatus);
    EXPECT_TRUE(std::isnan(r.wildType));
    EXPECT_EQ((std::vector<int>{DELETION_OPTIMAL, DELETION_INFEASIBLE, DELETION_INFEASIBLE}), r.status);
    EXPECT_EQ(0, r.growth[0]);
    EXPECT_EQ(0, r.settledByWildType);
}

TEST(Deletions, ACancelBeforeTheStartRunsNoKnockout)
{
    std::atomic<bool> cancel{true};
    DeletionOptions options;
    options.cancel = &cancel;
    options.threads = 2;
    DeletionResult r = runDeletions(knockoutToy(), {{1}, {2}, {4}}, options);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(std::vector<int>(3, DELETION_NOT_RUN), r.status);
    EXPECT_TRUE(std::isnan(r.growth[0]) && std::isnan(r.growth[1]) && std::isnan(r.growth[2]));
}

TEST(Deletions, RefusesAColumnOutsideTheModel)
{
    try {
        runDeletions(knockoutToy(), {{1}, {0, 5}}, DeletionOptions());
        ADD_FAILURE();
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ("runDeletions: knock-out 2 names column 5 (0-based) of a model with 5 columns",
                  std::string(e.what()));
    }
    EXPECT_THROW(runDeletions(knockoutToy(), {{-1}}, DeletionOptions()), std::invalid_argument);
}

// Metabolites A, B, D, E. R1 takes up A, R2 turns A into B, R3 exports B;
// R4 turns A into D, whose export R5 is closed; R6 (reversible, at most 10
// either way) turns E into A, and E is made by nothing but R6's reverse
// and used by R7 (E to B), so R6 carries flux only downward; R8 (A to B)
// is fixed at 0. No objective.
LpModel blockedToy()
{
    return networkModel({{1, -1, 0, -1, 0, 1, 0, -1},
                         {0, 1, -1, 0, 0, 0, 1, 1},
                         {0, 0, 0, 1, -1, 0, 0, 0},
                         {0, 0, 0, 0, 0, -1, -1, 0}},
                        {0, 0, 0, 0, 0, -10, 0, 0}, {10, 1000, 1000, 1000, 0, 10, 10, 0},
                        {0, 0, 0, 0, 0, 0, 0, 0});
}

// R4 and R5 are blocked while D's export is closed, and not once every
// exchange (R1, R3, R5: one entry each) is opened; R8 always; R6, which
// moves only downward, never.
TEST(BlockedReactions, BlockedColumnsOfTheToy)
{
    for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
        for (int threads : {1, 3}) {
            for (bool open : {false, true}) {
                BlockedOptions options;
                options.solver = solver;
                options.threads = threads;
                options.openExchanges = open;
                BlockedResult r = findBlockedReactions(blockedToy(), {0, 1, 2, 3, 4, 5, 6, 7}, options);
                std::string run = std::string(fvaengine::solverName(solver)) + ", " + std::to_string(threads) +
                                  " thread(s)" + (open ? ", open" : "");
                EXPECT_EQ(0, r.status) << run;
                EXPECT_EQ(open ? std::vector<int>{7} : (std::vector<int>{3, 4, 7}), r.blocked) << run;
                EXPECT_TRUE(r.failedColumns.empty()) << run;
            }
        }
    }
}

// A list in any order, with repeats, gives its blocked columns once each,
// ascending; the objective, whatever it is, changes nothing.
TEST(BlockedReactions, ListedColumnsOnceAscendingWhateverTheObjective)
{
    LpModel model = blockedToy();
    model.objective[2] = 1;
    BlockedResult r = findBlockedReactions(model, {7, 5, 3, 3, 0}, BlockedOptions());
    EXPECT_EQ((std::vector<int>{3, 7}), r.blocked);
    model.objective[2] = 0;
    model.objective[5] = -1;
    model.objectiveSense = 1;
    EXPECT_EQ((std::vector<int>{3, 7}), findBlockedReactions(model, {7, 5, 3, 3, 0}, BlockedOptions()).blocked);
}

// No flux vector at all: no column can be called blocked, each is failed.
TEST(BlockedReactions, AnInfeasibleModelFailsEveryColumn)
{
    LpModel model = blockedToy();
    model.lower[2] = 500;   // B exported at 500, where at most 10 is taken up
    BlockedResult r = findBlockedReactions(model, {0, 4}, BlockedOptions());
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(r.blocked.empty());
    EXPECT_EQ((std::vector<int>{0, 4}), r.failedColumns);
}

// R1 takes up A, R2 exports it, R3 turns A into D, which nothing uses: S
// alone holds R3 at 0, blocked without a solve, but only where the model
// has a flux vector at all. A column of a pathway is decided with it even
// when it alone is listed (R5 of the blocked toy, tied to R4 by D).
TEST(BlockedReactions, ColumnsHeldAtZeroByTheNetworkAndPathways)
{
    LpModel deadEnd = networkModel({{1, -1, -1}, {0, 0, 1}}, {0, 0, 0}, {10, 10, 10}, {0, 1, 0});
    BlockedResult r = findBlockedReactions(deadEnd, {0, 1, 2}, BlockedOptions());
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(std::vector<int>{2}, r.blocked);
    deadEnd.lower[1] = 20;   // exports 20 where at most 10 is taken up
    deadEnd.upper[1] = 1000;
    r = findBlockedReactions(deadEnd, {0, 1, 2}, BlockedOptions());
    EXPECT_EQ(2, r.status);
    EXPECT_TRUE(r.blocked.empty());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), r.failedColumns);

    EXPECT_EQ(std::vector<int>{4}, findBlockedReactions(blockedToy(), {4}, BlockedOptions()).blocked);
    EXPECT_EQ(std::vector<int>{}, findBlockedReactions(blockedToy(), {6}, BlockedOptions()).blocked);
}

TEST(BlockedReactions, ACancelBeforeTheStartDecidesNoColumn)
{
    std::atomic<bool> cancel{true};
    BlockedOptions options;
    options.cancel = &cancel;
    BlockedResult r = findBlockedReactions(blockedToy(), {3, 4, 7}, options);
    EXPECT_EQ(3, r.status);
    EXPECT_TRUE(r.blocked.empty());
    EXPECT_TRUE(r.failedColumns.empty());
}

TEST(BlockedReactions, RefusesBadColumnsAndCutoffs)
{
    try {
        findBlockedReactions(blockedToy(), {0, 8}, BlockedOptions());
        ADD_FAILURE();
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ("findBlockedReactions: columns(2) is 8 (0-based), outside the model's 8 columns",
                  std::string(e.what()));
    }
    BlockedOptions options;
    options.zeroCutoff = NAN;
    EXPECT_THROW(findBlockedReactions(blockedToy(), {0}, options), std::invalid_argument);
}

// Metabolites A, B, C. R1 takes up A (at most 10); R2 turns A into B;
// R3 turns A into C and R4 C into B, the longer way; R5 exports B and is
// the objective; R6 (reversible) turns C into B or B into C. The optimum
// is 10, reached most cheaply through R1, R2, R5 (total flux 30); every
// unit the long way costs one more, every unit round the cycle R6
// backwards, R4 two more.
LpModel parsimonyToy()
{
    return networkModel({{1, -1, -1, 0, 0, 0}, {0, 1, 0, 1, -1, 1}, {0, 0, 1, -1, 0, -1}},
                        {0, 0, 0, 0, 0, -1000}, {10, 1000, 1000, 1000, 1000, 1000}, {0, 0, 0, 0, 1, 0});
}

struct ParsimonyCase {
    double percent;
    double minimumTotal;
    std::vector<double> minimum, maximum;   // of R1..R6 at factor 1.2
};

// The total is 3 R5 + (units the long way) + 2 (units round the cycle).
// At 100 % it may reach 36: six units the long way, or three round the
// cycle, so R2 carries at least 4. At 90 % the least total is 27 and the
// bound 32.4: R5 anywhere from 9 to 10, and at 9 up to 5.4 units the long
// way (R2 then 3.6) or 2.7 round the cycle.
TEST(PfbaModel, RangesOfTheHeldModelByHand)
{
    const ParsimonyCase cases[] = {
        {100, 30, {10, 4, 0, 0, 10, -3}, {10, 10, 6, 6, 10, 6}},
        {90, 27, {9, 3.6, 0, 0, 9, -2.7}, {10, 10, 5.4, 5.4, 10, 5.4}},
    };
    for (const ParsimonyCase &c : cases) {
        for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
            PfbaBounded bounded = pfbaBoundedModel(parsimonyToy(), 1.2, c.percent, solver);
            std::string run = std::string(fvaengine::solverName(solver)) + " at " + std::to_string(c.percent);
            EXPECT_NEAR(10, bounded.optimum, 1e-12) << run;
            EXPECT_NEAR(c.minimumTotal, bounded.minimumTotal, 1e-9) << run;
            // R6 split in two; rows A, B, C, R6's split, the held objective, the total.
            EXPECT_EQ(8, bounded.model.columns) << run;
            EXPECT_EQ(6, bounded.model.rows) << run;
            fvaengine::Options options;
            options.reactions = {0, 1, 2, 3, 4, 5};
            options.solver = solver;
            options.threads = 1;
            fvaengine::Result r = fvaengine::runFva(bounded.model, options);
            ASSERT_EQ(fvaengine::STATUS_DONE, r.status) << run << ": " << r.message;
            for (int j = 0; j < 6; ++j) {
                EXPECT_NEAR(c.minimum[j], r.minimum[j], 1e-9) << run << ", R" << j + 1;
                EXPECT_NEAR(c.maximum[j], r.maximum[j], 1e-9) << run << ", R" << j + 1;
            }
        }
    }
}

TEST(PfbaModel, RefusesABadFactorAndAModelWithoutOptimum)
{
    for (double factor : {0.99, (double)NAN, (double)INFINITY})
        EXPECT_THROW(pfbaBoundedModel(parsimonyToy(), factor, 100, SolverKind::Glpk), std::invalid_argument)
            << factor;
    LpModel model = parsimonyToy();
    model.upper = {INFINITY, INFINITY, INFINITY, INFINITY, INFINITY, INFINITY};
    try {
        pfbaBoundedModel(model, 1.1, 100, SolverKind::Glpk);
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_EQ("pfbaBoundedModel: the model has no optimum: unbounded", std::string(e.what()));
    }
    model = parsimonyToy();
    model.lower[4] = 20;
    try {
        pfbaBoundedModel(model, 1.1, 100, SolverKind::Clp);
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_EQ("pfbaBoundedModel: the model has no optimum: infeasible", std::string(e.what()));
    }
}

struct ConditionCase {
    Condition condition;
    int status;
    double objective;
    std::vector<double> minimum, maximum;   // of R2 and R3 at 100 %
};

// The knock-out toy under four conditions, each FVA by hand; the
// infeasible one does not stop the next, and each condition's bounds are
// gone before the next runs.
TEST(Conditions, EachConditionItsOwnOptimumAndRanges)
{
    const ConditionCase cases[] = {
        {{"as it is", {}}, fvaengine::STATUS_DONE, 10, {6, 3}, {7, 4}},
        {{"without R2", {{1, 0, 0}}}, fvaengine::STATUS_DONE, 4, {0, 4}, {0, 4}},
        {{"too little A", {{0, 0, 1}}}, fvaengine::STATUS_INITIAL_FAILED, NAN, {NAN, NAN}, {NAN, NAN}},
        {{"half the A, R3 at 4", {{0, 0, 5}, {2, 4, 4}}}, fvaengine::STATUS_DONE, 5, {1, 4}, {1, 4}},
        {{"as it is again", {}}, fvaengine::STATUS_DONE, 10, {6, 3}, {7, 4}},
    };
    std::vector<Condition> conditions;
    for (const ConditionCase &c : cases)
        conditions.push_back(c.condition);
    fvaengine::Options options;
    options.percent = 100;
    options.reactions = {1, 2};
    options.threads = 2;
    long long lastDone = -1, lastTotal = -1;
    options.progress = [&](const fvaengine::Progress &p) {
        lastDone = p.done;
        lastTotal = p.total;
        return true;
    };
    std::vector<fvaengine::Result> results = runConditions(knockoutToy(), conditions, options);
    ASSERT_EQ(5u, results.size());
    for (size_t c = 0; c < results.size(); ++c) {
        const fvaengine::Result &r = results[c];
        EXPECT_EQ(cases[c].status, r.status) << cases[c].condition.name << ": " << r.message;
        for (int p = 0; p < 2; ++p) {
            if (std::isnan(cases[c].minimum[p])) {
                EXPECT_TRUE(std::isnan(r.minimum[p]) && std::isnan(r.maximum[p])) << cases[c].condition.name;
                continue;
            }
            EXPECT_NEAR(cases[c].objective, r.objective, 1e-9) << cases[c].condition.name;
            EXPECT_NEAR(cases[c].minimum[p], r.minimum[p], 1e-9) << cases[c].condition.name << ", " << p;
            EXPECT_NEAR(cases[c].maximum[p], r.maximum[p], 1e-9) << cases[c].condition.name << ", " << p;
        }
    }
    EXPECT_EQ("infeasible", results[2].noOptimum);
    EXPECT_EQ(20, lastTotal);
    EXPECT_EQ(20, lastDone);
}

TEST(Conditions, ACancelledCallLeavesTheRestNotRun)
{
    std::atomic<bool> cancel{true};
    fvaengine::Options options;
    options.reactions = {1, 2};
    options.cancel = &cancel;
    std::vector<fvaengine::Result> results =
        runConditions(knockoutToy(), {{"a", {}}, {"b", {{1, 0, 0}}}}, options);
    ASSERT_EQ(2u, results.size());
    for (const fvaengine::Result &r : results) {
        EXPECT_EQ(fvaengine::STATUS_CANCELLED, r.status);
        EXPECT_TRUE(std::isnan(r.minimum[0]) && std::isnan(r.maximum[1]));
    }
}

TEST(Conditions, RefusesAChangeOutsideTheModelOrWithoutFlux)
{
    fvaengine::Options options;
    options.reactions = {1};
    const std::pair<BoundChange, std::string> cases[] = {
        {{5, 0, 1}, "runConditions: condition 2 (low), change 1 names column 5 (0-based) of a model with 5 columns"},
        {{1, 2, 1},
         "runConditions: condition 2 (low), change 1 gives column 1 bounds [2.000000, 1.000000], which leave it no "
         "flux"},
        {{1, NAN, 1}, "runConditions: condition 2 (low), change 1 gives column 1 bounds [nan, 1.000000], which "
                      "leave it no flux"},
    };
    for (const auto &c : cases) {
        try {
            runConditions(knockoutToy(), {{"", {}}, {"low", {c.first}}}, options);
            ADD_FAILURE() << c.second;
        } catch (const std::invalid_argument &e) {
            EXPECT_EQ(c.second, std::string(e.what()));
        }
    }
}

}  // namespace
