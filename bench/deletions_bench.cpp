// Single gene and reaction deletions of whole models on the analyses'
// core: per model, solver and thread count, the knock-outs, how many
// were settled by the wild type's optimal fluxes, how many were the LP of
// an earlier one, the LPs solved and the seconds.
//
// deletions_bench [--threads T]... [--solver glpk|clp]... MODEL...
//   (default: 1 thread and every core; both solvers)
#include "deletions.h"
#include "gene_rules.h"
#include "lp_solver.h"
#include "model_files.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace fvaanalyses;

namespace {

void measure(const char *model, const char *study, const fvaengine::LpModel &lp,
             const std::vector<std::vector<int>> &knockouts, fvaengine::SolverKind solver, int threads)
{
    DeletionOptions options;
    options.solver = solver;
    options.threads = threads;
    auto start = std::chrono::steady_clock::now();
    DeletionResult r = runDeletions(lp, knockouts, options);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long long failed = 0;
    for (int s : r.status)
        failed += s == DELETION_FAILED;
    std::printf("%-12s %-9s %-5s %3d %7zu %9lld %9lld %9lld %7lld %9.3f\n", model, study,
                fvaengine::solverName(solver), r.threadsUsed, knockouts.size(), r.settledByWildType, r.sameAsEarlier,
                r.lpsSolved, failed, seconds);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    std::vector<int> threads;
    std::vector<fvaengine::SolverKind> solvers;
    std::vector<std::string> models;
    for (int a = 1; a < argc; ++a) {
        if (!std::strcmp(argv[a], "--threads") && a + 1 < argc)
            threads.push_back(std::atoi(argv[++a]));
        else if (!std::strcmp(argv[a], "--solver") && a + 1 < argc)
            solvers.push_back(!std::strcmp(argv[++a], "clp") ? fvaengine::SolverKind::Clp
                                                              : fvaengine::SolverKind::Glpk);
        else
            models.push_back(argv[a]);
    }
    if (threads.empty())
        threads = {1, 0};
    if (solvers.empty())
        solvers = {fvaengine::SolverKind::Glpk, fvaengine::SolverKind::Clp};
    std::printf("%-12s %-9s %-5s %3s %7s %9s %9s %9s %7s %9s\n", "model", "study", "LP", "thr", "knock", "settled",
                "same LP", "LPs", "failed", "seconds");
    for (const std::string &path : models) {
        MetabolicModel data = quarvel::readModelFile(path);
        fvaengine::LpModel lp = data;
        GeneRules rules = parseGeneRules(data.grRules, data.genes, data.rxns);
        std::vector<std::vector<int>> genes, reactions;
        for (int g = 0; g < (int)data.genes.size(); ++g)
            genes.push_back(reactionsDisabledBy(rules, {g}));
        for (int j = 0; j < lp.columns; ++j)
            reactions.push_back({j});
        std::string name = quarvel::resultName(path);
        for (fvaengine::SolverKind solver : solvers)
            for (int t : threads) {
                measure(name.c_str(), "genes", lp, genes, solver, t);
                measure(name.c_str(), "reactions", lp, reactions, solver, t);
            }
    }
    return 0;
}
