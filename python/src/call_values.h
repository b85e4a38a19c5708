// The values every binding of quarvel._quarvel reads or returns alike: the
// solver by name, thread counts, column lists, and vectors and results as
// NumPy arrays and dicts.
#ifndef QUARVEL_PYTHON_CALL_VALUES_H
#define QUARVEL_PYTHON_CALL_VALUES_H

#include "fva_engine.h"
#include "model_arrays.h"

#include <string>
#include <vector>

// 'glpk', 'clp', or 'auto' (the one measured faster for the model's size).
fvaengine::SolverKind solverNamed(const std::string &name, const fvaengine::LpModel &model);
const char *solverName(fvaengine::SolverKind kind);

// 0 (every core) to 4096, else ValueError.
void checkThreads(int threads);

// A one-dimensional array of 0-based column numbers (checked by the callee).
std::vector<int> reactionList(const Int32Array &reactions);

py::array_t<double> vectorArray(const std::vector<double> &values);

// The fields the engine's and loopless FVA's results share.
template <typename Result>
py::dict resultFields(const Result &r)
{
    py::dict d;
    d["minimum"] = vectorArray(r.minimum);
    d["maximum"] = vectorArray(r.maximum);
    d["objective"] = r.objective;
    d["held_target"] = r.heldTarget;
    d["status"] = r.status;
    d["message"] = r.message;
    d["failed_reaction"] = r.failedReaction;
    return d;
}

#endif
