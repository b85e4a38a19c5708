// Models between Python and C++: a model file read by the project's reader
// into a dict of NumPy arrays and lists, and the arrays Python passes back
// into the engine's LpModel.
#ifndef QUARVEL_PYTHON_MODEL_ARRAYS_H
#define QUARVEL_PYTHON_MODEL_ARRAYS_H

#include "fva_engine.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

namespace py = pybind11;

// The model in path, through quarvel::readModelFile, as a dict with the
// compressed-column S (col_start, row_index, value), b, csense, c, lb,
// ub, osense, ids and annotations. Reader failures raise ValueError.
py::dict readModelArrays(const std::string &path);

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;
using Int64Array = py::array_t<long long, py::array::c_style | py::array::forcecast>;
using Int32Array = py::array_t<int, py::array::c_style | py::array::forcecast>;

// The arrays of one LP, copied into the engine's model. Each array is
// copied for its own length; the engine's checks then name any count that
// does not fit the others.
fvaengine::LpModel lpModelFrom(int rows, int columns, const Int64Array &colStart,
                               const Int32Array &rowIndex, const DoubleArray &value,
                               const DoubleArray &b, const std::string &csense,
                               const DoubleArray &c, const DoubleArray &lb,
                               const DoubleArray &ub, int osense);

#endif
