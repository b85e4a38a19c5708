// Shared helpers of the analyses' MEX entry fvaanalyses: reading its
// arguments, running an analysis with progress and Ctrl-C on the calling
// thread, and one entry per analysis. The model and the engine's options
// are read by the engine's own helpers (engine/mex/engine_mex.h).
#ifndef FVA_ANALYSES_MEX_H
#define FVA_ANALYSES_MEX_H

#include "engine_mex.h"

#include <functional>
#include <string>
#include <vector>

// Every analysis but 'rules' takes the model as fvaengine does, right
// after its name: fvaanalyses(name, c, S, b, csense, lb, ub, osense, ...).
// prhs + 1 is then laid out as fvaengine's inputs.
enum { ANALYSIS_MODEL_INPUTS = 1 + ENGINE_IN_REACTIONS };

// A refusal of fvaanalyses (identifier fvaanalyses:badInput), formatted as
// printf does.
template <typename... Values>
void refuseAnalysis(const char *format, Values... values)
{
    refuseMexCall("fvaanalyses:badInput", format, values...);
}

// The settings every analysis on threads takes from its options struct.
struct ThreadSettings {
    int threads = 0;
    fvaengine::SolverKind solver = fvaengine::SolverKind::Glpk;
};

// Reads a one-element struct of options (or []): threads, solver and the
// progress fields into settings and bridge, every other field through
// readOther, which returns false for a field it does not know; known
// lists the fields for the refusal.
void readAnalysisOptions(const mxArray *given, ThreadSettings &settings, HostBridge &bridge,
                         const std::function<bool(const char *, const mxArray *)> &readOther,
                         const char *known);
double readRealScalar(const mxArray *a, const char *name);
bool readTrueFalse(const mxArray *a, const char *name);
// 1-based numbers from 1 to count in a real, full double vector, as 0-based.
std::vector<int> readNumbers(const mxArray *a, int count, const char *name, const char *what);
// A cell of texts (one text per cell), named name in refusals.
std::vector<std::string> readTexts(const mxArray *a, const char *name);

// The analysis's progress as the engine's handle draws it: done of total
// items, counted as reaction ends (two per item).
bool onItemsDone(HostBridge &bridge, long long done, long long total);
// After the run: a host error met in the progress handle, then Ctrl-C,
// passed on (unless kept, see keepAfterInterrupt).
void passOnHostEvents(const HostBridge &bridge);
// A C++ failure of the analysis as a host error: std::invalid_argument as
// fvaanalyses:badInput, out of memory as fvaanalyses:outOfMemory, any other
// as fvaanalyses:failed. Call from inside a catch block.
void refuseCaughtFailure();

mxArray *columnOfNumbers(const std::vector<double> &values);
mxArray *oneBasedColumn(const std::vector<int> &columns);

// The analyses, each r = fvaanalyses(name, ...); see fvaanalyses.m.
void deletionsCall(int nrhs, const mxArray *prhs[], mxArray *plhs[]);
void blockedCall(int nrhs, const mxArray *prhs[], mxArray *plhs[]);
void pfbaModelCall(int nrhs, const mxArray *prhs[], mxArray *plhs[]);
void conditionsCall(int nrhs, const mxArray *prhs[], mxArray *plhs[]);
void geneRulesCall(int nrhs, const mxArray *prhs[], mxArray *plhs[]);

#endif
