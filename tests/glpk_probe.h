// Link-time wrappers of glp_simplex and glp_exact for the test builds of
// bandmoor: they record the control block and the objective row of every
// solve, keep a picture of the problem as the first solve saw it, and can
// fail chosen solves.
#ifndef TESTS_GLPK_PROBE_H
#define TESTS_GLPK_PROBE_H

#include <vector>

struct ProbeBounds {
    int type;
    double lb, ub;
};

struct SimplexCall {
    int presolve;
    int msgLevel;
    int timeLimit;
    int result;         // what the call returned to the plug-in
    ProbeBounds lastRow; // the last row of the problem: the objective row once added
    bool exact;          // glp_exact rather than glp_simplex
    bool scaled;         // on GLPK's scaling of the problem
    int iterationLimit;  // it_lim
    int iterations;      // the pivots the call made
    int objectiveColumn; // the first column with a nonzero objective coefficient, or 0
    int direction;       // GLP_MIN or GLP_MAX
};

struct ProbeEntry {
    int row, column;  // 1-based, as in GLPK
    double value;
};

struct ProbeModel {
    std::vector<ProbeBounds> columns, rows;
    std::vector<double> objective;
    std::vector<ProbeEntry> entries;  // column by column, rows ascending
    int direction = 0;
};

void probeReset();
// The nth solve (1-based) from now returns result without solving.
void probeFailSolve(int nth, int result);
int probeSolveCount();
SimplexCall probeSolve(int index);  // 0-based
const ProbeModel &probeFirstModel();

#endif
