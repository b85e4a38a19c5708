// Assignments and chunk results as bytes, for the trips between rank 0 and
// the worker ranks.
#ifndef QUARVEL_WIRE_FORMAT_H
#define QUARVEL_WIRE_FORMAT_H

#include "chunk_result.h"

#include <string>

namespace quarvel {

std::string encodeAssignment(const Assignment &work);

// Throws std::runtime_error when the bytes are not an assignment.
Assignment decodeAssignment(const std::string &bytes);

std::string encodeResult(const ChunkResult &result);

// Throws std::runtime_error when the bytes are not a whole result.
ChunkResult decodeResult(const std::string &bytes);

std::string encodeBounds(const BoundsNote &note);

// Throws std::runtime_error when the bytes are not a whole note.
BoundsNote decodeBounds(const std::string &bytes);

std::string encodeEnds(const EndsNote &note);

// Throws std::runtime_error when the bytes are not a whole note.
EndsNote decodeEnds(const std::string &bytes);

}  // namespace quarvel

#endif
