/*
 * Turns the arguments Python passes into the engine's own types and its results back into
 * Python's. Bad names, thread counts and array shapes are refused as ValueError, and vectors are
 * copied in both directions.
 */
#include "call_values.h"

fvaengine::SolverKind solverNamed(const std::string &name, const fvaengine::LpModel &model)
{
    if (name == "glpk")
        return fvaengine::SolverKind::Glpk;
    if (name == "clp")
        return fvaengine::SolverKind::Clp;
    // The choice needs the model and yields a definite kind, so solverName can later report which
    // solver "auto" became.
    if (name == "auto")
        return fvaengine::fasterSolverFor(model);
    throw py::value_error("solver is '" + name + "'; use 'glpk', 'clp' or None (the faster for the model's size)");
}

const char *solverName(fvaengine::SolverKind kind)
{
    return kind == fvaengine::SolverKind::Clp ? "clp" : "glpk";
}

void checkThreads(int threads)
{
    if (threads < 0 || threads > 4096)
        throw py::value_error("threads is " + std::to_string(threads) + "; it must be from 0 (every core) to 4096");
}

std::vector<int> reactionList(const Int32Array &reactions)
{
    if (reactions.ndim() != 1)
        throw py::value_error("reactions must be a one-dimensional array of column numbers");
    return std::vector<int>(reactions.data(), reactions.data() + reactions.size());
}

py::array_t<double> vectorArray(const std::vector<double> &values)
{
    // Given no owner object, the array copies the data and so may outlive the vector.
    return py::array_t<double>((py::ssize_t)values.size(), values.data());
}
