// The analyses around FVA, called from Python: knock-outs of reactions and
// genes, blocked reactions, the model of parsimonious FVA and FVA under
// conditions, each on the C++ analyses with the GIL released while they
// solve.
#ifndef QUARVEL_PYTHON_ANALYSES_CALL_H
#define QUARVEL_PYTHON_ANALYSES_CALL_H

#include <pybind11/pybind11.h>

namespace py = pybind11;

void defineAnalyses(py::module_ &m);

#endif
