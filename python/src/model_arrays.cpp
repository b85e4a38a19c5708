/*
 * Carries models across the border between Python and C++ by copying, so neither side holds on to
 * the other's memory. One way, a file is read with the GIL released and its fields then become a
 * dict of arrays and lists; the other way, such arrays fill an LpModel. Only the shape of each
 * array is checked here, not whether their lengths agree.
 */
#include "model_arrays.h"

#include "model_files.h"

#include <pybind11/stl.h>

#include <stdexcept>
#include <vector>

namespace {

// Casts element by element, so the caller's T fixes the dtype Python sees, whatever type the
// reader stores.
template <typename T, typename From>
py::array_t<T> arrayOf(const std::vector<From> &values)
{
    py::array_t<T> out((py::ssize_t)values.size());
    T *data = out.mutable_data();
    for (size_t i = 0; i < values.size(); ++i)
        data[i] = (T)values[i];
    return out;
}

py::list textList(const std::vector<std::string> &texts)
{
    py::list out;
    for (const std::string &text : texts)
        out.append(py::str(text));
    return out;
}

// Flags is left open so that the double and both integer array aliases fit. Their c_style flag
// makes the elements contiguous, which the pointer range below relies on.
template <typename T, int Flags>
std::vector<T> copied(const py::array_t<T, Flags> &a)
{
    // Without this a 2 x 3 array would pass as six values, since size() counts the elements of all
    // dimensions.
    if (a.ndim() != 1)
        throw py::value_error("model arrays must be one-dimensional; one has " + std::to_string(a.ndim()) +
                              " dimensions");
    return std::vector<T>(a.data(), a.data() + a.size());
}

}  // namespace

py::dict readModelArrays(const std::string &path)
{
    MetabolicModel model;
    {
        py::gil_scoped_release unlocked;  // Recon3D's SBML takes seconds
        try {
            model = quarvel::readModelFile(path);
        } catch (const std::runtime_error &failure) {
            // On the way out this lock is given up first, then the outer release takes the GIL
            // back, so the caller has it again.
            py::gil_scoped_acquire locked;
            throw py::value_error(failure.what());
        }
    }
    // Python objects are made only from here on, where the GIL is held again.
    py::dict d;
    d["m"] = model.rows;
    d["n"] = model.columns;
    // Column j owns the entries from col_start[j] up to, but not including, col_start[j + 1]: with
    // starts 0, 2, 3 the second column has one entry.
    d["col_start"] = arrayOf<long long>(model.columnStarts);
    d["row_index"] = arrayOf<int>(model.rowIndices);
    d["value"] = arrayOf<double>(model.values);
    d["b"] = arrayOf<double>(model.rhs);
    d["csense"] = py::str(model.rowSenses);
    d["c"] = arrayOf<double>(model.objective);
    d["lb"] = arrayOf<double>(model.lower);
    d["ub"] = arrayOf<double>(model.upper);
    d["osense"] = (double)model.objectiveSense;  // a float, as Python callers have it
    d["rxns"] = textList(model.rxns);
    d["mets"] = textList(model.mets);
    d["rxnNames"] = textList(model.rxnNames);
    d["metNames"] = textList(model.metNames);
    d["subSystems"] = textList(model.subSystems);
    d["grRules"] = textList(model.grRules);
    d["genes"] = textList(model.genes);
    d["description"] = py::str(model.description);
    return d;
}

fvaengine::LpModel lpModelFrom(int rows, int columns, const Int64Array &colStart,
                               const Int32Array &rowIndex, const DoubleArray &value,
                               const DoubleArray &b, const std::string &csense,
                               const DoubleArray &c, const DoubleArray &lb,
                               const DoubleArray &ub, int osense)
{
    fvaengine::LpModel model;
    model.rows = rows;
    model.columns = columns;
    model.columnStarts = copied(colStart);
    model.rowIndices = copied(rowIndex);
    model.values = copied(value);
    model.rhs = copied(b);
    model.rowSenses = csense;
    model.objective = copied(c);
    model.lower = copied(lb);
    model.upper = copied(ub);
    model.objectiveSense = osense;
    return model;
}
