// The test side of our MEX host: load a plug-in as a shared library, call
// its mexFunction with arrays a test built, and read what the call left:
// outputs, console text, host error, and the host memory it did not free.
#ifndef MEXHOST_TESTHOST_H
#define MEXHOST_TESTHOST_H

#include "mex.h"

#include <memory>
#include <string>
#include <vector>

namespace testhost {

struct ArrayDeleter {
    void operator()(mxArray *a) const { mxDestroyArray(a); }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;

struct Plugin;

// dlopen the plug-in; every load starts with fresh module state.
Plugin *loadPlugin(const std::string &path);
// Run the plug-in's mexAtExit handler, then dlclose it. Returns the console
// text that the handler printed.
std::string unloadPlugin(Plugin *plugin);

struct CallOutcome {
    bool ended = false;        // the call ended early (host error or out of memory)
    std::string error;         // text of the host error when it ended
    std::string console;       // everything printed with mexPrintf, exactly
    std::vector<Array> outputs; // one per output slot; null where unassigned
    size_t blocksLeft = 0;     // host memory blocks the call did not free
    size_t bytesLeft = 0;
    size_t arraysLeft = 0;     // arrays created, neither handed over nor destroyed
    bool inputsChanged = false; // the call wrote into an input
    std::string misuse;        // host API misuse seen during the call, if any

    double out(size_t slot, size_t element = 0) const;  // element of a real double output
};

CallOutcome call(Plugin *plugin, int nlhs, const std::vector<const mxArray *> &inputs);

// Make the n-th (1-based) array creation, or the n-th mxCalloc / mxMalloc,
// of the next call end that call as if memory ran out. 0 turns it off.
void endCallAtArrayCreation(int n);
void endCallAtAllocation(int n);
// Make the n-th (1-based) interrupt query of the next call, and every one
// after it, find Ctrl-C pressed. 0 turns it off.
void interruptAtPoll(int n);

// Builders. Arrays built outside a call belong to the test.
Array column(const std::vector<double> &values);
Array matrix(mwSize rows, mwSize cols, const std::vector<double> &columnMajor);
Array scalar(double value);
Array empty();
// Sparse from a dense column-major picture: stores the nonzeros only.
Array sparse(mwSize rows, mwSize cols, const std::vector<double> &columnMajor);
// Sparse with exactly these stored elements (explicit zeros included).
Array sparseStored(mwSize rows, mwSize cols, const std::vector<mwIndex> &jc,
                   const std::vector<mwIndex> &ir, const std::vector<double> &pr);
// Character array, a column (m x 1) or a row (1 x m).
Array text(const std::string &chars, bool asColumn = true);
// Numeric array of any class and shape, elements zero.
Array numeric(mxClassID cls, const std::vector<mwSize> &dims, bool complex = false);

} // namespace testhost

#endif
