// The analyses on the project's own models, against exact references.
#include "blocked_reactions.h"
#include "deletions.h"
#include "gene_rules.h"
#include "lp_solver.h"
#include "model_files.h"
#include "pfba_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace fvaanalyses;
using fvaengine::SolverKind;

namespace {

// One line of models/reference/deletions_MODEL.tsv.
struct ExactKnockout {
    // The first row is the wild type; the reaction and gene knock-outs follow it.
    std::string kind, id, status;
    double growth = NAN;
};

// The non-comment lines of a reference table after its header, split at
// tabs.
std::vector<std::vector<std::string>> readTable(const std::string &path)
{
    std::ifstream in(path);
    // A fatal assertion can't be used in a function that returns a value, so an unreadable table
    // yields no rows and the callers' checks on size fail instead.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Skipping comments before the header check lets them stand above the header without being
        // taken for it.
        if (line.empty() || line[0] == '#')
            continue;
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream split(line);
        std::string field;
        // An empty field between two tabs is kept, but nothing after a final tab is: "a\t\tb"
        // gives three fields, "a\tb\t" only two.
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

std::vector<ExactKnockout> readDeletionsReference(const std::string &path)
{
    std::vector<ExactKnockout> table;
    for (const std::vector<std::string> &row : readTable(path)) {
        EXPECT_EQ(4u, row.size()) << path;
        // The growth field must hold something stod can parse, even for infeasible rows, and a row
        // with fewer than four fields throws here.
        table.push_back({row.at(0), row.at(1), row.at(2), std::stod(row.at(3))});
    }
    return table;
}

// Essential as the front doors call it: the growth below 1 % of the wild
// type's, or none at all.
bool essential(bool infeasible, double growth, double wildType)
{
    // The flag is needed because a comparison with a NaN growth is false. With a wild type of 10
    // the limit is 0.1: a growth of 0.09 is essential, 0.1 is not.
    return infeasible || growth < 0.01 * wildType;
}

// Every single reaction and gene knock-out of e_coli_core against
// glpsol --exact: the same statuses, every growth within 1e-9, and so
// the same essential reactions and genes.
TEST(DeletionsOnEColiCore, EveryKnockoutMatchesTheExactOptimum)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/source/e_coli_core.xml.gz");
    fvaengine::LpModel model = data;
    GeneRules rules = parseGeneRules(data.grRules, data.genes, data.rxns);
    std::vector<ExactKnockout> exact =
        readDeletionsReference(std::string(MODELS_DIR) + "/reference/deletions_e_coli_core.tsv");
    // Rows are paired with knock-outs by position: the wild type, then the reactions in column
    // order, then the genes in the model's order.
    ASSERT_EQ(1 + data.rxns.size() + data.genes.size(), exact.size());
    std::vector<std::vector<int>> knockouts;
    for (int j = 0; j < model.columns; ++j)
        knockouts.push_back({j});
    // A gene whose loss makes no rule false gives an empty list, which must stay in place to keep
    // the later genes aligned with their rows.
    for (int g = 0; g < (int)data.genes.size(); ++g)
        knockouts.push_back(reactionsDisabledBy(rules, {g}));

    for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
        DeletionOptions options;
        options.solver = solver;
        options.threads = 3;
        DeletionResult r = runDeletions(model, knockouts, options);
        const char *name = fvaengine::solverName(solver);
        ASSERT_EQ(DELETION_OPTIMAL, r.wildTypeStatus) << name;
        EXPECT_NEAR(exact[0].growth, r.wildType, 1e-9) << name;
        EXPECT_GT(r.settledByWildType, 0) << name;
        std::vector<std::string> ours, theirs;
        for (size_t k = 0; k < knockouts.size(); ++k) {
            // Row 0 is the wild type, so knock-out k is compared with row k + 1.
            const ExactKnockout &e = exact[k + 1];
            std::string what = std::string(name) + ", " + e.kind + " " + e.id;
            bool infeasible = e.status == "infeasible";
            EXPECT_EQ(infeasible ? DELETION_INFEASIBLE : DELETION_OPTIMAL, r.status[k]) << what;
            // An infeasible knock-out has no growth to compare, and a NaN would fail any nearness
            // check.
            if (!infeasible) {
                // The tolerance is absolute up to a growth of 1 and relative above it: 1e-9 at
                // 0.5, 2e-8 at 20.
                EXPECT_NEAR(e.growth, r.growth[k], 1e-9 * std::max(1.0, std::fabs(e.growth))) << what;
            }
            if (essential(infeasible, e.growth, exact[0].growth))
                theirs.push_back(e.kind + " " + e.id);
            // Each side is judged against its own wild type, so the two lists are reached
            // independently.
            if (essential(r.status[k] == DELETION_INFEASIBLE, r.growth[k], r.wildType))
                ours.push_back(e.kind + " " + e.id);
        }
        EXPECT_EQ(theirs, ours) << name;
    }
}

// The reactions of e_coli_core whose exact least and largest flux, with
// the objective dropped, are both 0: with the exchanges as the model has
// them and opened, on both solvers.
TEST(BlockedOnEColiCore, TheBlockedAreThoseWhoseExactRangeIsZero)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/source/e_coli_core.xml.gz");
    fvaengine::LpModel model = data;
    // The reference rows name reactions by id, so they may come in any order.
    std::map<std::string, int> columnOf;
    for (int j = 0; j < model.columns; ++j)
        columnOf[data.rxns[j]] = j;
    std::map<std::string, std::vector<int>> exactBlocked;   // by exchanges
    std::map<std::string, std::vector<char>> moves;
    for (const std::vector<std::string> &row :
         readTable(std::string(MODELS_DIR) + "/reference/ranges_e_coli_core.tsv")) {
        ASSERT_EQ(5u, row.size());
        // The value of a row means a flux limit only if its LP reached an optimum.
        ASSERT_EQ("optimal", row[3]) << row[1] << " " << row[2];
        std::vector<char> &carries = moves[row[0]];
        // Only the first row of a setting sizes the vector; later calls leave the marks already
        // made.
        carries.resize(model.columns, 0);
        // One nonzero limit is enough to mark a reaction: limits of 0 and 10 mark it, 0 and 0 do
        // not. The test against 0 needs no cutoff because the references are exact.
        carries[columnOf.at(row[1])] |= std::stod(row[4]) != 0;
    }
    // Walking the columns upward gives ascending lists, the order findBlockedReactions returns.
    for (auto &entry : moves)
        for (int j = 0; j < model.columns; ++j)
            if (!entry.second[j])
                exactBlocked[entry.first].push_back(j);
    ASSERT_EQ(2u, moves.size());
    // With an empty reference, a search that finds nothing would pass unnoticed.
    EXPECT_FALSE(exactBlocked["closed"].empty());

    std::vector<int> every;
    for (int j = 0; j < model.columns; ++j)
        every.push_back(j);
    for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
        for (bool open : {false, true}) {
            BlockedOptions options;
            options.solver = solver;
            options.openExchanges = open;
            options.threads = 3;
            BlockedResult r = findBlockedReactions(model, every, options);
            std::string run = std::string(fvaengine::solverName(solver)) + (open ? ", open" : ", closed");
            EXPECT_EQ(0, r.status) << run;
            EXPECT_EQ(exactBlocked[open ? "open" : "closed"], r.blocked) << run;
            // A minimum and a maximum for each column would take twice as many LPs as there are
            // columns, so staying below that shows some were settled without a solve of their own.
            EXPECT_LT(r.lpsSolved, 2 * model.columns) << run;
        }
    }
}

// FVA of e_coli_core's parsimonious model (the total absolute flux at most
// 1.1 times its least at 90 % of the optimum) against the same LP built
// and solved by glp_exact in bench/analyses_reference.
TEST(PfbaOnEColiCore, RangesMatchTheExactOnes)
{
    MetabolicModel data = quarvel::readModelFile(std::string(MODELS_DIR) + "/source/e_coli_core.xml.gz");
    fvaengine::LpModel model = data;
    std::vector<std::vector<std::string>> exact =
        readTable(std::string(MODELS_DIR) + "/reference/pfba_e_coli_core.tsv");
    ASSERT_EQ((size_t)model.columns, exact.size());
    for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
        PfbaBounded bounded = pfbaBoundedModel(model, 1.1, 90, solver);
        fvaengine::Options options;
        options.solver = solver;
        options.threads = 3;
        // The bounded model can have more columns than the original, since splitting a reversible
        // reaction adds some. The original reactions keep their indices at the front, so only
        // those are asked for.
        for (int j = 0; j < model.columns; ++j)
            options.reactions.push_back(j);
        fvaengine::Result r = fvaengine::runFva(bounded.model, options);
        const char *name = fvaengine::solverName(solver);
        ASSERT_EQ(fvaengine::STATUS_DONE, r.status) << name << ": " << r.message;
        for (int j = 0; j < model.columns; ++j) {
            // Rows are matched by position here, so the id is checked before its numbers are used.
            ASSERT_EQ(data.rxns[j], exact[j].at(1));
            double minimum = std::stod(exact[j].at(2)), maximum = std::stod(exact[j].at(3));
            EXPECT_NEAR(minimum, r.minimum[j], 1e-9 * std::max(1.0, std::fabs(minimum))) << name << ", " << data.rxns[j];
            EXPECT_NEAR(maximum, r.maximum[j], 1e-9 * std::max(1.0, std::fabs(maximum))) << name << ", " << data.rxns[j];
        }
    }
}

}  // namespace
