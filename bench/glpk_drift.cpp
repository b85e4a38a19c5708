// How far bandmoor's warm sweep drifts from exact arithmetic, and what
// mending it costs: the sweep as it was (GLPK's default tolerances, values
// as GLPK gives them) and as bandmoor runs it now (reduced-cost tolerance
// 1e-8, the second look at barely feasible bases and the refinement of
// solution_refinement.h), side by side in one process on the same model,
// against exact values for the same LPs.
//
// glpk_drift exact MODEL.bin PERCENT FIRST LAST
//     prints the exact optimum ("z VALUE") and the exact minimum and maximum
//     of reactions FIRST..LAST ("min J VALUE", "max J VALUE"), each LP
//     solved by the simplex and then by glp_exact from its basis, whose
//     values are then recomputed for the model's own data; a basis that
//     cannot be (the double factorisation fails, or the values leave a
//     bound) keeps glp_exact's own values, and is named on the error
//     output.
// glpk_drift compare MODEL.bin PERCENT REFERENCE ROUNDS
//     runs both sweeps ROUNDS times, alternately, and prints one line:
//     the largest error of each against the reference (relative to
//     max(1, |exact|)), how many values of each miss by more than 1e-6,
//     the median processor time of each and the median of the per-round
//     ratios.
#include "floor_glpk.h"

#include "../glpk_plugin/solution_refinement.h"

#include <algorithm>
#include <ctime>
#include <map>

namespace {

// glp_exact's time for one LP, past which the reaction is left out.
const int kExactTimeLimitMs = 300000;

// bandmoor's warm reduced-cost tolerance.
const double kWarmReducedCostTolerance = 1e-8;

// Processor time of this process: other work on a shared machine moves it
// far less than it moves the clock on the wall.
double processorSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double)now.tv_sec + 1e-9 * (double)now.tv_nsec;
}

int exactMain(const fvaengine::LpModel &model, double percent, int first, int last)
{
    glp_prob *problem = loadProblem(model);
    glp_smcp control;
    glp_init_smcp(&control);
    control.msg_lev = GLP_MSG_OFF;
    bool maximising = model.objectiveSense != 1;
    glp_set_obj_dir(problem, maximising ? GLP_MAX : GLP_MIN);
    glp_adv_basis(problem, 0);
    glp_simplex(problem, &control);
    if (glp_exact(problem, &control) != 0 || glp_get_status(problem) != GLP_OPT) {
        std::fprintf(stderr, "no exact optimum\n");
        return 1;
    }
    // The optimum for the model's own data, as each value below.
    SolutionRefinement optimum;
    copyMatrixForRefinement(problem, &optimum);
    double z = glp_get_obj_val(problem);
    if (basisValuesForOwnData(problem, &optimum) <= REFINEMENT_BOUND_SLACK) {
        long double sum = 0;
        for (int j = 1; j <= model.columns; ++j) sum += (long double)model.objective[j - 1] * optimum.x[optimum.rows + j];
        z = (double)sum;
    }
    endRefinement(&optimum);
    std::printf("z %.17g\n", z);
    addObjectiveRow(problem, heldObjective(z, maximising, percent), maximising);
    SolutionRefinement work;
    copyMatrixForRefinement(problem, &work);

    // The simplex finds a basis near the optimum (limited: from an exact
    // basis it can stall), glp_exact finishes from there.
    for (int pass = 0; pass < 2; ++pass) {
        glp_set_obj_dir(problem, pass == 0 ? GLP_MIN : GLP_MAX);
        for (int j = first; j <= last; ++j) {
            glp_set_obj_coef(problem, j, 1.0);
            control.tm_lim = 60000;
            if (glp_simplex(problem, &control) != 0) {
                glp_adv_basis(problem, 0);
                glp_simplex(problem, &control);
            }
            // A few LPs take glp_exact half an hour (one maximum of
            // Human-GEM at 100 %); past the limit a reaction is left out.
            control.tm_lim = kExactTimeLimitMs;
            int status = glp_exact(problem, &control) == 0 ? glp_get_status(problem) : GLP_UNDEF;
            glp_set_obj_coef(problem, j, 0.0);
            double value = status == GLP_OPT     ? glp_get_obj_val(problem)
                           : status == GLP_UNBND ? (pass == 0 ? -INFINITY : INFINITY)
                                                 : NAN;
            if (status == GLP_OPT) {
                // The basis's value for the model's own data; a basis that
                // data leaves infeasible is reported, and its value kept.
                double violation = basisValuesForOwnData(problem, &work);
                if (violation > REFINEMENT_BOUND_SLACK)
                    std::fprintf(stderr, "%s %d: glp_exact's basis leaves a bound by %.3g for the "
                                 "model's data\n", pass == 0 ? "min" : "max", j, violation);
                else
                    value = work.x[work.rows + j];
            }
            if (std::isnan(value))
                std::fprintf(stderr, "%s %d: no exact value, left out\n", pass == 0 ? "min" : "max", j);
            else
                std::printf("%s %d %.17g\n", pass == 0 ? "min" : "max", j, value);
            std::fflush(stdout);
        }
    }
    endRefinement(&work);
    glp_delete_prob(problem);
    return 0;
}

// The exact values, by reaction number; reactions it lacks are not compared.
struct Reference {
    double z = NAN;
    std::map<int, double> minima, maxima;
};

bool readReference(const char *path, Reference &reference)
{
    FILE *file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    char kind[8];
    int j;
    double value;
    while (std::fscanf(file, "%7s", kind) == 1) {
        if (std::strcmp(kind, "z") == 0 && std::fscanf(file, "%lf", &reference.z) == 1)
            continue;
        if (std::fscanf(file, "%d %lf", &j, &value) != 2)
            break;
        (std::strcmp(kind, "min") == 0 ? reference.minima : reference.maxima)[j] = value;
    }
    std::fclose(file);
    return std::isfinite(reference.z);
}

// Error relative to max(1, |exact|); a value where the reference has none,
// or none where it has one, is infinitely wrong.
double relativeError(double got, double want)
{
    if (got == want)
        return 0;
    if (std::isnan(got) != std::isnan(want) || std::isinf(got) || std::isinf(want))
        return INFINITY;
    if (std::isnan(got))
        return 0;
    return std::fabs(got - want) / std::max(1.0, std::fabs(want));
}

struct SweepResult {
    double seconds = 0, refiningSeconds = 0, worst = 0;
    int worstReaction = 0, missed = 0, iterations = 0, refined = 0, finishedExactly = 0;
    int secondLooks = 0;
    double largestResidual = 0;
};

// One sweep over the reference's reactions, as it was (mended false) or as
// bandmoor runs it now. Only the sweep is timed, not the comparison.
SweepResult timedSweep(const fvaengine::LpModel &model, double percent, const Reference &reference,
                       bool mended)
{
    SweepResult result;
    double start = processorSeconds();
    glp_prob *problem = loadProblem(model);
    glp_smcp control;
    glp_init_smcp(&control);
    control.presolve = GLP_ON;
    control.msg_lev = GLP_MSG_OFF;
    bool maximising = model.objectiveSense != 1;
    glp_set_obj_dir(problem, maximising ? GLP_MAX : GLP_MIN);
    glp_adv_basis(problem, 0);
    glp_simplex(problem, &control);
    addObjectiveRow(problem, heldObjective(glp_get_obj_val(problem), maximising, percent),
                    maximising);
    control.presolve = GLP_OFF;
    control.tm_lim = 60000;
    SolutionRefinement refinement;
    int basisIteration = -1;
    if (mended) {
        control.tol_dj = kWarmReducedCostTolerance;
        startRefinement(problem, &refinement);
    }

    std::vector<double> values[2];
    for (int pass = 0; pass < 2; ++pass) {
        glp_set_obj_dir(problem, pass == 0 ? GLP_MIN : GLP_MAX);
        for (const auto &entry : pass == 0 ? reference.minima : reference.maxima) {
            int j = entry.first;
            glp_set_obj_coef(problem, j, 1.0);
            bool solved = glp_simplex(problem, &control) == 0 && solvedForReaction(problem);
            if (solved && mended) {
                double lookStart = processorSeconds();
                solved = secondLookAtBarelyFeasibleBasis(problem, &refinement, &control, &basisIteration);
                result.refiningSeconds += processorSeconds() - lookStart;
            }
            solved = solved || coldRestart(problem, control);
            double value = NAN;
            if (solved && glp_get_status(problem) == GLP_UNBND)
                value = pass == 0 ? -INFINITY : INFINITY;
            else if (solved && mended) {
                double refiningStart = processorSeconds();
                const double *x = refinedSolution(problem, &refinement, &control);
                value = x ? x[j] : glp_get_obj_val(problem);
                result.refiningSeconds += processorSeconds() - refiningStart;
            } else if (solved) {
                value = glp_get_obj_val(problem);
            }
            glp_set_obj_coef(problem, j, 0.0);
            values[pass].push_back(value);
        }
    }
    if (mended) {
        result.refined = refinement.refined;
        result.finishedExactly = refinement.finishedExactly;
        result.secondLooks = refinement.secondLooks;
        result.largestResidual = refinement.largestResidual;
        endRefinement(&refinement);
    }
    result.iterations = glp_get_it_cnt(problem);
    glp_delete_prob(problem);
    result.seconds = processorSeconds() - start;

    for (int pass = 0; pass < 2; ++pass) {
        size_t p = 0;
        for (const auto &entry : pass == 0 ? reference.minima : reference.maxima) {
            double error = relativeError(values[pass][p++], entry.second);
            if (error > 1e-6)
                ++result.missed;
            if (error > result.worst) {
                result.worst = error;
                result.worstReaction = pass == 0 ? -entry.first : entry.first;
            }
        }
    }
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int compareMain(const fvaengine::LpModel &model, double percent, const Reference &reference, int rounds)
{
    std::vector<double> oldSeconds, newSeconds, ratios, refiningShares;
    SweepResult before, after;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which goes first, so that neither always meets a warm cache.
        bool oldFirst = round % 2 == 0;
        SweepResult first = timedSweep(model, percent, reference, !oldFirst);
        SweepResult second = timedSweep(model, percent, reference, oldFirst);
        before = oldFirst ? first : second;
        after = oldFirst ? second : first;
        oldSeconds.push_back(before.seconds);
        newSeconds.push_back(after.seconds);
        ratios.push_back(after.seconds / before.seconds);
        refiningShares.push_back(after.refiningSeconds / after.seconds);
    }
    // Reaction numbers: negative for a minimum, positive for a maximum.
    // Iterations do not depend on the load; refining is the share of the
    // new sweep's time spent in refinedSolution.
    std::printf("percent=%g lps=%zu old_worst=%.3g old_at=%d old_missed=%d new_worst=%.3g "
                "new_at=%d new_missed=%d old_iterations=%d new_iterations=%d old_s=%.3f "
                "new_s=%.3f ratio=%.4f refining=%.4f residual=%.3g refined=%d exact=%d second_looks=%d rounds=%d\n",
                percent, reference.minima.size() + reference.maxima.size(), before.worst,
                before.worstReaction, before.missed, after.worst, after.worstReaction,
                after.missed, before.iterations, after.iterations, median(oldSeconds),
                median(newSeconds), median(ratios), median(refiningShares), after.largestResidual,
                after.refined, after.finishedExactly, after.secondLooks, rounds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    glp_term_out(GLP_OFF);
    fvaengine::LpModel model;
    bool exact = argc == 6 && std::strcmp(argv[1], "exact") == 0;
    bool compare = argc == 6 && std::strcmp(argv[1], "compare") == 0;
    if (!(exact || compare) || !readDumpedModel(argv[2], model)) {
        std::fprintf(stderr, "usage: %s exact MODEL.bin PERCENT FIRST LAST\n"
                             "       %s compare MODEL.bin PERCENT REFERENCE ROUNDS\n",
                     argv[0], argv[0]);
        return 2;
    }
    double percent = std::atof(argv[3]);
    if (exact)
        return exactMain(model, percent, std::max(1, std::atoi(argv[4])),
                         std::min(model.columns, std::atoi(argv[5])));
    Reference reference;
    if (!readReference(argv[4], reference)) {
        std::fprintf(stderr, "cannot read the reference %s\n", argv[4]);
        return 2;
    }
    return compareMain(model, percent, reference, std::max(1, std::atoi(argv[5])));
}
