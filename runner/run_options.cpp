/*
 * A positive chunk size in the options wins over DEFAULT_CHUNK_REACTIONS.
 */
#include "run_options.h"

namespace quarvel {

int chunkReactions(const RunOptions &options)
{
    return options.chunkReactions > 0 ? options.chunkReactions : DEFAULT_CHUNK_REACTIONS;
}

}  // namespace quarvel
