// What a chunk costs quarvel-fva beyond its solves, per chunk of ROWS
// reactions (default 1000): its result as a message from a worker rank to
// rank 0 and the next assignment back (both polled as the runner polls), the
// message's packing, and rank 0's checkpoint write (write, rename); and the
// trip of a rank's first assignment of a model, which carries the model's
// optimum (here of Recon3D's size). Run under mpirun with two ranks:
//     mpirun -np 2 build/runner_chunk_costs [ROWS] [FOLDER]
#include "checkpoint.h"
#include "mpi_link.h"
#include "wire_format.h"
#include "worker_rank.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace quarvel;
using Clock = std::chrono::steady_clock;

static double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

static ChunkResult typicalChunk(int rows)
{
    ChunkResult r;
    r.model = 0;
    r.chunk = 1;
    r.first = rows;
    r.total = 10 * rows;
    r.objective = 755.003215;
    r.held = 679.5;
    for (int i = 0; i < rows; ++i) {
        r.ids.push_back("RXN_" + std::to_string(i) + "_c");
        r.names.push_back("a reaction name of some forty characters");
        r.minimum.push_back(-1000.0 / (i + 3));
        r.maximum.push_back(std::sqrt(i + 0.5));
        r.positions.push_back(rows + i);
    }
    return r;
}

// An optimum of Recon3D's size: 10,600 fluxes, 5,835 row and 10,600 column
// statuses.
static ModelOptimum typicalOptimum()
{
    ModelOptimum optimum;
    optimum.known = true;
    optimum.objective = 755.003215;
    for (int j = 0; j < 10600; ++j) {
        optimum.flux.push_back(std::sin(j));
        optimum.basisColumns.push_back(1 + j % 3);
    }
    optimum.basisRows.assign(5835, 1);
    return optimum;
}

static Assignment assignmentOf(int chunk, int size)
{
    Assignment work;
    work.model = 0;
    work.chunk = chunk;
    work.size = size;
    return work;
}

static std::string awaitMessage(int from)
{
    int source = 0, tag = 0;
    std::string bytes;
    while (!takeMessage(from, source, tag, bytes))
        pauseBetweenPolls();
    return bytes;
}

int main(int argc, char **argv)
{
    startMessaging(&argc, &argv);
    int rows = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string folder = argc > 2 ? argv[2] : "build/bench-data/chunk-costs";
    ChunkResult chunk = typicalChunk(rows);
    const int trips = 200;
    if (processCount() != 2) {
        std::fprintf(stderr, "runner_chunk_costs: run it with mpirun -np 2\n");
        stopMessaging();
        return 2;
    }
    if (processRank() == 1) {
        std::string result = encodeResult(chunk);
        for (int i = 0; i < 2 * trips; ++i) {
            decodeAssignment(awaitMessage(0));
            sendMessage(0, TAG_RESULT, result);
        }
        stopMessaging();
        return 0;
    }
    std::string assignment = encodeAssignment(assignmentOf(1, rows));
    Clock::time_point start = Clock::now();
    for (int i = 0; i < trips; ++i) {
        sendMessage(1, TAG_ASSIGN, assignment);
        decodeResult(awaitMessage(1));
    }
    double perTrip = secondsSince(start) / trips;

    Assignment first = assignmentOf(1, rows);
    first.optimum = typicalOptimum();
    std::string withOptimum = encodeAssignment(first);
    start = Clock::now();
    for (int i = 0; i < trips; ++i) {
        sendMessage(1, TAG_ASSIGN, withOptimum);
        decodeResult(awaitMessage(1));
    }
    double perFirstTrip = secondsSince(start) / trips;

    start = Clock::now();
    for (int i = 0; i < trips; ++i)
        decodeResult(encodeResult(chunk));
    double perPacking = secondsSince(start) / trips;

    std::filesystem::remove_all(folder);
    openCheckpoint(folder, "model", "bench\n", {});
    const int writes = 50;
    start = Clock::now();
    for (int i = 0; i < writes; ++i) {
        chunk.chunk = i;
        saveChunk(folder, "model", chunk);
    }
    double perWrite = secondsSince(start) / writes;
    std::filesystem::remove_all(folder);

    std::printf("| per chunk of %d reactions (%zu bytes as a message) | ms |\n", rows, encodeResult(chunk).size());
    std::printf("| --- | ---: |\n");
    std::printf("| result to rank 0 and the next assignment back, polled as the runner polls | %.3f |\n", perTrip * 1e3);
    std::printf("| packing and unpacking the result | %.3f |\n", perPacking * 1e3);
    std::printf("| checkpoint write on rank 0 (write, rename) | %.3f |\n", perWrite * 1e3);
    std::printf("| once per rank and model: the same trip with the model's optimum in the assignment "
                "(%zu bytes; Recon3D's size) | %.3f |\n", withOptimum.size(), perFirstTrip * 1e3);
    stopMessaging();
    return 0;
}
