// What one quarvel-fva run is asked to do, as read from its command line.
#ifndef QUARVEL_RUN_OPTIONS_H
#define QUARVEL_RUN_OPTIONS_H

#include <string>
#include <vector>

namespace quarvel {

struct RunOptions {
    double percent = 100;               // share of the optimum held, 0 to 100
    bool heldObjective = false;         // hold the objective as the plug-ins do (heldObjective)
    int threads = 0;                    // engine threads per process; 0: a fair share of the cores
    std::string outDir = ".";
    std::string format = "tsv";         // "tsv" or "csv"
    bool writeMat = false;              // also NAME.mat with the front door's result fields
    std::vector<std::string> reactions; // reaction ids to analyse; empty: every reaction
    // "glpk" or "clp"; "" picks per model the one the engine measured
    // faster at the model's size (fvaengine::fasterSolverFor), as fva does
    std::string solver;
    bool loopless = false;
    bool exact = false;                 // certify every solved end (fvaengine::Options::exact)
    int chunkReactions = 0;             // reactions per piece of work; 0: chosen per model
    bool quiet = false;
    bool force = false;
    bool rawText = false;               // text fields as they are, formulas too                 // replace results of other settings in outDir
    std::string conditionsFile;         // --conditions: FVA under each condition of this table
    double pfbaFactor = 0;              // --pfba-factor: total flux at most this x its least; 0 none
    std::vector<std::string> modelFiles;
};

}  // namespace quarvel

#endif
