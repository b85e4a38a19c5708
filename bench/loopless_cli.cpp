// loopless_cli MODEL.fvab [options]: loopless FVA of a model file (the
// binary form bench/dump_model.m writes), one line per reaction:
//   column  minimum  maximum  how (of each end: i inspection, c cycle removal, m MILP, b over budget)
// Options: --percent P  --threads T  --milp cbc|glpk  --reference
//          --reference-loops (binaries on the loop reactions alone)
//          --milp-every-end (every end by a mixed-integer solve over every
//          loop reaction, warm from the loop-free vectors found)
//          --reactions FILE (1-based columns, one a line)  --milp-seconds S  --lp glpk|clp
//          --run-seconds S (time budget of the run)  --milp-nodes N (node limit a solve)
//          --potential-bound K (the big-M bound of the potentials, default 1000)
// A summary goes to standard error.
#include "loopless_fva.h"

#include "floor_common.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

std::vector<int> readColumns(const char *path)
{
    std::vector<int> columns;
    FILE *file = std::fopen(path, "r");
    if (file == nullptr)
        throw std::runtime_error(std::string("cannot open ") + path);
    int column;
    while (std::fscanf(file, "%d", &column) == 1)
        columns.push_back(column - 1);
    std::fclose(file);
    return columns;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: loopless_cli MODEL.fvab [--percent P] [--threads T] [--milp cbc|glpk]"
                             " [--reference] [--reactions FILE]\n");
        return 2;
    }
    loopless::LpModel model;
    if (!readDumpedModel(argv[1], model)) {
        std::fprintf(stderr, "loopless_cli: cannot read the model file %s\n", argv[1]);
        return 2;
    }
    loopless::Options options;
    options.report = [](const char *line) { std::fprintf(stderr, "%s\n", line); };
    for (int j = 0; j < model.columns; j++)
        options.reactions.push_back(j);
    try {
        for (int a = 2; a < argc; a++) {
            std::string flag = argv[a];
            bool hasValue = a + 1 < argc;
            if (flag == "--percent" && hasValue)
                options.percent = std::atof(argv[++a]);
            else if (flag == "--threads" && hasValue)
                options.threads = std::atoi(argv[++a]);
            else if (flag == "--milp" && hasValue)
                options.milp = std::strcmp(argv[++a], "glpk") == 0 ? loopless::MilpSolver::Glpk
                                                                   : loopless::MilpSolver::Cbc;
            else if (flag == "--potential-bound" && hasValue)
                options.potentialBound = std::atof(argv[++a]);
            else if (flag == "--milp-seconds" && hasValue)
                options.milpSecondsPerReaction = std::atof(argv[++a]);
            else if (flag == "--run-seconds" && hasValue)
                options.runSeconds = std::atof(argv[++a]);
            else if (flag == "--milp-nodes" && hasValue)
                options.milpNodes = std::atoll(argv[++a]);
            else if (flag == "--lp" && hasValue)
                options.lpSolver = std::strcmp(argv[++a], "clp") == 0 ? fvaengine::SolverKind::Clp
                                                                     : fvaengine::SolverKind::Glpk;
            else if (flag == "--reference")
                options.reference = true;
            else if (flag == "--milp-every-end")
                options.milpForEveryEnd = true;
            else if (flag == "--reference-loops")
                options.reference = options.referenceOnLoopReactions = true;
            else if (flag == "--reactions" && hasValue)
                options.reactions = readColumns(argv[++a]);
            else
                throw std::runtime_error("unknown option " + flag);
        }
        auto start = std::chrono::steady_clock::now();
        loopless::Result r = loopless::runLooplessFva(model, options);
        double seconds = secondsSince(start);
        for (size_t p = 0; p < options.reactions.size(); p++)
            std::printf("%d\t%.12g\t%.12g\t%c%c\n", options.reactions[p] + 1, r.minimum[p], r.maximum[p],
                        r.minimumBy[p], r.maximumBy[p]);
        const loopless::Counts &c = r.counts;
        std::fprintf(stderr,
                     "seconds %.3f status %d (%s) objective %.9g internal %d loop %d lps %lld "
                     "ends: inspection %d cycle-removal %d milp %d over-budget %d; reactions with milp %d\n",
                     seconds, r.status, r.message.c_str(), r.objective, c.internalReactions, c.loopReactions,
                     c.lps, c.endsByInspection, c.endsByCycleRemoval, c.endsByMilp, c.endsOverBudget,
                     c.reactionsWithMilp);
        return r.status == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "loopless_cli: %s\n", error.what());
        return 2;
    }
}
