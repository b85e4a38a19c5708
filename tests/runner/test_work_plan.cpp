// Rank 0's plan: a probe first, then the model's chunks, earliest model
// first and the rank's own model before others; chunk sizes from the
// model's size, the list and the workers; checkpoints and failures respected.
#include "work_plan.h"

#include <gtest/gtest.h>

using namespace quarvel;

static ChunkResult result(int model, int chunk, int total)
{
    ChunkResult r;
    r.model = model;
    r.chunk = chunk;
    r.total = total;
    return r;
}

static Assignment next(WorkPlan &plan, int preferred = -1)
{
    Assignment a;
    EXPECT_TRUE(nextAssignment(plan, preferred, a));
    return a;
}

static bool nothingToHandOut(WorkPlan &plan)
{
    Assignment a;
    return !nextAssignment(plan, -1, a);
}

TEST(WorkPlan, ChoosesChunksPerWorkerWithinItsLimits)
{
    struct Case {
        int total, models, workers, fixed, size;
        double share;
    };
    Case cases[] = {
        {10600, 1, 3, 0, 3534, -1},   // one large model: a chunk per worker
        {10600, 2, 3, 0, 3534, -1},   // a short list: about two chunks per worker
        {10600, 20, 3, 0, 10600, -1}, // a list: whole models
        {50000, 20, 3, 0, 16667, -1}, // but none above the largest chunk
        {2583, 20, 3, 0, 2583, -1},
        {95, 1, 8, 0, 48, -1},        // no chunk below the smallest, unless the model is
        {30, 1, 8, 0, 30, -1},
        {0, 1, 3, 0, 1, -1},
        {10600, 1, 3, 250, 250, -1},  // --chunk wins
        {100000, 1000, 800, 0, 20000, -1},
        // a model with a large share of a short list's bytes: that share of
        // two chunks per worker
        {3742, 20, 8, 0, 1871, 0.105},
        {10600, 20, 8, 0, 2650, 0.25},
        {2583, 20, 8, 0, 2583, 0.01},
        {10600, 1, 3, 0, 3534, 1.0},  // a model alone keeps one per worker
        // one process: a large model in chunks of a thousand at most, for
        // its checkpoint; one of a few seconds whole
        {10600, 1, 1, 0, 964, -1},
        {12971, 20, 1, 0, 998, 0.2},
        {5001, 1, 1, 0, 834, -1},
        {5000, 1, 1, 0, 5000, -1},
        {3741, 20, 1, 0, 3741, 0.105},
        {95, 1, 1, 0, 95, -1},
        {10600, 1, 1, 20000, 20000, -1},  // --chunk wins
    };
    for (const Case &c : cases)
        EXPECT_EQ(chooseChunkSize(c.total, c.models, c.workers, c.fixed, c.share), c.size)
            << c.total << " reactions, " << c.models << " models, " << c.workers << " workers";
}

TEST(WorkPlan, ProbesAModelThenHandsOutItsChunks)
{
    WorkPlan plan = makeWorkPlan(1, 2, 100);
    Assignment probe = next(plan);
    EXPECT_EQ(probe.chunk, PROBE);
    // Until the probe is back, other ranks read the model too, once.
    Assignment another;
    EXPECT_FALSE(nextAssignment(plan, 0, another));
    Assignment again = next(plan);
    EXPECT_EQ(again.model, 0);
    EXPECT_EQ(again.chunk, PROBE);
    EXPECT_EQ(recordResult(plan, result(0, PROBE, 250)), Recorded::Planned);
    EXPECT_EQ(recordResult(plan, result(0, PROBE, 250)), Recorded::Nothing);
    EXPECT_EQ(plan.models[0].size, 100);
    for (int c = 0; c < 3; ++c) {
        Assignment a = next(plan);
        EXPECT_EQ(a.chunk, c);
        EXPECT_EQ(a.size, 100);
    }
    EXPECT_TRUE(nothingToHandOut(plan));
    EXPECT_EQ(recordResult(plan, result(0, 2, 250)), Recorded::Nothing);
    EXPECT_EQ(recordResult(plan, result(0, 0, 250)), Recorded::Nothing);
    EXPECT_EQ(recordResult(plan, result(0, 1, 250)), Recorded::Completed);
    EXPECT_EQ(recordResult(plan, result(0, 1, 250)), Recorded::Nothing);  // a second copy
}

TEST(WorkPlan, FinishesModelsInOrderAndKeepsARankOnItsModel)
{
    WorkPlan plan = makeWorkPlan(3, 3, 10);
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(next(plan).model, m);
    recordResult(plan, result(2, PROBE, 30));
    recordResult(plan, result(1, PROBE, 30));
    EXPECT_EQ(next(plan, 2).model, 2);  // the rank that read model 2
    EXPECT_EQ(next(plan).model, 1);     // otherwise the earliest model
    EXPECT_EQ(next(plan, 0).model, 1);
}

TEST(WorkPlan, TakesUpTheLargestFilesFirst)
{
    WorkPlan plan = makeWorkPlan(4, 2, 10);
    orderModelsBySize(plan, {100, 300, 0, 300});
    EXPECT_DOUBLE_EQ(plan.share[0], 100.0 / 700);
    EXPECT_DOUBLE_EQ(plan.share[2], 0.0);
    for (int m : {1, 3, 0, 2})
        EXPECT_EQ(next(plan).model, m);
    recordResult(plan, result(0, PROBE, 20));
    recordResult(plan, result(3, PROBE, 20));
    EXPECT_EQ(next(plan).model, 3);   // chunks in the same order
}

// A busy rank probes beside its work the next model nobody probes yet, in
// the plan's order; an idle rank may still probe that model too, once
// nothing else is left, so that a slow piece beside it holds up nothing.
TEST(WorkPlan, ProbesAheadTheNextModelNobodyProbes)
{
    WorkPlan plan = makeWorkPlan(4, 2, 10);
    orderModelsBySize(plan, {100, 300, 200, 50});
    Assignment first = next(plan);
    EXPECT_EQ(first.model, 1);
    EXPECT_EQ(probeAheadFor(plan, first.model), 2);
    EXPECT_EQ(next(plan).model, 0);          // a model probed ahead is not probed again yet
    EXPECT_EQ(probeAheadFor(plan, 3), -1);   // 3 itself is the only one left
    EXPECT_EQ(probeAheadFor(plan, -1), 3);
    EXPECT_EQ(probeAheadFor(plan, -1), -1);
    Assignment again = next(plan);           // nothing new: a model another rank probes
    EXPECT_EQ(again.chunk, PROBE);
    EXPECT_EQ(again.model, 1);
    EXPECT_EQ(recordResult(plan, result(2, PROBE, 30)), Recorded::Planned);
    EXPECT_EQ(next(plan, 2).model, 2);       // the rank that probed it takes its chunks
}

// The last chunk of a model another rank keeps read (it probed the model
// beside its work) waits for that rank while other work waits; a model of
// more than one chunk to do is shared as before.
TEST(WorkPlan, LeavesAModelsLastChunkToTheRankThatKeepsIt)
{
    WorkPlan plan = makeWorkPlan(4, 2, 0);
    for (int m = 0; m < 4; ++m)
        EXPECT_EQ(next(plan).model, m);
    recordResult(plan, result(0, PROBE, 30));
    recordResult(plan, result(1, PROBE, 30));
    std::vector<char> keptElsewhere = {1, 0, 0, 0};
    Assignment a;
    ASSERT_TRUE(nextAssignment(plan, -1, a, keptElsewhere));
    EXPECT_EQ(a.model, 1);
    ASSERT_TRUE(nextAssignment(plan, -1, a, keptElsewhere));   // else only probes of models others read
    EXPECT_EQ(a.model, 0);
    EXPECT_EQ(a.chunk, 0);

    WorkPlan shared = makeWorkPlan(2, 2, 10);
    next(shared);
    next(shared);
    recordResult(shared, result(0, PROBE, 30));
    recordResult(shared, result(1, PROBE, 30));
    ASSERT_TRUE(nextAssignment(shared, -1, a, keptElsewhere));  // three chunks of model 0 to do
    EXPECT_EQ(a.model, 0);
    ASSERT_TRUE(nextAssignment(shared, -1, a, keptElsewhere));
    EXPECT_EQ(a.model, 0);
    ASSERT_TRUE(nextAssignment(shared, -1, a, keptElsewhere));  // its last, left to its keeper
    EXPECT_EQ(a.model, 1);
}

TEST(WorkPlan, ResumesFromACheckpointWithOnlyTheMissingChunks)
{
    WorkPlan plan = makeWorkPlan(2, 2, 0);
    planFromCheckpoint(plan, 0, 300, 100, {0, 2});
    markModelFinished(plan, 1);
    Assignment a = next(plan);
    EXPECT_EQ(a.model, 0);
    EXPECT_EQ(a.chunk, 1);
    EXPECT_EQ(a.size, 100);
    EXPECT_TRUE(nothingToHandOut(plan));
    EXPECT_EQ(recordResult(plan, result(0, 1, 300)), Recorded::Completed);
}

// Work that comes back waits again (and calls helpers back to take it).
TEST(WorkPlan, LostAndCancelledWorkIsHandedOutAgain)
{
    WorkPlan plan = makeWorkPlan(1, 1, 10);
    EXPECT_EQ(piecesWaiting(plan), 1);
    Assignment probe = next(plan);
    EXPECT_EQ(piecesWaiting(plan), 0);
    returnAssignment(plan, probe);
    EXPECT_EQ(piecesWaiting(plan), 1);
    EXPECT_EQ(next(plan).chunk, PROBE);
    recordResult(plan, result(0, PROBE, 20));
    EXPECT_EQ(piecesWaiting(plan), 2);
    Assignment first = next(plan);
    ChunkResult cancelled = result(0, first.chunk, 20);
    cancelled.cancelled = true;
    EXPECT_EQ(recordResult(plan, cancelled), Recorded::Nothing);
    EXPECT_EQ(next(plan).chunk, 0);
    Assignment second = next(plan);
    EXPECT_EQ(second.chunk, 1);
    EXPECT_EQ(piecesWaiting(plan), 0);
    returnAssignment(plan, second);
    EXPECT_EQ(piecesWaiting(plan), 1);
    EXPECT_EQ(next(plan).chunk, 1);
}

TEST(WorkPlan, AFailedModelEndsItsChunksAndTheRestGoOn)
{
    WorkPlan plan = makeWorkPlan(2, 2, 10);
    Assignment a = next(plan), b = next(plan);
    ChunkResult failed = result(a.model, a.chunk, -1);
    failed.modelFailed = true;
    EXPECT_EQ(recordResult(plan, failed), Recorded::Nothing);
    EXPECT_TRUE(plan.models[0].failed);
    EXPECT_EQ(recordResult(plan, result(0, PROBE, 15)), Recorded::Nothing);  // a late answer changes nothing
    EXPECT_EQ(recordResult(plan, result(b.model, PROBE, 5)), Recorded::Planned);
    EXPECT_EQ(recordResult(plan, result(b.model, next(plan).chunk, 5)), Recorded::Completed);
    markModelFinished(plan, 1);
    EXPECT_TRUE(planComplete(plan));
    long long done = 0, known = 0;
    planProgress(plan, done, known);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(known, 1);
}

TEST(WorkPlan, AModelWithoutReactionsToAnalyseIsOneChunk)
{
    WorkPlan plan = makeWorkPlan(1, 1, 0);
    next(plan);
    EXPECT_EQ(recordResult(plan, result(0, PROBE, 0)), Recorded::Planned);
    Assignment a = next(plan);
    EXPECT_EQ(recordResult(plan, result(0, a.chunk, 0)), Recorded::Completed);
}
