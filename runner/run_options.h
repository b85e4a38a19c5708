// What one quarvel-fva run is asked to do, as read from its command line.
#ifndef QUARVEL_RUN_OPTIONS_H
#define QUARVEL_RUN_OPTIONS_H

#include <string>
#include <vector>

namespace quarvel {

struct RunOptions {
    double percent = 100;               // share of the optimum held, 0 to 100
    bool roundedTarget = false;         // hold the optimum rounded as the plug-ins do
    int threads = 0;                    // engine threads per process; 0: a fair share of the cores
    std::string outDir = ".";
    std::string format = "tsv";         // "tsv" or "csv"
    bool writeMat = false;              // also NAME.mat with the front door's result fields
    std::vector<std::string> reactions; // reaction ids to analyse; empty: every reaction
    std::string solver = "glpk";        // "glpk" or "clp"
    bool loopless = false;
    int chunkReactions = 0;             // reactions per piece of work; 0: the default
    bool quiet = false;
    std::vector<std::string> modelFiles;
};

// Reactions per piece of work when --chunk is not given.
const int DEFAULT_CHUNK_REACTIONS = 1000;

// The reactions per chunk the run uses.
int chunkReactions(const RunOptions &options);

}  // namespace quarvel

#endif
