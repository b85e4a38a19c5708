// The solver floor on CLP: bandwick's sweep as the stand-in runs it,
// written straight against CLP with no host and no stand-in in between.
// Same settings as the stand-in: no scaling, primal tolerance 1e-8, primal
// simplex, factorisation and work areas kept between solves while they stay
// valid (added rows, or a solve that was stopped or gave up, drop them), an
// all-slack retry when CLP gives up, and an optimum that strays more than
// 1e-9 past a bound solved again, warm, at 1e-9.
//
// Usage: floor_clp MODEL.bin [percent [listed]]   (listed: the first reactions)
// Prints one line of name=value figures (see floor_common.h).
#include "floor_common.h"

#include "clp_certificate.h"

#include <ClpSimplex.hpp>

#include <algorithm>

namespace {

// CLP start/finish options of ClpSimplex::primal.
const int kKeepWorkAreas = 1;
const int kReuseFactorisation = 2;
const int kSkipInitialisation = 4;
// Bit of whatsChanged(): the work copy of the objective is current.
const int kObjectiveSame = 64;
const double kPrimalTolerance = 1e-8;

double clpBound(double value)
{
    if (value <= -1e20)
        return -COIN_DBL_MAX;
    if (value >= 1e20)
        return COIN_DBL_MAX;
    return value;
}

struct ClpSweep {
    ClpSimplex model;
    bool workAreasKept = false;
};

void loadProblem(const fvaengine::LpModel &model, ClpSweep &sweep)
{
    std::vector<CoinBigIndex> starts(model.columnStarts.begin(), model.columnStarts.end());
    std::vector<double> lower(model.columns), upper(model.columns), rowLower(model.rows), rowUpper(model.rows);
    for (int j = 0; j < model.columns; ++j) {
        lower[j] = clpBound(model.lower[j]);
        upper[j] = clpBound(model.upper[j]);
    }
    for (int i = 0; i < model.rows; ++i) {
        rowLower[i] = model.rowSenses[i] == 'L' ? -COIN_DBL_MAX : model.rhs[i];
        rowUpper[i] = model.rowSenses[i] == 'G' ? COIN_DBL_MAX : model.rhs[i];
    }
    sweep.model.setLogLevel(0);
    sweep.model.scaling(0);
    sweep.model.setPrimalTolerance(kPrimalTolerance);
    sweep.model.loadProblem(model.columns, model.rows, starts.data(), model.rowIndices.data(),
                            model.values.data(), lower.data(), upper.data(), model.objective.data(),
                            rowLower.data(), rowUpper.data());
    sweep.model.setOptimizationDirection(minimisesFor(objectiveSenseCode(model.objectiveSense)) ? 1 : -1);
}

void releaseWorkAreas(ClpSweep &sweep)
{
    if (sweep.workAreasKept)
        sweep.model.finish(0);
    sweep.workAreasKept = false;
}

// The stand-in's second look at an optimum (fvaengine::tightenClpSolution),
// counted.
int cleanUpSolution(ClpSimplex &model, FloorFigures &figures)
{
    auto tighter = [&model, &figures] {
        ++figures.cleanups;
        model.primal(0, kKeepWorkAreas | kReuseFactorisation | kSkipInitialisation);
        return model.problemStatus();
    };
    auto fromBasis = [&model] {
        model.primal(0, kKeepWorkAreas);
        return model.problemStatus();
    };
    return fvaengine::tightenClpSolution(model, tighter, fromBasis);
}

// One solve as the stand-in's CPXlpopt does it; true when optimal.
bool solve(ClpSweep &sweep, FloorFigures &figures)
{
    ClpSimplex &model = sweep.model;
    model.setMaximumIterations(1000000);
    int options = kKeepWorkAreas;
    if (sweep.workAreasKept)
        options |= kReuseFactorisation | kSkipInitialisation;
    sweep.workAreasKept = true;
    model.primal(0, options);
    int status = model.problemStatus();
    if (status < 0 || status > 3) {
        releaseWorkAreas(sweep);
        model.allSlackBasis(true);
        sweep.workAreasKept = true;
        model.primal(0, kKeepWorkAreas);
        status = model.problemStatus();
    }
    if (status == 0)
        status = cleanUpSolution(model, figures);
    if (status < 0 || status >= 3)
        releaseWorkAreas(sweep);
    return status == 0;
}

// The objective row over all columns, zeros included; the objective cleared.
void addObjectiveRow(ClpSweep &sweep, double target, bool maximising)
{
    ClpSimplex &model = sweep.model;
    int n = model.getNumCols();
    std::vector<int> columns(n);
    std::vector<double> coefficients(model.getObjCoefficients(), model.getObjCoefficients() + n);
    for (int j = 0; j < n; ++j)
        columns[j] = j;
    CoinBigIndex starts[2] = {0, n};
    double lower = maximising ? target : -COIN_DBL_MAX;
    double upper = maximising ? COIN_DBL_MAX : target;
    releaseWorkAreas(sweep);
    model.addRows(1, &lower, &upper, starts, columns.data(), coefficients.data());
    for (int j = 0; j < n; ++j)
        model.setObjectiveCoefficient(j, 0.0);
}

// Both passes over the listed reactions; counts solves not optimal.
void sweepReactions(ClpSweep &sweep, int listed, FloorFigures &figures)
{
    ClpSimplex &model = sweep.model;
    double checksum = 0;
    for (int pass = 0; pass < 2; ++pass) {
        model.setOptimizationDirection(pass == 0 ? 1 : -1);
        model.setWhatsChanged(model.whatsChanged() & ~kObjectiveSame);
        for (int j = 0; j < listed; ++j) {
            model.setObjectiveCoefficient(j, 1.0);
            figures.failures += solve(sweep, figures) ? 0 : 1;
            figures.iterations += model.numberIterations();
            checksum += model.getColSolution()[j];
            model.setObjectiveCoefficient(j, 0.0);
            ++figures.lps;
        }
    }
    figures.checksum = checksum;
}

// Everything timed: load, initial solve, objective row, both passes, free.
// Returns the optimum, NaN when the initial solve failed. Never inlined, so
// that an instruction count (bench/count_instructions) can single it out.
[[gnu::noinline]] double timedSweep(const FloorCall &call, FloorFigures &figures)
{
    auto *sweep = new ClpSweep;
    loadProblem(call.model, *sweep);
    bool maximising = !minimisesFor(objectiveSenseCode(call.model.objectiveSense));
    if (!solve(*sweep, figures))
        return NAN;
    figures.iterations = sweep->model.numberIterations();
    ++figures.lps;
    double optimum = sweep->model.objectiveValue();
    addObjectiveRow(*sweep, heldObjective(optimum, maximising, call.percent), maximising);
    sweepReactions(*sweep, call.listed, figures);
    delete sweep;
    return optimum;
}

} // namespace

int main(int argc, char **argv)
{
    return floorMain(argc, argv, "clp", timedSweep);
}
