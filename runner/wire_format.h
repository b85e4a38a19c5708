// Chunk results as bytes, for the trip from a worker rank to rank 0.
#ifndef QUARVEL_WIRE_FORMAT_H
#define QUARVEL_WIRE_FORMAT_H

#include "chunk_result.h"

#include <string>

namespace quarvel {

std::string encodeResult(const ChunkResult &result);

// Throws std::runtime_error when the bytes are not a whole result.
ChunkResult decodeResult(const std::string &bytes);

}  // namespace quarvel

#endif
