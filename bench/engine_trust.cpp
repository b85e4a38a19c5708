// The engine's held optimum and its verification, model by model: whether
// the optimum was certified, the solves whose optimum stayed in doubt,
// failures, time, and the largest difference between runs on 1 and on
// many threads, for GLPK and CLP at 90 and 100 %.
//
//   engine_trust THREADS MODEL.mat...
#include "chunk_solver.h"
#include "fva_engine.h"
#include "lp_solver.h"
#include "model_files.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace fvaengine;

static double largestDifference(const Result &a, const Result &b)
{
    double worst = 0;
    for (size_t p = 0; p < a.minimum.size(); ++p) {
        for (double d : {a.minimum[p] - b.minimum[p], a.maximum[p] - b.maximum[p]}) {
            double scale = std::max(1.0, std::fabs(a.maximum[p]));
            if (std::isfinite(d))
                worst = std::max(worst, std::fabs(d) / scale);
        }
    }
    return worst;
}

static Result timedRun(const LpModel &model, Options options, double &seconds)
{
    auto start = std::chrono::steady_clock::now();
    Result r = runFva(model, options);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return r;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_trust THREADS MODEL.mat...\n");
        return 2;
    }
    int threads = std::atoi(argv[1]);
    std::printf("%-14s %-4s %4s %9s %6s %8s %7s %8s %8s %9s %9s %11s\n", "model", "lp", "%", "certified", "doubt",
                "rescued", "onGlpk", "failed", "1 thr s", "N thr s", "N/1", "1 vs N");
    for (int a = 2; a < argc; ++a) {
        LpModel model = quarvel::engineModel(quarvel::readModelFile(argv[a]));
        std::string name = std::string(argv[a]);
        name = name.substr(name.find_last_of('/') + 1);
        name = name.substr(0, name.find('.'));
        for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
            for (double percent : {100.0, 90.0}) {
                Options options;
                options.percent = percent;
                options.solver = solver;
                for (int j = 0; j < model.columns; ++j)
                    options.reactions.push_back(j);
                options.threads = 1;
                double one = 0, many = 0;
                Result single = timedRun(model, options, one);
                options.threads = threads;
                Result parallel = timedRun(model, options, many);
                std::printf("%-14s %-4s %4.0f %9s %6lld %8lld %7lld %8d %8.2f %9.2f %9.2f %11.3g\n", name.c_str(),
                            solverName(solver), percent, single.optimumCertified ? "yes" : "NO",
                            single.solvesInDoubt + parallel.solvesInDoubt,
                            single.endsRescued + parallel.endsRescued,
                            single.endsSolvedOnGlpk + parallel.endsSolvedOnGlpk, single.failures + parallel.failures,
                            one, many, many / one, largestDifference(single, parallel));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
