#include "worker_rank.h"

#include "chunk_solver.h"
#include "mpi_link.h"
#include "stop_signal.h"
#include "wire_format.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

namespace quarvel {

void pauseBetweenPolls()
{
    std::this_thread::sleep_for(std::chrono::microseconds(500));
}

// Rank 0's next word: an assignment (true) or stop (false).
static bool awaitAssignment(int &model, int &chunk)
{
    for (;;) {
        int from = 0, tag = 0;
        std::string bytes;
        if (stopRequested().load())
            return false;
        if (!takeMessage(0, from, tag, bytes)) {
            pauseBetweenPolls();
            continue;
        }
        if (tag != TAG_ASSIGN || bytes.size() != 2 * sizeof(int64_t))
            return false;
        int64_t pair[2];
        std::memcpy(pair, bytes.data(), sizeof pair);
        model = (int)pair[0];
        chunk = (int)pair[1];
        return true;
    }
}

int runWorkerRank(const RunOptions &options)
{
    LoadedModel loaded;
    sendMessage(0, TAG_REQUEST, "");
    int model = 0, chunk = 0;
    while (awaitAssignment(model, chunk)) {
        ChunkResult result = solveChunk(options, model, chunk, loaded, &stopRequested());
        if (stopRequested().load())
            break;
        sendMessage(0, TAG_RESULT, encodeResult(result));
    }
    return stopRequested().load() ? 3 : 0;
}

}  // namespace quarvel
