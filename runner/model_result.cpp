#include "model_result.h"

#include <stdexcept>

namespace quarvel {

static const char DONE_MESSAGE[] = "The analysis ran to its end.";

ModelResult assembleResult(const std::vector<ChunkResult> &chunks, const RunOptions &options)
{
    ModelResult r;
    r.percent = options.percent;
    r.solver = options.solver;
    bool anyName = false;
    int expectedFirst = 0;
    for (const ChunkResult &chunk : chunks) {
        if (chunk.first != expectedFirst || chunk.minimum.size() != chunk.ids.size() ||
            chunk.maximum.size() != chunk.ids.size() || chunk.names.size() != chunk.ids.size())
            throw std::runtime_error("the checkpoint's chunks do not fit together (chunk " +
                                     std::to_string(chunk.chunk) + ")");
        expectedFirst += (int)chunk.ids.size();
        r.ids.insert(r.ids.end(), chunk.ids.begin(), chunk.ids.end());
        r.names.insert(r.names.end(), chunk.names.begin(), chunk.names.end());
        r.minimum.insert(r.minimum.end(), chunk.minimum.begin(), chunk.minimum.end());
        r.maximum.insert(r.maximum.end(), chunk.maximum.begin(), chunk.maximum.end());
        for (const std::string &name : chunk.names)
            anyName = anyName || !name.empty();
        if (chunk.status > r.status) {
            r.status = chunk.status;
            r.message = chunk.message;
            r.failedReaction = chunk.failedReaction;
        }
    }
    if (!chunks.empty() && expectedFirst != chunks.front().total)
        throw std::runtime_error("the checkpoint's chunks hold " + std::to_string(expectedFirst) +
                                 " of the model's " + std::to_string(chunks.front().total) + " reactions");
    if (!anyName)
        r.names.clear();
    r.objective = chunks.empty() ? NAN : chunks.front().objective;
    r.held = chunks.empty() ? NAN : chunks.front().held;
    if (r.status == 1)
        r.objective = r.held = NAN;
    if (r.status == 0)
        r.message = DONE_MESSAGE;
    return r;
}

}  // namespace quarvel
