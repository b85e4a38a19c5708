// Small models for the engine's tests, each with ranges known by hand.
#ifndef ENGINE_TESTS_TOY_MODELS_H
#define ENGINE_TESTS_TOY_MODELS_H

#include "fva_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace enginetest {

// Columns from a dense column-major picture of S.
inline fvaengine::LpModel modelFrom(int rows, int columns, const std::vector<double> &dense,
                                    const std::vector<double> &lower,
                                    const std::vector<double> &upper,
                                    const std::vector<double> &objective, int sense = -1)
{
    fvaengine::LpModel model;
    model.rows = rows;
    model.columns = columns;
    model.columnStarts.push_back(0);
    for (int j = 0; j < columns; ++j) {
        for (int i = 0; i < rows; ++i) {
            double v = dense[(size_t)j * rows + i];
            if (v != 0) {
                model.rowIndices.push_back(i);
                model.values.push_back(v);
            }
        }
        model.columnStarts.push_back((long long)model.rowIndices.size());
    }
    model.rhs.assign(rows, 0.0);
    model.rowSenses.assign(rows, 'E');
    model.objective = objective;
    model.lower = lower;
    model.upper = upper;
    model.objectiveSense = sense;
    return model;
}

// Uptake R1 (0..10) of A, two ways A -> B (R2 unbounded above, R3 up to
// 5), B -> C and back (R4, R5: a free cycle), B out by R6, the objective.
// At 90 %: R1 [9, 10], R2 [4, 10], R3 [0, 5], R4 and R5 [0, Inf],
// R6 [9, 10].
inline fvaengine::LpModel cycleToy()
{
    const double inf = INFINITY;
    //                    R1       R2        R3        R4        R5       R6
    std::vector<double> S = {1, 0, 0, -1, 1, 0, -1, 1, 0, 0, -1, 1, 0, 1, -1, 0, -1, 0};
    return modelFrom(3, 6, S, {0, 0, 0, 0, 0, 0}, {10, inf, 5, inf, inf, inf},
                     {0, 0, 0, 0, 0, 1});
}

// A ladder of `steps` metabolites: uptake into the first, at each step
// three parallel reactions to the next (two capped, one at half yield), a
// leak out of every metabolite, the objective out of the last. Big enough that many threads
// share the queue; every range is finite.
inline fvaengine::LpModel ladder(int steps)
{
    int rows = steps, columns = 1 + 3 * (steps - 1) + 1 + steps;
    std::vector<double> S((size_t)rows * columns, 0.0), lower(columns, 0.0), upper(columns, 0.0);
    std::vector<double> objective(columns, 0.0);
    int j = 0;
    S[0] = 1;  // uptake
    upper[j++] = 100;
    for (int i = 0; i + 1 < steps; ++i) {
        for (int way = 0; way < 3; ++way, ++j) {
            S[(size_t)j * rows + i] = -1;
            S[(size_t)j * rows + i + 1] = way == 2 ? 0.5 : 1;
            upper[j] = way == 0 ? 1000 : 10 + (i * 7 + way * 3) % 40;
        }
    }
    for (int i = 0; i < steps; ++i, ++j) {  // leaks
        S[(size_t)j * rows + i] = -1;
        upper[j] = 1 + i % 5;
    }
    S[(size_t)j * rows + steps - 1] = -1;  // objective
    upper[j] = 1000;
    objective[j] = 1;
    return modelFrom(rows, columns, S, lower, upper, objective);
}

// A linear pathway: uptake R1 (0..10) of A, R2: A -> 2 B (0..1000), R3
// takes B out (0..15), the objective. v1 = v2 and v3 = 2 v2, and R3's own
// bound is the group's tightest. At 90 %: R1, R2 [6.75, 7.5], R3 [13.5, 15].
inline fvaengine::LpModel chainToy()
{
    //                        R1     R2      R3
    std::vector<double> S = {1, 0, -1, 2, 0, -1};
    return modelFrom(2, 3, S, {0, 0, 0}, {10, 1000, 15}, {0, 0, 1});
}

// A pathway with a negative ratio: uptake R1 (0..10) of A; R2, written
// B -> 2 A, runs backwards (-4..0); R3 takes B out, the objective. v2 =
// -v1 / 2, v3 = -v2; R2's lower bound is the tightest. At 90 %: R1 [7.2, 8],
// R2 [-4, -3.6], R3 [3.6, 4].
inline fvaengine::LpModel backwardToy()
{
    const double inf = INFINITY;
    //                        R1     R2      R3
    std::vector<double> S = {1, 0, 2, -1, 0, -1};
    return modelFrom(2, 3, S, {0, -4, 0}, {10, 0, inf}, {0, 0, 1});
}

// cycleToy with R5 written the other way round (B <- C, -Inf..0): the free
// cycle's two reactions are coupled with ratio -1, both ends unbounded.
inline fvaengine::LpModel backwardCycleToy()
{
    fvaengine::LpModel model = cycleToy();
    for (long long t = model.columnStarts[4]; t < model.columnStarts[5]; ++t)
        model.values[t] = -model.values[t];
    model.lower[4] = -INFINITY;
    model.upper[4] = 0;
    return model;
}

// Dead ends: R1 (0..10) into A, R2: A -> B (0..10), R3 takes B out (the
// objective), R4: B <-> C (-10..10), R5: C <-> D (-5..5) and R6: C -> E
// (0..10), where D and E are made by R5 and R6 only. R5 and R6 are zero by
// their rows, and then R4 by C's. At 90 %: R1, R2, R3 [9, 10], the others
// [0, 0].
inline fvaengine::LpModel deadEndToy()
{
    const double inf = INFINITY;
    //                      A   B   C   D  E
    std::vector<double> S = {1, 0, 0, 0, 0,     // R1
                             -1, 1, 0, 0, 0,    // R2
                             0, -1, 0, 0, 0,    // R3
                             0, -1, 1, 0, 0,    // R4
                             0, 0, -1, 1, 0,    // R5
                             0, 0, -1, 0, 1};   // R6
    return modelFrom(5, 6, S, {0, 0, 0, -10, -5, 0}, {10, 10, inf, 10, 5, 10},
                     {0, 0, 1, 0, 0, 0});
}

// The largest amount by which x breaks a bound or a row of model.
inline double violation(const fvaengine::LpModel &model, const double *x)
{
    std::vector<double> activity(model.rows, 0.0);
    double worst = 0;
    for (int j = 0; j < model.columns; ++j) {
        worst = std::max(worst, std::max(model.lower[j] - x[j], x[j] - model.upper[j]));
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t)
            activity[model.rowIndices[t]] += model.values[t] * x[j];
    }
    for (int i = 0; i < model.rows; ++i)
        worst = std::max(worst, std::fabs(activity[i] - model.rhs[i]));
    return worst;
}

inline std::vector<int> allColumns(const fvaengine::LpModel &model)
{
    std::vector<int> list;
    for (int j = 0; j < model.columns; ++j)
        list.push_back(j);
    return list;
}

}  // namespace enginetest

#endif
