// Rank 0's plan: chunks handed out in model order, speculation into models
// of unknown size, results taken in, checkpoints and failures respected.
#include "work_plan.h"

#include <gtest/gtest.h>

using namespace quarvel;

static ChunkResult doneChunk(int model, int chunk, int total)
{
    ChunkResult r;
    r.model = model;
    r.chunk = chunk;
    r.total = total;
    return r;
}

static Assignment next(WorkPlan &plan)
{
    Assignment a;
    EXPECT_TRUE(nextAssignment(plan, a));
    return a;
}

TEST(WorkPlan, SpeculatesIntoOneModelOfUnknownSizeAtMostOneChunkPerWorker)
{
    WorkPlan plan = makeWorkPlan(1, 100, 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(next(plan).chunk, c);
    Assignment none;
    EXPECT_FALSE(nextAssignment(plan, none));
    EXPECT_FALSE(recordResult(plan, doneChunk(0, 1, 450)));  // now 5 chunks are known
    EXPECT_EQ(next(plan).chunk, 3);
    EXPECT_EQ(next(plan).chunk, 4);
    EXPECT_FALSE(nextAssignment(plan, none));
    for (int c : {0, 2, 3})
        EXPECT_FALSE(recordResult(plan, doneChunk(0, c, 450)));
    EXPECT_TRUE(recordResult(plan, doneChunk(0, 4, 450)));
}

TEST(WorkPlan, StartsEveryModelBeforeSpeculatingAndIgnoresChunksPastTheEnd)
{
    WorkPlan plan = makeWorkPlan(3, 100, 4);
    for (int m = 0; m < 3; ++m) {
        Assignment a = next(plan);
        EXPECT_EQ(a.model, m);
        EXPECT_EQ(a.chunk, 0);
    }
    Assignment guess = next(plan);
    EXPECT_EQ(guess.model, 0);
    EXPECT_EQ(guess.chunk, 1);
    ChunkResult past = doneChunk(0, 1, 60);
    past.beyondEnd = true;
    EXPECT_FALSE(recordResult(plan, past));
    EXPECT_TRUE(recordResult(plan, doneChunk(0, 0, 60)));
    markModelFinished(plan, 0);
    EXPECT_FALSE(planComplete(plan));
}

TEST(WorkPlan, ResumesFromACheckpointWithOnlyTheMissingChunks)
{
    WorkPlan plan = makeWorkPlan(2, 100, 2);
    planFromCheckpoint(plan, 0, 300, {0, 2});
    markModelFinished(plan, 1);
    Assignment a = next(plan);
    EXPECT_EQ(a.model, 0);
    EXPECT_EQ(a.chunk, 1);
    Assignment none;
    EXPECT_FALSE(nextAssignment(plan, none));
    EXPECT_TRUE(recordResult(plan, doneChunk(0, 1, 300)));
}

TEST(WorkPlan, CancelledAndReturnedChunksAreHandedOutAgain)
{
    WorkPlan plan = makeWorkPlan(1, 10, 1);
    Assignment first = next(plan);
    ChunkResult cancelled = doneChunk(0, first.chunk, 20);
    cancelled.cancelled = true;
    EXPECT_FALSE(recordResult(plan, cancelled));
    EXPECT_EQ(next(plan).chunk, 0);
    Assignment second = next(plan);
    EXPECT_EQ(second.chunk, 1);
    returnAssignment(plan, second);
    EXPECT_EQ(next(plan).chunk, 1);
}

TEST(WorkPlan, AFailedModelEndsItsChunksAndTheRestGoOn)
{
    WorkPlan plan = makeWorkPlan(2, 10, 2);
    Assignment a = next(plan), b = next(plan);
    ChunkResult failed = doneChunk(a.model, a.chunk, -1);
    failed.modelFailed = true;
    EXPECT_FALSE(recordResult(plan, failed));
    EXPECT_TRUE(plan.models[0].failed);
    EXPECT_FALSE(recordResult(plan, doneChunk(0, 1, 15)));  // a late chunk of it changes nothing
    EXPECT_TRUE(recordResult(plan, doneChunk(b.model, b.chunk, 5)));
    markModelFinished(plan, 1);
    EXPECT_TRUE(planComplete(plan));
    long long done = 0, known = 0;
    planProgress(plan, done, known);
    EXPECT_EQ(known, 1);
}

TEST(WorkPlan, AModelWithoutReactionsToAnalyseIsOneChunk)
{
    WorkPlan plan = makeWorkPlan(1, 10, 1);
    Assignment a = next(plan);
    EXPECT_TRUE(recordResult(plan, doneChunk(0, a.chunk, 0)));
}
