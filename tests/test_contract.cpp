// The rules both plug-ins and the benchmark floors take from the contract:
// the objective sense code and the value at which the objective row holds
// the objective.
#include "fva_contract.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

namespace {

TEST(Contract, ObjectiveSenseIsTruncatedAndOnlyOneMinimises)
{
    struct Case {
        double objSense;
        int code;
    };
    const std::vector<Case> cases = {
        {1, 1},           {1.9, 1},         {-1, -1},         {0, 0},
        {2, 2},           {-0.5, 0},        {0.5, 0},         {NAN, INT_MIN},
        {INFINITY, INT_MIN}, {-INFINITY, INT_MIN}, {3e9, INT_MIN}, {-3e9, INT_MIN},
        {4294967297.0, INT_MIN}, {2147483647.5, INT_MAX}, {-2147483648.5, INT_MIN},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.objSense);
        EXPECT_EQ(objectiveSenseCode(c.objSense), c.code);
        EXPECT_EQ(minimisesFor(objectiveSenseCode(c.objSense)), c.code == 1);
    }
}

// Rounded toward the looser side of the row, then scaled; the exact
// doubles that the order of the operations gives.
TEST(Contract, HeldObjectiveRoundsTowardTheLooserSide)
{
    struct Case {
        double optimum;
        bool maximising;
        double percent, held;
    };
    const std::vector<Case> cases = {
        {0.1234567, true, 90, 0.1111104},  {0.1234567, false, 90, 0.1111113},
        {0.1234567, true, 100, 0.123456},  {0.1234567, false, 100, 0.123457},
        {2.5e-7, false, 100, 1e-6},        {2.5e-7, true, 100, 0},
        {-1.5e-6, true, 100, -2e-6},       {-1.5e-6, false, 100, -1e-6},
        // -3.2 / 1e-6 is a hair below -3.2e6, so the floor is one less.
        {-3.2, true, 50, -1.6000005},      {-3.2, false, 50, -1.6},
        // 1.1 / 1e-6 is a hair above 1.1e6, so the ceiling is one more.
        {1.1, false, 100, 1.100001},       {10, true, 0, 0},
        {10, true, 100, 10},               {10, false, 90, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.optimum << (c.maximising ? " max " : " min ")
                                        << c.percent);
        EXPECT_DOUBLE_EQ(heldObjective(c.optimum, c.maximising, c.percent), c.held);
    }
    // At percent 100 the optimum itself meets the row, but for the last
    // bits of the multiplication back (8.7391 comes back a hair below).
    for (double z : {0.1234567, -3.2, 1.1, 2.5e-7, -1.5e-6, 8.7391}) {
        SCOPED_TRACE(z);
        double slack = 4 * DBL_EPSILON * std::fabs(z);
        EXPECT_LE(heldObjective(z, true, 100), z + slack);
        EXPECT_GE(heldObjective(z, false, 100), z - slack);
    }
}

} // namespace
