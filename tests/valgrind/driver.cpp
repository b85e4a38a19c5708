// A handful of calls of one plug-in on the test host, for valgrind's
// memcheck: an analysis with four and with seven outputs, a model without
// optimum, an unbounded reaction, a refusal, a call the host ends early,
// then the unload. Exits non-zero when a call does not end as expected, so
// that valgrind's verdict is about memory alone.
//
//   valgrind_driver PLUGIN_PATH
#include "fva_contract.h"
#include "testhost.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace testhost;

namespace {

// The toy network of the unit tests: uptake R1 (at most 10), R2 and R3
// turn A into B, R4 exports B and is the objective.
struct Model {
    mwSize n = 4;
    std::vector<double> A{1, 0, -1, 1, -1, 1, 0, -1};
    std::vector<double> lb{0, 0, 0, 0};
    std::vector<double> ub{10, 1000, 1000, 1000};
    std::vector<double> reactions{1, 2, 3, 4};
};

struct Inputs {
    std::vector<Array> arrays;
};

Inputs inputsOf(const Model &model)
{
    Inputs in;
    std::vector<double> f(model.n, 0.0);
    f[3] = 1;
    in.arrays.push_back(column(f));
    in.arrays.push_back(sparse(2, model.n, model.A));
    in.arrays.push_back(column({0, 0}));
    in.arrays.push_back(text("EE"));
    in.arrays.push_back(column(model.lb));
    in.arrays.push_back(column(model.ub));
    in.arrays.push_back(scalar(90));
    in.arrays.push_back(scalar(-1));
    in.arrays.push_back(column(model.reactions));
    return in;
}

CallOutcome run(Plugin *plugin, const Inputs &in, int nlhs, size_t nrhs = NUM_INPUTS)
{
    std::vector<const mxArray *> list;
    for (size_t i = 0; i < nrhs; ++i) list.push_back(in.arrays[i].get());
    return call(plugin, nlhs, list);
}

bool expectRes(const char *what, const CallOutcome &out, double res)
{
    bool ok = !out.ended && out.outputs[OUT_RES] && out.out(OUT_RES) == res &&
              out.blocksLeft == 0 && out.arraysLeft == 0 && !out.inputsChanged;
    if (!ok) std::fprintf(stderr, "valgrind_driver: %s did not give RES %g\n", what, res);
    return ok;
}

// A call the host ended leaves its arrays to the host; a refusal makes none.
bool expectNoOutputs(const char *what, const CallOutcome &out)
{
    bool ok = out.ended || out.arraysLeft == 0;
    for (const Array &a : out.outputs) ok = ok && a == nullptr;
    if (!ok) std::fprintf(stderr, "valgrind_driver: %s handed outputs over\n", what);
    return ok;
}

// Uptake at least 20 where at most 10 is taken up.
Model infeasible()
{
    Model model;
    model.lb[3] = 20;
    return model;
}

// R5 turns B back into A: R2 and R5 cycle without limit.
Model cycling()
{
    Model model;
    model.n = 5;
    model.A = {1, 0, -1, 1, -1, 1, 0, -1, 1, -1};
    model.lb = {0, 0, 0, 0, 0};
    model.ub = {10, INFINITY, 1000, 1000, INFINITY};
    model.reactions = {2, 4};
    return model;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: valgrind_driver PLUGIN_PATH\n");
        return 2;
    }
    // GLPK prints every initial solve on stdout.
    if (!std::freopen("/dev/null", "w", stdout)) return 2;
    Plugin *plugin = loadPlugin(argv[1]);
    bool ok = true;
    ok &= expectRes("the toy network", run(plugin, inputsOf(Model()), NUM_PLAIN_OUTPUTS), RES_DONE);
#if FVA_FLUX_VECTOR_MODE
    ok &= expectRes("seven outputs", run(plugin, inputsOf(Model()), NUM_FLUX_VECTOR_OUTPUTS), RES_DONE);
#endif
    ok &= expectRes("an infeasible model", run(plugin, inputsOf(infeasible()), NUM_PLAIN_OUTPUTS),
                    RES_INITIAL_FAILED);
    ok &= expectRes("an unbounded reaction", run(plugin, inputsOf(cycling()), NUM_PLAIN_OUTPUTS),
                    RES_DONE);
    ok &= expectNoOutputs("eight inputs", run(plugin, inputsOf(Model()), NUM_PLAIN_OUTPUTS, 8));
    // Ended at its first host allocation, before any solver object exists.
    endCallAtAllocation(1);
    ok &= expectNoOutputs("a call ended by the host", run(plugin, inputsOf(Model()), NUM_PLAIN_OUTPUTS));
    ok &= expectRes("the call after it", run(plugin, inputsOf(Model()), NUM_PLAIN_OUTPUTS), RES_DONE);
    unloadPlugin(plugin);
    return ok ? 0 : 1;
}
