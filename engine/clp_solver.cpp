// The CLP side of LpSolver, with the settings under which CLP agrees with
// GLPK on genome-scale models: no scaling, primal tolerance 1e-8, the
// reduced-cost tolerance of the GLPK side (1e-8), and an
// optimum that leaves a bound or row by more than 1e-9 solved again, warm,
// at 1e-9 (the CPLEX stand-in's settings, so that the engine on CLP gives
// bandwick's answers). The primal simplex throughout: between two solves
// only the objective changes, so the last basis stays primal feasible.
#include "clp_solver.h"

#include "clp_certificate.h"

#include <ClpSimplex.hpp>
#include <ClpSolve.hpp>

#include <algorithm>
#include <cmath>

namespace fvaengine {
namespace {

const double kPrimalTolerance = 1e-8;
// CLP's own 1e-7 ends a warm maximum early where the only way up leaves the
// held row, through coefficients of 1e3 that make each unit of its room
// worth 1.4e-7 of the flux: a range 1 % short, stated optimal.
const double kDualTolerance = 1e-8;
const double kSecondLookDualTolerance = 1e-11;
const int kIterationLimit = 1000000;

// CLP start/finish options (see ClpSimplex::primal).
const int kKeepWorkAreas = 1;
const int kReuseFactorisation = 2;
const int kSkipInitialisation = 4;
// Bit of ClpModel::whatsChanged(): the work copy of the objective is
// current; CLP does not clear it when the direction changes.
const unsigned kObjectiveSame = 64;

double clpBound(double value)
{
    if (value == INFINITY)
        return COIN_DBL_MAX;
    if (value == -INFINITY)
        return -COIN_DBL_MAX;
    return value;
}

int basicCount(ClpSimplex &model)
{
    int count = 0;
    for (int i = 0; i < model.getNumRows(); ++i)
        count += model.getRowStatus(i) == ClpSimplex::basic;
    for (int j = 0; j < model.getNumCols(); ++j)
        count += model.getColumnStatus(j) == ClpSimplex::basic;
    return count;
}

SolveStatus statusOf(int problemStatus)
{
    switch (problemStatus) {
    case 0:
        return SolveStatus::Optimal;
    case 1:
        return SolveStatus::Infeasible;
    case 2:
        return SolveStatus::Unbounded;
    default:
        return SolveStatus::Failed;
    }
}

class ClpSolver : public LpSolver {
public:
    ClpSolver()
    {
        model_.setLogLevel(0);
        model_.scaling(0);
        model_.setPrimalTolerance(kPrimalTolerance);
        model_.setDualTolerance(kDualTolerance);
        model_.setMaximumIterations(kIterationLimit);
    }
    ~ClpSolver() override { releaseWorkAreas(); }

    std::string load(const LpModel &model) override;
    SolveStatus solveCold() override;
    SolveStatus solveWarm() override;
    double objectiveValue() const override;
    void readPrimal(double *x) const override;
    int columns() const override { return model_.getNumCols(); }
    void setObjectiveCoefficient(int column, double value) override
    {
        model_.setObjectiveCoefficient(column, value);
    }
    void setObjectiveSense(int sense) override
    {
        model_.setOptimizationDirection(sense == 1 ? 1.0 : -1.0);
        model_.setWhatsChanged(model_.whatsChanged() & ~kObjectiveSame);
    }
    void setColumnBounds(int column, double lower, double upper) override
    {
        releaseWorkAreas();
        model_.setColumnBounds(column, clpBound(lower), clpBound(upper));
    }
    int addRow(const std::vector<int> &columns, const std::vector<double> &values, double lower,
               double upper) override;
    void setRowBounds(int row, double lower, double upper) override
    {
        releaseWorkAreas();
        model_.setRowBounds(row, clpBound(lower), clpBound(upper));
    }
    Basis readBasis() const override;
    void writeBasis(const Basis &basis) override;
    void setRestartBasis(const Basis &basis) override { restart_ = basis; }
    bool solutionVerified() const override { return verified_; }
    void setVerification(bool on) override { verification_ = on; }

private:
    SolveStatus verified(int status);
    int secondLook();
    int runPrimalOnKeptWork();
    int runPrimal(int options);
    int solveFromRestart();
    int solvePresolved();
    int solveFromSlacks();
    int tightenSolution();
    void releaseWorkAreas();

    ClpSimplex model_;
    bool workAreasKept_ = false;
    Basis restart_;
    bool verified_ = false;
    bool verification_ = true;
};

// CLP's optimum checked against the model's data (clp_certificate.h).
SolveStatus ClpSolver::verified(int status)
{
    verified_ = !verification_ && statusOf(status) == SolveStatus::Optimal;
    if (!verification_ || statusOf(status) != SolveStatus::Optimal)
        return statusOf(status);
    auto meets = [](const ClpSolutionCheck &check) {
        return check.worstViolation <= kClpVerifiedBoundSlack && check.worstDualViolation <= kVerifiedDualSlack &&
               check.largestRowTerms < kCancellingRowTerms;
    };
    ClpSolutionCheck check = checkClpSolution(model_);
    // CLP stops at reduced costs of 1e-8 the wrong way (Human-GEM: 104 of
    // 6,872 optima between 1e-11 and 1e-10): the same solve goes on from
    // its basis at a tighter reduced-cost tolerance, a few pivots at most.
    if (!meets(check) && check.worstDualViolation > kVerifiedDualSlack && secondLook() == 0)
        check = checkClpSolution(model_);
    verified_ = meets(check);
    return SolveStatus::Optimal;
}

int ClpSolver::secondLook()
{
    model_.setDualTolerance(kSecondLookDualTolerance);
    int status = runPrimalOnKeptWork();
    model_.setDualTolerance(kDualTolerance);
    return status;
}

// One primal run from the current basis, on the kept work areas when
// they are valid.
int ClpSolver::runPrimalOnKeptWork()
{
    int options = kKeepWorkAreas;
    if (workAreasKept_)
        options |= kReuseFactorisation | kSkipInitialisation;
    workAreasKept_ = true;
    return runPrimal(options);
}

void ClpSolver::releaseWorkAreas()
{
    if (workAreasKept_)
        model_.finish(0);
    workAreasKept_ = false;
}

std::string ClpSolver::load(const LpModel &model)
{
    // Row bounds from the senses; CLP's own infinities.
    std::vector<double> rowLower(model.rows), rowUpper(model.rows);
    for (int i = 0; i < model.rows; ++i) {
        char sense = model.rowSenses[i];
        rowLower[i] = sense == 'L' ? -COIN_DBL_MAX : model.rhs[i];
        rowUpper[i] = sense == 'G' ? COIN_DBL_MAX : model.rhs[i];
    }
    std::vector<double> lower(model.columns), upper(model.columns);
    for (int j = 0; j < model.columns; ++j) {
        lower[j] = clpBound(model.lower[j]);
        upper[j] = clpBound(model.upper[j]);
    }
    std::vector<CoinBigIndex> starts(model.columnStarts.begin(), model.columnStarts.end());
    releaseWorkAreas();
    model_.loadProblem(model.columns, model.rows, starts.data(), model.rowIndices.data(),
                       model.values.data(), lower.data(), upper.data(), model.objective.data(),
                       rowLower.data(), rowUpper.data());
    setObjectiveSense(model.objectiveSense);
    return "";
}

// One primal run; CLP's exceptions are a failed solve.
int ClpSolver::runPrimal(int options)
{
    try {
        model_.primal(0, options);
        return model_.problemStatus();
    } catch (...) {
        releaseWorkAreas();
        return -1;
    }
}

// An optimum that leaves a bound or row by more than 1e-9 is solved again
// (tightenClpSolution in clp_certificate.h).
int ClpSolver::tightenSolution()
{
    return tightenClpSolution(
        model_, [this] { return runPrimalOnKeptWork(); }, [this] { return runPrimal(kKeepWorkAreas); });
}

// The primal simplex after CLP's presolver: on Recon3D's optimum 0.09 s,
// where the dual simplex from the slack basis takes 0.5 s.
int ClpSolver::solvePresolved()
{
    ClpSolve settings;
    settings.setSolveType(ClpSolve::usePrimal);
    settings.setPresolveType(ClpSolve::presolveOn);
    // Without it initialSolve puts its own SIGINT handler in the process's
    // for the call: a Ctrl-C then only cuts CLP's iterations short, and the
    // host never sees it (nor, with calls on several threads, again).
    settings.setSpecialOption(2, 1);
    int status;
    try {
        model_.initialSolve(settings);
        status = model_.problemStatus();
    } catch (...) {
        return -1;
    }
    // The basis the presolver's undoing leaves may hold a few basic
    // variables too many (four on Recon3D); a primal run from it puts the
    // count right, without a pivot, before the basis is read or passed on.
    if (status == 0 && basicCount(model_) != model_.getNumRows()) {
        workAreasKept_ = true;
        status = runPrimal(kKeepWorkAreas);
    }
    return status;
}

// The dual simplex from the slack basis.
int ClpSolver::solveFromSlacks()
{
    try {
        model_.dual(0, kKeepWorkAreas);
        workAreasKept_ = true;
        return model_.problemStatus();
    } catch (...) {
        releaseWorkAreas();
        return -1;
    }
}

SolveStatus ClpSolver::solveCold()
{
    // Presolved first; an answer other than an optimum (the presolver
    // does not always tell an infeasible model from an unbounded one) is
    // taken from the simplex alone.
    releaseWorkAreas();
    int status = solvePresolved();
    if (status != 0) {
        model_.allSlackBasis(true);
        status = solveFromSlacks();
    }
    if (status == 0)
        status = tightenSolution();
    if (statusOf(status) == SolveStatus::Failed)
        releaseWorkAreas();
    return verified(status);
}

// One primal run from the restart basis, on fresh work areas.
int ClpSolver::solveFromRestart()
{
    writeBasis(restart_);
    workAreasKept_ = true;
    return runPrimal(kKeepWorkAreas);
}

SolveStatus ClpSolver::solveWarm()
{
    // Warm from the current basis, on the kept work areas when valid.
    int status = runPrimalOnKeptWork();

    // CLP gave up: once more from the restart basis, then from the slack
    // basis. As on the GLPK side, an unbounded answer of the warm solve
    // stands only when the solve from the restart basis gives it too: from
    // the basis of one minimum, CLP called a maximum of 1000 unbounded (a
    // row of 1e3 coefficients).
    bool gaveUp = statusOf(status) == SolveStatus::Failed || status == 3;
    if (gaveUp && !restart_.columns.empty()) {
        status = solveFromRestart();
    } else if (statusOf(status) == SolveStatus::Unbounded && !restart_.columns.empty()) {
        int again = solveFromRestart();
        if (answered(statusOf(again)))
            status = again;
    }
    if (statusOf(status) == SolveStatus::Failed || status == 3) {
        releaseWorkAreas();
        model_.allSlackBasis(true);
        workAreasKept_ = true;
        status = runPrimal(kKeepWorkAreas);
    }
    if (status == 0)
        status = tightenSolution();
    if (statusOf(status) == SolveStatus::Failed)
        releaseWorkAreas();
    return verified(status);
}

double ClpSolver::objectiveValue() const
{
    // c'x from the solution itself: CLP's own value carries its offset and
    // its sign conventions.
    const double *cost = model_.getObjCoefficients();
    const double *x = model_.getColSolution();
    double value = 0.0;
    for (int j = 0; j < model_.getNumCols(); ++j)
        value += cost[j] * x[j];
    return value;
}

void ClpSolver::readPrimal(double *x) const
{
    const double *solution = model_.getColSolution();
    std::copy(solution, solution + model_.getNumCols(), x);
}

int ClpSolver::addRow(const std::vector<int> &columns, const std::vector<double> &values,
                      double lower, double upper)
{
    releaseWorkAreas();
    CoinBigIndex starts[2] = {0, (CoinBigIndex)columns.size()};
    double rowLower = clpBound(lower), rowUpper = clpBound(upper);
    model_.addRows(1, &rowLower, &rowUpper, starts, columns.data(), values.data());
    return model_.getNumRows() - 1;
}

Basis ClpSolver::readBasis() const
{
    Basis basis;
    ClpSimplex &model = const_cast<ClpSimplex &>(model_);
    basis.rows.resize(model.getNumRows());
    basis.columns.resize(model.getNumCols());
    for (int i = 0; i < model.getNumRows(); ++i)
        basis.rows[i] = (int)model.getRowStatus(i);
    for (int j = 0; j < model.getNumCols(); ++j)
        basis.columns[j] = (int)model.getColumnStatus(j);
    return basis;
}

void ClpSolver::writeBasis(const Basis &basis)
{
    releaseWorkAreas();
    for (int i = 0; i < model_.getNumRows() && i < (int)basis.rows.size(); ++i)
        model_.setRowStatus(i, (ClpSimplex::Status)basis.rows[i]);
    for (int j = 0; j < model_.getNumCols() && j < (int)basis.columns.size(); ++j)
        model_.setColumnStatus(j, (ClpSimplex::Status)basis.columns[j]);
}

}  // namespace

std::unique_ptr<LpSolver> createClpSolver()
{
    return std::unique_ptr<LpSolver>(new ClpSolver());
}

}  // namespace fvaengine
