// The engine started from a known optimum, as the runner starts every chunk
// of a model from the optimum one rank solved: the same answers as a call
// that solves the optimum itself, and refusals of an optimum that does not
// fit the model or the solver.
#include "chunk_solver.h"
#include "fva_engine.h"
#include "model_files.h"
#include "toy_models.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

using namespace fvaengine;

namespace {

LpModel eColiCore()
{
    return quarvel::readModelFile(std::string(MODELS_DIR) + "/e_coli_core.mat");
}

void expectClose(const std::vector<double> &want, const std::vector<double> &got, const char *what,
                 double tolerance = 1e-9)
{
    ASSERT_EQ(want.size(), got.size()) << what;
    for (size_t p = 0; p < want.size(); ++p) {
        if (std::isinf(want[p]) || std::isnan(want[p]))
            EXPECT_EQ(std::isnan(want[p]) ? 0 : want[p], std::isnan(got[p]) ? 0 : got[p]) << what << " " << p;
        else
            EXPECT_LE(std::fabs(want[p] - got[p]), tolerance * std::max(1.0, std::fabs(want[p]))) << what << " " << p;
    }
}

struct Case {
    const char *name;
    LpModel (*model)();
    SolverKind solver;
    double percent;
    int threads;
};

LpModel cycle() { return enginetest::cycleToy(); }
LpModel ladder() { return enginetest::ladder(12); }

TEST(KnownOptimum, SameAnswersAsSolvingTheOptimum)
{
    const Case cases[] = {
        {"cycle toy, GLPK, 90 %", cycle, SolverKind::Glpk, 90, 1},
        {"ladder, CLP, 100 %", ladder, SolverKind::Clp, 100, 3},
        {"e_coli_core, GLPK, 100 %", eColiCore, SolverKind::Glpk, 100, 3},
        {"e_coli_core, CLP, 90 %", eColiCore, SolverKind::Clp, 90, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LpModel model = c.model();
        Options options;
        options.percent = c.percent;
        options.solver = c.solver;
        options.threads = c.threads;
        options.reactions = enginetest::allColumns(model);
        options.fluxVectors = true;
        Result solved = runFva(model, options);
        ASSERT_EQ(solved.status, STATUS_DONE);
        ASSERT_EQ(solved.optimumBasisRows.size(), (size_t)model.rows);
        ASSERT_EQ(solved.optimumBasisColumns.size(), (size_t)model.columns);

        // With its basis (the runner's way), and without one (a cold
        // first solve on each thread).
        KnownOptimum known = knownOptimumOf(solved, c.solver);
        KnownOptimum fluxOnly = known;
        fluxOnly.basisRows.clear();
        fluxOnly.basisColumns.clear();
        for (const KnownOptimum *start : {&known, &fluxOnly}) {
            Options warm = options;
            warm.cooperation.knownOptimum = start;
            Result r = runFva(model, warm);
            EXPECT_EQ(r.status, solved.status);
            EXPECT_EQ(r.message, solved.message);
            EXPECT_EQ(r.objective, solved.objective);
            EXPECT_EQ(r.heldTarget, solved.heldTarget);
            expectClose(solved.minimum, r.minimum, "minimum");
            expectClose(solved.maximum, r.maximum, "maximum");
            // What it started from is what it reports for the next call.
            EXPECT_EQ(r.optimumFlux, solved.optimumFlux);
            EXPECT_EQ(r.optimumBasisRows, start->basisRows);
        }
    }
}

TEST(KnownOptimum, GivenHoldAndAChunkOfTheListKeepTheirMeaning)
{
    LpModel model = eColiCore();
    Options probe;
    probe.fluxVectors = true;   // no reactions: the optimum alone
    Result optimum = runFva(model, probe);
    ASSERT_EQ(optimum.status, STATUS_DONE);
    EXPECT_EQ(optimum.lpsSolved, 1);
    KnownOptimum known = knownOptimumOf(optimum, probe.solver);
    probe.cooperation.knownOptimum = &known;
    Result again = runFva(model, probe);
    EXPECT_EQ(again.lpsSolved, 0);   // nothing solved again
    EXPECT_EQ(again.objective, optimum.objective);

    Options chunk;
    chunk.hold = HoldRule::Given;
    chunk.heldTarget = 0.5 * optimum.objective;
    chunk.threads = 2;
    for (int j = 40; j < 70; ++j)
        chunk.reactions.push_back(j);
    Result cold = runFva(model, chunk);
    chunk.cooperation.knownOptimum = &known;
    Result warm = runFva(model, chunk);
    EXPECT_EQ(warm.status, cold.status);
    EXPECT_EQ(warm.objective, cold.objective);
    EXPECT_EQ(warm.heldTarget, chunk.heldTarget);
    expectClose(cold.minimum, warm.minimum, "minimum");
    expectClose(cold.maximum, warm.maximum, "maximum");
}

TEST(WorkOrder, PutsCoupledColumnsTogetherAndSpreadsTheGroups)
{
    // v0 = v3 and v2 = v4 / 2 (two-entry rows with b = 0); v1 and v5 alone
    // (their row has three entries).
    LpModel model = enginetest::modelFrom(3, 6, {1, 0, 1, 0, 0, 1, 0, 1, 0, -1, 0, 0, 0, -0.5, 0, 0, 0, -1},
                                          {0, 0, 0, 0, 0, 0}, {10, 10, 10, 10, 10, 10}, {0, 0, 0, 0, 0, 1});
    EXPECT_EQ(quarvel::workOrder(model, {0, 1, 2, 3, 4, 5}), (std::vector<int>{0, 3, 1, 2, 4, 5}));
    // Positions of a list: after the first pair the single column, so that
    // either half of the order holds about half the groups.
    EXPECT_EQ(quarvel::workOrder(model, {4, 3, 1, 0, 2}), (std::vector<int>{0, 4, 2, 1, 3}));
    EXPECT_EQ(quarvel::workOrder(model, {3, 0, 3}), (std::vector<int>{0, 1, 2}));
}

// Two chunks of iJO1366 from one optimum: the bounds the first one's
// solutions reached, passed to the second, save it solves and change no
// value beyond the solver's run-to-run 1e-8 (its solves start from other
// bases); bounds of another optimum are left out.
TEST(KnownOptimum, ChunksTradeTheBoundsTheirSolutionsReach)
{
    quarvel::RunOptions options;
    options.modelFiles = {std::string(MODELS_DIR) + "/iJO1366.mat"};
    options.threads = 1;
    quarvel::LoadedModel loaded;
    quarvel::Assignment work;
    work.model = 0;
    quarvel::ChunkResult probe = quarvel::solveChunk(options, work, loaded, nullptr);
    ASSERT_TRUE(probe.optimum.known) << probe.message;
    work.size = (probe.total + 1) / 2;

    std::vector<quarvel::BoundsNote> sent;
    quarvel::ChunkTrader keep;
    keep.bounds = [&](const quarvel::BoundsNote &found, std::vector<quarvel::BoundsNote> &) {
        sent.push_back(found);
    };
    work.chunk = 0;
    quarvel::ChunkResult first = quarvel::solveChunk(options, work, loaded, nullptr, &keep);
    ASSERT_EQ(first.status, 0) << first.message;
    ASSERT_FALSE(sent.empty());
    quarvel::BoundsNote all = sent[0];
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].objective, probe.optimum.objective);
        all.columns.insert(all.columns.end(), sent[i].columns.begin(), sent[i].columns.end());
        all.bits.insert(all.bits.end(), sent[i].bits.begin(), sent[i].bits.end());
    }

    quarvel::ChunkTrader none;
    none.bounds = [](const quarvel::BoundsNote &, std::vector<quarvel::BoundsNote> &) {};
    work.chunk = 1;
    quarvel::ChunkResult alone = quarvel::solveChunk(options, work, loaded, nullptr, &none);
    work.bounds = all;
    quarvel::ChunkResult helped = quarvel::solveChunk(options, work, loaded, nullptr, &none);
    work.bounds.objective = probe.optimum.objective * 0.5;
    quarvel::ChunkResult other = quarvel::solveChunk(options, work, loaded, nullptr, &none);
    ASSERT_EQ(helped.status, 0) << helped.message;
    EXPECT_LT(helped.lpsSolved, alone.lpsSolved);
    EXPECT_GT(other.lpsSolved, helped.lpsSolved);
    expectClose(alone.minimum, helped.minimum, "minimum", 1e-8);
    expectClose(alone.maximum, helped.maximum, "maximum", 1e-8);
}

// An idle rank helps a chunk from its other end: the two calls trade their
// ends through rank 0 and meet, each with every range; an "over" from rank
// 0 stops a holder.
TEST(KnownOptimum, TwoRanksOnOneChunkTradeEndsAndMeet)
{
    quarvel::RunOptions options;
    options.modelFiles = {std::string(MODELS_DIR) + "/iJO1366.mat"};
    options.threads = 1;
    quarvel::LoadedModel loaded[2];
    quarvel::Assignment work;
    work.model = 0;
    quarvel::ChunkResult probe = quarvel::solveChunk(options, work, loaded[0], nullptr);
    ASSERT_TRUE(probe.optimum.known) << probe.message;
    work.chunk = 0;
    work.size = probe.total;
    quarvel::ChunkResult alone = quarvel::solveChunk(options, work, loaded[0], nullptr);
    // Both holders start with the model read, so that they sweep side by
    // side from the first solve (a read in one, slow in a sanitized build,
    // would leave the other most of the chunk alone).
    loaded[1] = loaded[0];

    // Rank 0's relay: each holder's ends go to the other.
    std::mutex lock;
    std::vector<quarvel::EndsNote> waiting[2];
    quarvel::ChunkTrader traders[2];
    for (int h = 0; h < 2; ++h) {
        traders[h].bounds = [](const quarvel::BoundsNote &, std::vector<quarvel::BoundsNote> &) {};
        traders[h].ends = [&, h](const quarvel::EndsNote &found, std::vector<quarvel::EndsNote> &learned) {
            std::lock_guard<std::mutex> hold(lock);
            waiting[1 - h].push_back(found);
            learned.swap(waiting[h]);
        };
    }
    quarvel::ChunkResult held[2];
    std::vector<std::thread> holders;
    for (int h = 0; h < 2; ++h) {
        holders.emplace_back([&, h] {
            quarvel::Assignment mine = work;
            mine.optimum = probe.optimum;
            mine.help = h == 1;
            held[h] = quarvel::solveChunk(options, mine, loaded[h], nullptr, &traders[h]);
        });
    }
    for (std::thread &holder : holders)
        holder.join();
    for (int h = 0; h < 2; ++h) {
        ASSERT_EQ(held[h].status, 0) << held[h].message;
        EXPECT_LT(held[h].lpsSolved, alone.lpsSolved * 3 / 4) << h;
        expectClose(alone.minimum, held[h].minimum, "minimum", 1e-6);
        expectClose(alone.maximum, held[h].maximum, "maximum", 1e-6);
    }

    quarvel::EndsNote over;
    over.model = 0;
    over.chunk = 0;
    over.over = true;
    waiting[1] = {over};
    quarvel::Assignment helping = work;
    helping.help = true;
    quarvel::ChunkResult stopped = quarvel::solveChunk(options, helping, loaded[1], nullptr, &traders[1]);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_LT(stopped.lpsSolved, alone.lpsSolved / 2);
}

// A rank keeps the last few models it read, not failed or huge ones, and
// a chunk of one of them takes it from there instead of reading it again.
TEST(KeptModels, KeepTheLastFewOfGenomeScale)
{
    auto model = [](int index, size_t entries) {
        quarvel::LoadedModel m;
        m.model = index;
        m.data.values.assign(entries, 1.0);
        return m;
    };
    quarvel::KeptModels kept;
    for (int i = 0; i < 5; ++i)
        quarvel::keepModel(kept, model(i, 10));
    quarvel::keepModel(kept, model(3, 20));                                  // a newer copy of 3
    quarvel::keepModel(kept, model(7, quarvel::LARGEST_MODEL_KEPT + 1));     // too large
    quarvel::LoadedModel failed = model(8, 10);
    failed.failure = "unreadable";
    quarvel::keepModel(kept, std::move(failed));
    std::vector<int> held;
    for (const quarvel::LoadedModel &m : kept.models)
        held.push_back(m.model);
    EXPECT_EQ(held, (std::vector<int>{2, 4, 3}));

    quarvel::LoadedModel loaded = model(9, 10);
    EXPECT_FALSE(quarvel::takeKeptModel(kept, 0, loaded));
    EXPECT_EQ(loaded.model, 9);
    EXPECT_TRUE(quarvel::takeKeptModel(kept, 3, loaded));
    EXPECT_EQ(loaded.model, 3);
    EXPECT_EQ(loaded.data.values.size(), 20u);
    EXPECT_EQ(kept.models.size(), 2u);

    // Through a chunk: the model left is kept, and a chunk of it comes back
    // to it without a read (the file is gone by then).
    std::string dir = ::testing::TempDir() + "/kept_models";
    std::filesystem::create_directories(dir);
    std::string copy = dir + "/e_coli_core.mat";
    std::filesystem::copy_file(std::string(MODELS_DIR) + "/e_coli_core.mat", copy,
                               std::filesystem::copy_options::overwrite_existing);
    quarvel::RunOptions options;
    options.modelFiles = {copy, std::string(MODELS_DIR) + "/textbook.mat"};
    options.threads = 1;
    quarvel::KeptModels rank;
    quarvel::LoadedModel working;
    quarvel::ProbeAhead ahead;
    quarvel::Assignment work;
    work.model = 0;
    ASSERT_FALSE(quarvel::solveChunkProbingAhead(options, work, working, rank, nullptr, nullptr, ahead).modelFailed);
    work.model = 1;
    ASSERT_FALSE(quarvel::solveChunkProbingAhead(options, work, working, rank, nullptr, nullptr, ahead).modelFailed);
    std::filesystem::remove(copy);
    work.model = 0;
    work.chunk = 0;
    work.size = 100;
    quarvel::ChunkResult again = quarvel::solveChunkProbingAhead(options, work, working, rank, nullptr, nullptr, ahead);
    EXPECT_FALSE(again.modelFailed) << again.message;
    EXPECT_EQ(again.status, 0) << again.message;
}

TEST(KnownOptimum, RefusalsNameWhatDoesNotFit)
{
    LpModel model = enginetest::cycleToy();
    Options probe;
    probe.fluxVectors = true;
    Result optimum = runFva(model, probe);
    ASSERT_EQ(optimum.status, STATUS_DONE);
    struct Refusal {
        const char *text;
        void (*spoil)(KnownOptimum &, Options &);
    };
    const Refusal refusals[] = {
        {"the known optimum is nan", [](KnownOptimum &k, Options &) { k.objective = NAN; }},
        {"flux vector has 2 entries", [](KnownOptimum &k, Options &) { k.flux.resize(2); }},
        {"flux 1 is inf", [](KnownOptimum &k, Options &) { k.flux[0] = INFINITY; }},
        {"basis has 0 row and", [](KnownOptimum &k, Options &) { k.basisRows.clear(); }},
        {"basis is GLPK's; this call solves with CLP",
         [](KnownOptimum &, Options &o) { o.solver = SolverKind::Clp; }},
        {"basis status 9 of row 1 is not one of GLPK's (1 to 5)",
         [](KnownOptimum &k, Options &) { k.basisRows[0] = 9; }},
        {"basis status 0 of column 2 is not one of GLPK's (1 to 5)",
         [](KnownOptimum &k, Options &) { k.basisColumns[1] = 0; }},
        {"basis status -1 of column 1 is not one of CLP's (0 to 5)",
         [](KnownOptimum &k, Options &o) {
             k.basisColumns[0] = -1;
             k.solver = o.solver = SolverKind::Clp;
         }},
    };
    for (const Refusal &refusal : refusals) {
        KnownOptimum known = knownOptimumOf(optimum, SolverKind::Glpk);
        Options options;
        options.reactions = enginetest::allColumns(model);
        options.cooperation.knownOptimum = &known;
        refusal.spoil(known, options);
        std::string text = checkInputs(model, options);
        EXPECT_NE(text.find(refusal.text), std::string::npos) << text;
        EXPECT_THROW(runFva(model, options), std::invalid_argument);
    }
}

}  // namespace

// The runner takes the engine's rule for the solver (the one fva follows)
// unless --solver names one: a model on each side of the rule, both ways.
TEST(ChunkSolver, PicksTheSolverByTheEnginesRuleUnlessOneIsNamed)
{
    std::vector<std::string> files = {std::string(MODELS_DIR) + "/e_coli_core.mat",
                                      std::string(MODELS_DIR) + "/Recon3D.mat"};
    std::vector<SolverKind> ruled;
    for (const std::string &file : files)
        ruled.push_back(fasterSolverFor(quarvel::readModelFile(file)));
    ASSERT_NE(ruled[0], ruled[1]) << "the two models no longer straddle the rule";
    auto name = [](SolverKind kind) { return std::string(kind == SolverKind::Clp ? "clp" : "glpk"); };
    for (std::string asked : {"", "glpk", "clp"}) {
        quarvel::RunOptions options;
        options.modelFiles = files;
        options.solver = asked;
        for (int m = 0; m < 2; ++m) {
            quarvel::Assignment probe;
            probe.model = m;
            probe.optimum.known = true;  // nothing to solve: only the choice is looked at
            quarvel::LoadedModel loaded;
            quarvel::ChunkResult result = quarvel::solveChunk(options, probe, loaded, nullptr);
            ASSERT_FALSE(result.modelFailed) << result.message;
            EXPECT_EQ(result.solver, asked.empty() ? name(ruled[m]) : asked) << files[m] << " asked '" << asked << "'";
        }
    }
}
