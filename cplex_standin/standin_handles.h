// The stand-in's handles: an environment and a problem as cplex.h's
// pointers reach them, each marked by a magic number while it is alive, so
// that a stale or foreign pointer is refused rather than followed.
#ifndef CPLEX_STANDIN_HANDLES_H
#define CPLEX_STANDIN_HANDLES_H

#include "cplex.h"

#include <ClpSimplex.hpp>

#include <memory>
#include <set>

const unsigned kEnvironmentMagic = 0x43505845u;
const unsigned kProblemMagic = 0x4350584cu;
const unsigned kFreedMagic = 0xdeadbeefu;

struct cpxenv {
    unsigned magic;
    int lpMethod;
    int iterationLimit;
    // Problems created in this environment and not yet freed; closing the
    // environment frees them, so that a caller ended between creating and
    // freeing a problem leaks nothing once its environment is closed.
    std::set<cpxlp *> problems;
};

struct cpxlp {
    unsigned magic;
    std::unique_ptr<ClpSimplex> model;
    // CLP holds factorisation and work arrays from the last solve, valid
    // while rows and matrix stay as they were.
    bool workAreasKept;
    // Rows were added since the last solve (the automatic method then
    // prefers the dual simplex, for which the old basis stays feasible).
    bool rowsAddedSinceSolve;
    // CPX_STAT_* of the last solve; 0 before any solve and after a change.
    int solutionStatus;
    double objectiveValue;
    cpxenv *owner;
};

#endif
