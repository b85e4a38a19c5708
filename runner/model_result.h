// A model's whole result, put together from its chunks in list order, with
// the status the front door's fva reports for the same run.
#ifndef QUARVEL_MODEL_RESULT_H
#define QUARVEL_MODEL_RESULT_H

#include "chunk_result.h"
#include "run_options.h"

#include <string>
#include <vector>

namespace quarvel {

struct ModelResult {
    std::vector<std::string> ids, names;  // names empty when the model has none
    std::vector<double> minimum, maximum;
    double objective = NAN;
    double held = NAN;                    // the bound the objective was held at
    double percent = 0;
    std::string solver;
    int status = 0;                       // 0, 1 or 2 as fva's status.code
    std::string message;                  // fva's status.message
    std::string failedReaction;           // fva's status.reaction
};

// Throws std::runtime_error when the chunks do not cover the list in order.
ModelResult assembleResult(const std::vector<ChunkResult> &chunks, const RunOptions &options);

}  // namespace quarvel

#endif
