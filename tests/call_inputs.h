// The nine inputs of a plug-in call, built from a test's model (any struct
// with the fields m, n, f, A as a dense column-major picture, b, csense,
// lb, ub, percent, objSense and reactions).
#ifndef TESTS_CALL_INPUTS_H
#define TESTS_CALL_INPUTS_H

#include "fva_contract.h"
#include "testhost.h"

#include <vector>

template <class Model>
std::vector<testhost::Array> modelInputs(const Model &model, bool sparseA)
{
    using namespace testhost;
    std::vector<Array> arrays;
    arrays.push_back(column(model.f));
    arrays.push_back(sparseA ? sparse(model.m, model.n, model.A) : matrix(model.m, model.n, model.A));
    arrays.push_back(column(model.b));
    arrays.push_back(text(model.csense));
    arrays.push_back(column(model.lb));
    arrays.push_back(column(model.ub));
    arrays.push_back(scalar(model.percent));
    arrays.push_back(scalar(model.objSense));
    arrays.push_back(column(model.reactions));
    return arrays;
}

// The first count arrays, as the host passes them.
inline std::vector<const mxArray *> inputList(const std::vector<testhost::Array> &arrays,
                                              size_t count = NUM_INPUTS)
{
    std::vector<const mxArray *> result;
    for (size_t i = 0; i < count; ++i) result.push_back(arrays[i].get());
    return result;
}

#endif
