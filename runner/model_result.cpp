/*
 * Puts the rows of a model's chunks back at their list positions and draws one status from them
 * all. The chunks must come in order, starting from first = 0, and agree on the total; rows inside
 * a chunk may stand in any order, since positions places them. A set that does not fit throws
 * rather than giving a partial table.
 */
#include "model_result.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quarvel {

static const char DONE_MESSAGE[] = "The analysis ran to its end.";

ModelResult assembleResult(const std::vector<ChunkResult> &chunks, const RunOptions &options)
{
    ModelResult r;
    r.percent = options.percent;
    r.solver = chunks.empty() ? options.solver : chunks.front().solver;
    bool anyName = false;
    int expectedFirst = 0;
    int total = chunks.empty() ? 0 : std::max(0, chunks.front().total);
    r.ids.resize(total);
    r.names.resize(total);
    r.minimum.assign(total, NAN);
    r.maximum.assign(total, NAN);
    std::vector<bool> filled(total, false);
    // Each row to its list position, each position once.
    for (const ChunkResult &chunk : chunks) {
        size_t rows = chunk.ids.size();
        // The column lengths are compared before the loop, which indexes them all by i. With
        // chunks of 100 rows, the third must have first = 200.
        bool fits = chunk.first == expectedFirst && chunk.total == total && chunk.minimum.size() == rows &&
                    chunk.maximum.size() == rows && chunk.names.size() == rows && chunk.positions.size() == rows;
        for (size_t i = 0; fits && i < rows; ++i) {
            int p = chunk.positions[i];
            fits = p >= 0 && p < total && !filled[p];
            if (!fits)
                break;
            filled[p] = true;
            r.ids[p] = chunk.ids[i];
            r.names[p] = chunk.names[i];
            r.minimum[p] = chunk.minimum[i];
            r.maximum[p] = chunk.maximum[i];
            anyName = anyName || !chunk.names[i].empty();
        }
        if (!fits)
            throw std::runtime_error("the checkpoint's chunks do not fit together (chunk " +
                                     std::to_string(chunk.chunk) + ")");
        expectedFirst += (int)rows;
        // The highest status wins; among equal ones the earliest chunk's message and reaction
        // stay.
        if (chunk.status > r.status) {
            r.status = chunk.status;
            r.message = chunk.message;
            r.failedReaction = chunk.failedReaction;
        }
    }
    // Catches chunks missing at the end. Positions are distinct and in range, so a full count also
    // means that no row was left unfilled.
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
