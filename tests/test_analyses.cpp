// The analyses around FVA on small networks whose answers follow by hand.
#include "gene_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace fvaanalyses;

namespace {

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

}  // namespace
