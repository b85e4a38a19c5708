// quarvel._quarvel: the C++ side of the Python package. The reader, the
// engine and loopless FVA with their inputs as NumPy arrays; the Python
// modules beside it build those arrays and shape the results.
#include "analyses_call.h"
#include "call_values.h"
#include "engine_call.h"
#include "model_arrays.h"

#include <pybind11/stl.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A columns x k column-major matrix as a (columns, k) array; None when
// the run gave none.
py::object matrixArray(const std::vector<double> &values, size_t columns, size_t k)
{
    // The empty test matters when k is 0: the sizes then agree at 0, and the answer is still None.
    // For 3 columns and k = 2, anything but 6 values gives None.
    if (values.size() != columns * k || values.empty())
        return py::none();
    // Fortran order matches the vector's layout, so a plain copy puts every value in place: with 3
    // columns, values[4] lands at row 1, column 1.
    py::array_t<double, py::array::f_style> out({(py::ssize_t)columns, (py::ssize_t)k});
    std::copy(values.begin(), values.end(), out.mutable_data());
    return std::move(out);
}

// Arguments are checked and converted first, while the GIL is held; runEngineCall then solves and
// raises any failure, so the dict is built only from a run that returned.
py::dict runFva(const fvaengine::LpModel &model, const Int32Array &reactions, double percent,
                py::object heldTarget, int threads, const std::string &solver, bool fluxVectors,
                const fvaengine::KnownOptimum *known, py::object progress)
{
    checkThreads(threads);
    fvaengine::Options options;
    options.reactions = reactionList(reactions);
    options.percent = percent;
    // None leaves the hold rule at its default, under which percent counts. A number switches the
    // rule to Given; one that cannot be cast to double raises here, before the run.
    if (!heldTarget.is_none()) {
        options.hold = fvaengine::HoldRule::Given;
        options.heldTarget = heldTarget.cast<double>();
    }
    options.threads = threads;
    options.solver = solverNamed(solver, model);
    options.fluxVectors = fluxVectors;
    // Borrowed, not copied: the Python object behind it is an argument of this call and so lives
    // until the run is over. None arrives as a null pointer.
    options.cooperation.knownOptimum = known;
    fvaengine::Result r = runEngineCall(model, options, progress);
    size_t n = (size_t)model.columns, k = options.reactions.size();
    py::dict d = resultFields(r);
    d["failures"] = r.failures;
    d["threads_used"] = r.threadsUsed;
    d["lps_solved"] = r.lpsSolved;
    d["solver"] = solverName(options.solver);
    if (fluxVectors) {
        // The cast to py::object gives both arms of the conditional a common type.
        d["optimum_flux"] = r.optimumFlux.size() == n ? py::object(vectorArray(r.optimumFlux)) : py::none();
        d["minimum_flux"] = matrixArray(r.minimumFlux, n, k);
        d["maximum_flux"] = matrixArray(r.maximumFlux, n, k);
        // Handed out only when the first solve did not fail and the flux covers every column.
        // Otherwise the key is absent, so callers must look for it before passing it to a later
        // run as known_optimum.
        if (r.status != fvaengine::STATUS_INITIAL_FAILED && r.optimumFlux.size() == n)
            d["known_optimum"] = fvaengine::knownOptimumOf(r, options.solver);
    }
    return d;
}

// Takes the same path as runFva, but with neither a given target nor a known optimum. The result's
// differently named flux fields go under the same keys, so Python can read both dicts alike.
py::dict runLoopless(const loopless::LpModel &model, const Int32Array &reactions, double percent,
                     int threads, const std::string &solver, bool fluxVectors, py::object progress)
{
    checkThreads(threads);
    loopless::Options options;
    options.reactions = reactionList(reactions);
    options.percent = percent;
    options.threads = threads;
    options.lpSolver = solverNamed(solver, model);
    options.fluxVectors = fluxVectors;
    loopless::Result r = runLooplessCall(model, options, progress);
    size_t n = (size_t)model.columns, k = options.reactions.size();
    py::dict d = resultFields(r);
    d["minimum_by"] = r.minimumBy;
    d["maximum_by"] = r.maximumBy;
    d["solver"] = solverName(options.lpSolver);
    if (fluxVectors) {
        d["optimum_flux"] = r.fba.size() == n ? py::object(vectorArray(r.fba)) : py::none();
        d["minimum_flux"] = matrixArray(r.minimumFluxes, n, k);
        d["maximum_flux"] = matrixArray(r.maximumFluxes, n, k);
    }
    return d;
}

}  // namespace

// The name must match that of the built extension, because Python's import looks for an init
// function named after it.
PYBIND11_MODULE(_quarvel, m)
{
    m.doc() = "The C++ side of quarvel: the model reader, the FVA engine, loopless FVA and the analyses around FVA.";

    // Construction goes through lpModelFrom, which copies the arrays once. The object can then
    // serve many runs, and later changes to the NumPy arrays do not reach it.
    py::class_<fvaengine::LpModel>(m, "LpModel")
        .def(py::init(&lpModelFrom), py::arg("rows"), py::arg("columns"), py::arg("col_start"),
             py::arg("row_index"), py::arg("value"), py::arg("b"), py::arg("csense"), py::arg("c"),
             py::arg("lb"), py::arg("ub"), py::arg("osense"))
        .def_readonly("rows", &fvaengine::LpModel::rows)
        .def_readonly("columns", &fvaengine::LpModel::columns);

    // No constructor is bound, so Python cannot make one itself; run_fva returns it in its dict.
    // The class must be registered for that conversion to work.
    py::class_<fvaengine::KnownOptimum>(m, "KnownOptimum")
        .def_readonly("objective", &fvaengine::KnownOptimum::objective);

    m.def("read_model_file", &readModelArrays, py::arg("path"),
          "The model in a file (SBML .xml/.xml.gz, JSON .json/.json.gz, COBRA .mat) as a dict of arrays.");
    // None of the arguments has a default, so the Python caller must pass each one, with None
    // where a target, known optimum or progress callable is not wanted.
    m.def("run_fva", &runFva, py::arg("model"), py::arg("reactions"), py::arg("percent"),
          py::arg("held_target"), py::arg("threads"), py::arg("solver"), py::arg("flux_vectors"),
          py::arg("known_optimum"), py::arg("progress"),
          "FVA on the engine; held_target None holds percent of the optimum.");
    m.def("run_loopless", &runLoopless, py::arg("model"), py::arg("reactions"), py::arg("percent"),
          py::arg("threads"), py::arg("solver"), py::arg("flux_vectors"), py::arg("progress"),
          "Loopless FVA.");
    m.def("available_cores", &fvaengine::availableCores);
    // Comes after the classes, so that bindings added there can show their Python names in
    // signatures.
    defineAnalyses(m);
}
