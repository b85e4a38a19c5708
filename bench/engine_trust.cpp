// What verification and the exact option cost the engine, and what they
// leave in doubt, model by model, side by side in one run: per solver and
// percent, the time of a sweep with the solvers' optima unchecked, with
// the default checks and with every end certified (Options::exact), on
// THREADS threads, best of two interleaved rounds; the ratios to the
// unchecked sweep; the solves left in doubt, the ends solved again on
// GLPK or with room in the held row; and the largest difference between
// the default sweep on 1 and on THREADS threads. The exact sweep runs on
// models of up to kExactUpToColumns reactions only (on genome-scale ones
// every end's glp_exact takes seconds).
//
//   engine_trust THREADS MODEL.mat...
#include "fva_engine.h"
#include "lp_solver.h"
#include "model_files.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace fvaengine;

static const int kExactUpToColumns = 5000;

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

static Result timedRun(const LpModel &model, const Options &options, double &best)
{
    auto start = std::chrono::steady_clock::now();
    Result r = runFva(model, options);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return r;
}

static std::string modelName(const std::string &path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.find('.'));
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: engine_trust THREADS MODEL.mat...\n");
        return 2;
    }
    int threads = std::atoi(argv[1]);
    std::printf("| model | LP | %% | certified | unchecked s | default s | exact s | default/unchecked | "
                "exact/unchecked | in doubt (default, exact) | again on GLPK | with room | 1 vs %d threads |\n",
                threads);
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (int a = 2; a < argc; ++a) {
        LpModel model = quarvel::readModelFile(argv[a]);
        for (SolverKind solver : {SolverKind::Glpk, SolverKind::Clp}) {
            for (double percent : {100.0, 90.0}) {
                Options options;
                options.percent = percent;
                options.solver = solver;
                options.threads = threads;
                for (int j = 0; j < model.columns; ++j)
                    options.reactions.push_back(j);
                Options unchecked = options, exact = options;
                unchecked.verifySolutions = false;
                exact.exact = true;
                double plainTime = INFINITY, checkedTime = INFINITY, exactTime = INFINITY;
                Result checked, certified;
                bool exactToo = model.columns <= kExactUpToColumns;
                for (int round = 0; round < 2; ++round) {
                    timedRun(model, unchecked, plainTime);
                    checked = timedRun(model, options, checkedTime);
                    if (exactToo)
                        certified = timedRun(model, exact, exactTime);
                }
                Options single = options;
                single.threads = 1;
                double ignored = INFINITY;
                Result one = timedRun(model, single, ignored);
                char exactSeconds[32] = "-", exactRatio[32] = "-", exactDoubt[32] = "-";
                if (exactToo) {
                    std::snprintf(exactSeconds, sizeof exactSeconds, "%.2f", exactTime);
                    std::snprintf(exactRatio, sizeof exactRatio, "%.2f", exactTime / plainTime);
                    std::snprintf(exactDoubt, sizeof exactDoubt, "%lld", certified.solvesInDoubt);
                }
                std::printf("| %s | %s | %.0f | %s | %.2f | %.2f | %s | %.2f | %s | %lld, %s | %lld | %lld | %.2g |\n",
                            modelName(argv[a]).c_str(), solverName(solver), percent,
                            checked.optimumCertified ? "yes" : "NO", plainTime, checkedTime, exactSeconds,
                            checkedTime / plainTime, exactRatio, checked.solvesInDoubt, exactDoubt,
                            checked.endsSolvedOnGlpk, checked.endsRescued, largestDifference(one, checked));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
