// A handful of calls of one plug-in on the test host, for valgrind's
// memcheck: an analysis with four and with seven outputs, a model without
// optimum, an unbounded reaction, a refusal, a call the host ends early,
// then the unload. Exits non-zero when a call does not end as expected, so
// that valgrind's verdict is about memory alone.
//
//   valgrind_driver PLUGIN_PATH
#include "call_inputs.h"
#include "fva_contract.h"
#include "testhost.h"
#include "toy_network.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace testhost;
using Inputs = std::vector<Array>;

namespace {

Inputs inputsOf(const ToyNetwork &model)
{
    return modelInputs(model, true);
}

CallOutcome run(Plugin *plugin, const Inputs &in, int nlhs, size_t nrhs = NUM_INPUTS)
{
    return call(plugin, nlhs, inputList(in, nrhs));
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: valgrind_driver PLUGIN_PATH\n");
        return 2;
    }
    Plugin *plugin = loadPlugin(argv[1]);
    bool ok = true;
    ok &= expectRes("the toy network", run(plugin, inputsOf(ToyNetwork()), NUM_PLAIN_OUTPUTS), RES_DONE);
#if FVA_FLUX_VECTOR_MODE
    ok &= expectRes("seven outputs", run(plugin, inputsOf(ToyNetwork()), NUM_FLUX_VECTOR_OUTPUTS), RES_DONE);
#endif
    ok &= expectRes("an infeasible model", run(plugin, inputsOf(infeasibleToy()), NUM_PLAIN_OUTPUTS),
                    RES_INITIAL_FAILED);
    ok &= expectRes("an unbounded reaction", run(plugin, inputsOf(cyclingToy()), NUM_PLAIN_OUTPUTS),
                    RES_DONE);
    ok &= expectNoOutputs("eight inputs", run(plugin, inputsOf(ToyNetwork()), NUM_PLAIN_OUTPUTS, 8));
    // Ended at its first host allocation, before any solver object exists.
    endCallAtAllocation(1);
    ok &= expectNoOutputs("a call ended by the host", run(plugin, inputsOf(ToyNetwork()), NUM_PLAIN_OUTPUTS));
    ok &= expectRes("the call after it", run(plugin, inputsOf(ToyNetwork()), NUM_PLAIN_OUTPUTS), RES_DONE);
    unloadPlugin(plugin);
    return ok ? 0 : 1;
}
