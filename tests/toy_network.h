// The four-reaction toy network of the C++ tests, the fuzz harnesses and
// the valgrind driver: R1 takes up A (at most 10), R2 and R3 turn A into
// B, R4 exports B and is the objective. Rows A and B are balanced. At 90 %
// the minima are 9, 0, 0, 9 and every maximum is 10.
#ifndef TESTS_TOY_NETWORK_H
#define TESTS_TOY_NETWORK_H

#include "mex.h"

#include <cmath>
#include <string>
#include <vector>

struct ToyNetwork {
    mwSize m = 2, n = 4;
    std::vector<double> f{0, 0, 0, 1};
    std::vector<double> A{1, 0, -1, 1, -1, 1, 0, -1};  // dense column-major picture, 2 x 4
    std::vector<double> b{0, 0};
    std::string csense = "EE";
    std::vector<double> lb{0, 0, 0, 0};
    std::vector<double> ub{10, 1000, 1000, 1000};
    double percent = 90;
    double objSense = -1;
    std::vector<double> reactions{1, 2, 3, 4};
};

// An export of at least 20 where at most 10 is taken up: no feasible flux.
inline ToyNetwork infeasibleToy()
{
    ToyNetwork toy;
    toy.lb = {0, 0, 0, 20};
    return toy;
}

// No flux has an upper bound: the objective has no optimum.
inline ToyNetwork unboundedToy()
{
    ToyNetwork toy;
    toy.ub = {INFINITY, INFINITY, INFINITY, INFINITY};
    return toy;
}

// R5 turns B back into A, so R2 and R5 can cycle without limit: R2's
// maximum is unbounded, the optimum is not.
inline ToyNetwork cyclingToy()
{
    ToyNetwork toy;
    toy.n = 5;
    toy.f = {0, 0, 0, 1, 0};
    toy.A = {1, 0, -1, 1, -1, 1, 0, -1, 1, -1};
    toy.lb = {0, 0, 0, 0, 0};
    toy.ub = {10, INFINITY, 1000, 1000, INFINITY};
    toy.reactions = {2, 4};
    return toy;
}

#endif
