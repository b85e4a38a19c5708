// Small models for the engine's tests, each with ranges known by hand.
#ifndef ENGINE_TESTS_TOY_MODELS_H
#define ENGINE_TESTS_TOY_MODELS_H

#include "fva_engine.h"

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

inline std::vector<int> allColumns(const fvaengine::LpModel &model)
{
    std::vector<int> list;
    for (int j = 0; j < model.columns; ++j)
        list.push_back(j);
    return list;
}

}  // namespace enginetest

#endif
