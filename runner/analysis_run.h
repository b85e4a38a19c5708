// quarvel-fva's analyses beside plain FVA, run in this process on its
// threads: FVA under each condition of a table (--conditions), and FVA
// within pFBA's bound on the total flux (--pfba-factor). Each model's
// tables are written as the runner writes its own.
#ifndef QUARVEL_ANALYSIS_RUN_H
#define QUARVEL_ANALYSIS_RUN_H

#include "run_options.h"

namespace quarvel {

// Whether the options ask for one of these analyses.
bool isAnalysisRun(const RunOptions &options);

// Empty when the options go together with an analysis run; else why not.
std::string analysisRunProblem(const RunOptions &options, int processes);

// Runs every model file: with conditions, DIR/NAME.CONDITION.tsv for each
// condition (one table per condition); with a pFBA factor, DIR/NAME.tsv.
// A table of other settings in the way is replaced only with --force.
// Returns the exit status: 0 all written, 1 a model failed (the others are
// written), 2 a model's tables are of other settings, 3 stopped.
int runAnalysisModels(const RunOptions &options);

}  // namespace quarvel

#endif
