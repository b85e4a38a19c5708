// The operations of cplex.h on top of COIN-OR CLP. One ClpSimplex per
// problem, changed in place, so that the solves of a sweep start from the
// last basis and, where CLP allows it, from its factorisation and work areas.
//
// Values at or beyond +-1e20 count as infinite everywhere (as do +-Inf):
// they are accepted only as bounds. A lower bound above its upper bound is
// accepted; CLP then reports the problem infeasible.

#include "cplex.h"
#include "standin_checks.h"
#include "standin_errors.h"
#include "standin_fault_hooks.h"
#include "standin_handles.h"

#include "clp_certificate.h"

#include <ClpSimplex.hpp>
#include <CoinPackedMatrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <set>
#include <vector>

using namespace standin;

namespace {

// Iteration cap per solve: far above what the largest models need cold
// (tens of thousands), low enough that a cycling solve ends.
const int kDefaultIterationLimit = 1000000;

const double kPrimalTolerance = 1e-8;
// CLP's own reduced-cost tolerance, 1e-7, ended a maximum 1 % short, stated
// optimal, where the only way up left the objective row and each unit of
// the row's room was worth 1.4e-7 of the flux (1e3 coefficients in a chain).
const double kDualTolerance = 1e-8;

// CLP start/finish options (see ClpSimplex::primal).
const int kKeepWorkAreas = 1;
const int kReuseFactorisation = 2;
const int kSkipInitialisation = 4;

// Bit of ClpModel::whatsChanged() meaning the work copy of the objective
// is current; CLP does not clear it when the direction changes.
const unsigned kObjectiveSame = 64;

// CLP's problemStatus values.
const int kClpOptimal = 0;
const int kClpInfeasible = 1;
const int kClpUnbounded = 2;
const int kClpStopped = 3;
const int kClpStoppedOnErrors = 4;
const int kClpLastStatus = 5;

// Runs one operation with CLP's exceptions turned into status codes.
template <typename Operation>
int guarded(Operation operation)
{
    try {
        return operation();
    } catch (const std::bad_alloc &) {
        return CPXSTANDIN_ERR_NO_MEMORY;
    } catch (...) {
        return CPXSTANDIN_ERR_SOLVER_FAILED;
    }
}

double clpBound(double value)
{
    if (value >= CPX_INFBOUND)
        return COIN_DBL_MAX;
    if (value <= -CPX_INFBOUND)
        return -COIN_DBL_MAX;
    return value;
}

// Row bounds of a row with this sense, right-hand side and range value;
// 'R' without a range value is an equality row.
void rowBounds(char sense, double rhs, double range, double *lower, double *upper)
{
    *lower = rhs;
    *upper = rhs;
    if (sense == 'L')
        *lower = -COIN_DBL_MAX;
    else if (sense == 'G')
        *upper = COIN_DBL_MAX;
    else if (sense == 'R' && range >= 0.0)
        *upper = rhs + range;
    else if (sense == 'R')
        *lower = rhs + range;
}

void invalidateSolution(cpxlp *lp)
{
    lp->solutionStatus = 0;
}

// Drops CLP's factorisation and work arrays before a change that they
// cannot follow (new rows, a changed matrix, a new problem).
void releaseWorkAreas(cpxlp *lp)
{
    if (!lp->workAreasKept)
        return;
    lp->workAreasKept = false;
    // A solve that CLP left by an exception (out of memory) leaves a
    // status that finish() rejects with an assertion, ending the process.
    ClpSimplex &model = *lp->model;
    if (model.problemStatus() < 0 || model.problemStatus() > kClpLastStatus)
        model.setProblemStatus(kClpStoppedOnErrors);
    model.finish(0);
}

// The primal tolerance for the model's magnitudes: kPrimalTolerance up to
// bounds of 1e6 (every project model), and as many times more as the
// largest finite bound is beyond that. Near bounds of 1e10 neighbouring
// doubles lie 2e-6 apart, and at 1e-8 CLP called feasible problems
// infeasible (e_coli_core with its bounds times 1e7, at 100 %).
double primalToleranceFor(const ClpSimplex &model)
{
    double largest = 0;
    auto widen = [&largest](const double *values, int count) {
        for (int i = 0; i < count; ++i)
            if (std::fabs(values[i]) < COIN_DBL_MAX)
                largest = std::max(largest, std::fabs(values[i]));
    };
    widen(model.columnLower(), model.numberColumns());
    widen(model.columnUpper(), model.numberColumns());
    widen(model.rowLower(), model.numberRows());
    widen(model.rowUpper(), model.numberRows());
    return kPrimalTolerance * std::max(1.0, largest / 1e6);
}

// Settings of every CLP model of the stand-in.
void configureSolver(ClpSimplex &model)
{
    // Quiet: the plug-in owns the console.
    model.setLogLevel(0);
    // No scaling: CLP's tolerances apply to the problem it solves, and on the
    // scaled problem they let FVA values drift up to 1e-2 from exact ones on
    // genome-scale models; unscaled they agree with GLPK within 4e-7.
    model.scaling(0);
    // Rows may hold 1e6-sized fluxes (bounds of 999999): at CLP's default
    // 1e-7 the FBA optimum of iMM904 came out 6e-7 high, enough to round
    // the objective row to the next 1e-6 and move FVA values by 4e-5.
    // 1e-8 lands within 5e-8 of exact arithmetic there; 1e-9 throughout
    // fails solves there (two of iMM904's at percent 100). The solves that
    // 1e-8 leaves too loose are redone by cleanUpSolution.
    model.setPrimalTolerance(kPrimalTolerance);
    model.setDualTolerance(kDualTolerance);
}

int copyProblem(CPXCENVptr env, CPXLPptr lp, int numcols, int numrows, int objsense,
                const double *objective, const double *rhs, const char *sense,
                const int *matbeg, const int *matcnt, const int *matind, const double *matval,
                const double *lb, const double *ub, const double *rngval)
{
    // Handles, counts and required arrays
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    if (numcols < 0 || numrows < 0)
        return CPXSTANDIN_ERR_BAD_COUNT;
    if (objsense != CPX_MIN && objsense != CPX_MAX)
        return CPXSTANDIN_ERR_BAD_OBJSENSE;
    if (numcols > 0 && (matbeg == nullptr || matcnt == nullptr))
        return CPXSTANDIN_ERR_NULL_POINTER;

    // Every value, before anything reaches CLP
    long long entryCount = 0;
    status = checkColumnMatrix(numcols, numrows, matbeg, matcnt, matind, matval, &entryCount);
    if (status == 0)
        status = checkFiniteValues(objective, numcols);
    if (status == 0)
        status = checkFiniteValues(rhs, numrows);
    if (status == 0)
        status = checkFiniteValues(rngval, numrows);
    if (status == 0)
        status = checkSenses(sense, numrows);
    if (status == 0)
        status = checkBounds(lb, ub, numcols);
    if (status != 0)
        return status;

    // Columns packed without gaps, with CLP's bounds
    std::vector<CoinBigIndex> starts(numcols + 1, 0);
    std::vector<int> rows;
    std::vector<double> values;
    rows.reserve(entryCount);
    values.reserve(entryCount);
    std::vector<double> columnLower(numcols), columnUpper(numcols), cost(numcols, 0.0);
    for (int j = 0; j < numcols; ++j) {
        for (long long k = matbeg[j]; k < static_cast<long long>(matbeg[j]) + matcnt[j]; ++k) {
            rows.push_back(matind[k]);
            values.push_back(matval[k]);
        }
        starts[j + 1] = static_cast<CoinBigIndex>(rows.size());
        columnLower[j] = lb != nullptr ? clpBound(lb[j]) : 0.0;
        columnUpper[j] = ub != nullptr ? clpBound(ub[j]) : COIN_DBL_MAX;
        if (objective != nullptr)
            cost[j] = objective[j];
    }

    // Row bounds from senses, right-hand sides and ranges
    std::vector<double> rowLower(numrows), rowUpper(numrows);
    for (int i = 0; i < numrows; ++i) {
        rowBounds(sense != nullptr ? sense[i] : 'E', rhs != nullptr ? rhs[i] : 0.0,
                  rngval != nullptr ? rngval[i] : 0.0, &rowLower[i], &rowUpper[i]);
    }

    // A fresh CLP model replaces the old one only once it is complete
    std::unique_ptr<ClpSimplex> model(new ClpSimplex());
    configureSolver(*model);
    model->loadProblem(numcols, numrows, starts.data(), rows.data(), values.data(),
                       columnLower.data(), columnUpper.data(), cost.data(),
                       rowLower.data(), rowUpper.data());
    model->setOptimizationDirection(objsense);
    lp->model = std::move(model);
    lp->workAreasKept = false;
    lp->rowsAddedSinceSolve = false;
    invalidateSolution(lp);
    return 0;
}

int addRows(CPXCENVptr env, CPXLPptr lp, int ccnt, int rcnt, int nzcnt, const double *rhs,
            const char *sense, const int *rmatbeg, const int *rmatind, const double *rmatval)
{
    // Handles, counts and required arrays
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    if (ccnt != 0)
        return CPXSTANDIN_ERR_NO_COLUMNS_ADDED;
    if (rcnt < 0 || nzcnt < 0)
        return CPXSTANDIN_ERR_BAD_COUNT;
    if (rcnt == 0)
        return 0;
    if (rmatbeg == nullptr || (nzcnt > 0 && (rmatind == nullptr || rmatval == nullptr)))
        return CPXSTANDIN_ERR_NULL_POINTER;

    // Every value, before anything reaches CLP
    ClpSimplex &model = *lp->model;
    status = checkRowMatrix(model.getNumCols(), rcnt, nzcnt, rmatbeg, rmatind, rmatval);
    if (status == 0)
        status = checkFiniteValues(rhs, rcnt);
    if (status == 0)
        status = checkSenses(sense, rcnt);
    if (status != 0)
        return status;

    // Row bounds and starts in CLP's form
    std::vector<double> rowLower(rcnt), rowUpper(rcnt);
    std::vector<CoinBigIndex> starts(rcnt + 1);
    for (int r = 0; r < rcnt; ++r) {
        rowBounds(sense != nullptr ? sense[r] : 'E', rhs != nullptr ? rhs[r] : 0.0, 0.0,
                  &rowLower[r], &rowUpper[r]);
        starts[r] = rmatbeg[r];
    }
    starts[rcnt] = nzcnt;

    // Add them; the old basis stays, the new rows' slacks basic
    releaseWorkAreas(lp);
    model.addRows(rcnt, rowLower.data(), rowUpper.data(), starts.data(), rmatind, rmatval);
    lp->rowsAddedSinceSolve = true;
    invalidateSolution(lp);
    return 0;
}

int changeCoefficient(CPXCENVptr env, CPXLPptr lp, int i, int j, double newvalue)
{
    // Handles, indices and value
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    ClpSimplex &model = *lp->model;
    if (i < -1 || i >= model.getNumRows() || j < 0 || j >= model.getNumCols())
        return CPXSTANDIN_ERR_BAD_INDEX;
    status = checkFiniteValue(newvalue);
    if (status != 0)
        return status;

    // Objective coefficient: CLP updates its work copy in place
    invalidateSolution(lp);
    if (i == -1) {
        model.setObjectiveCoefficient(j, newvalue);
        return 0;
    }

    // Matrix coefficient: a new matrix, so that no row copy of the old stays
    releaseWorkAreas(lp);
    CoinPackedMatrix *changed = new CoinPackedMatrix(*model.matrix());
    changed->modifyCoefficient(i, j, newvalue);
    model.replaceMatrix(changed, true);
    model.setNewRowCopy(nullptr);
    return 0;
}

int readCoefficient(CPXCENVptr env, CPXCLPptr lp, int i, int j, double *coef_p)
{
    // Handles, indices and destination
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    if (coef_p == nullptr)
        return CPXSTANDIN_ERR_NULL_POINTER;
    const ClpSimplex &model = *lp->model;
    if (i < -1 || i >= model.getNumRows() || j < 0 || j >= model.getNumCols())
        return CPXSTANDIN_ERR_BAD_INDEX;

    // Row -1 is the objective, other rows the matrix
    if (i == -1)
        *coef_p = model.getObjCoefficients()[j];
    else
        *coef_p = model.matrix()->getCoefficient(i, j);
    return 0;
}

int changeObjectiveSense(CPXCENVptr env, CPXLPptr lp, int maxormin)
{
    // Handles and sense
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    if (maxormin != CPX_MIN && maxormin != CPX_MAX)
        return CPXSTANDIN_ERR_BAD_OBJSENSE;

    // New direction; CLP must rebuild its work copy of the objective
    ClpSimplex &model = *lp->model;
    model.setOptimizationDirection(maxormin);
    model.setWhatsChanged(model.whatsChanged() & ~kObjectiveSame);
    invalidateSolution(lp);
    return 0;
}

// One simplex run with the chosen method and CLP start/finish options.
int runSimplex(ClpSimplex &model, bool useDual, int startFinishOptions)
{
    if (useDual)
        return model.dual(0, startFinishOptions);
    return model.primal(0, startFinishOptions);
}

int solveStatusFromClp(int clpStatus)
{
    switch (clpStatus) {
    case kClpOptimal:
        return CPX_STAT_OPTIMAL;
    case kClpInfeasible:
        return CPX_STAT_INFEASIBLE;
    case kClpUnbounded:
        return CPX_STAT_UNBOUNDED;
    case kClpStopped:
        return CPX_STAT_ABORT_IT_LIM;
    default:
        return 0;
    }
}

double objectiveAtSolution(const ClpSimplex &model)
{
    const double *cost = model.getObjCoefficients();
    const double *x = model.getColSolution();
    double value = 0.0;
    for (int j = 0; j < model.getNumCols(); ++j)
        value += cost[j] * x[j];
    return value;
}

// An optimum that strays past its bounds, solved again as the engine's CLP
// side solves it (fvaengine::tightenClpSolution). Running out of memory
// ends the call; any other failure of the tighter solve is a status.
int cleanUpSolution(ClpSimplex &model)
{
    auto tighter = [&model] {
        try {
            model.primal(0, kKeepWorkAreas | kReuseFactorisation | kSkipInitialisation);
            return model.problemStatus();
        } catch (const std::bad_alloc &) {
            throw;
        } catch (...) {
            return -1;
        }
    };
    auto fromBasis = [&model] {
        model.primal(0, kKeepWorkAreas);
        return model.problemStatus();
    };
    return fvaengine::tightenClpSolution(model, tighter, fromBasis);
}

int solveProblem(CPXCENVptr env, CPXLPptr lp)
{
    // Handles
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    ClpSimplex &model = *lp->model;

    // Method: as chosen; automatic takes dual for a cold start or new rows,
    // primal when only the objective changed
    bool hasBasis = model.statusExists();
    bool useDual = env->lpMethod == CPX_ALG_DUAL ||
                   (env->lpMethod == CPX_ALG_AUTOMATIC && (!hasBasis || lp->rowsAddedSinceSolve));
    model.setMaximumIterations(env->iterationLimit);
    model.setPrimalTolerance(primalToleranceFor(model));

    // Warm solve from the current basis, on kept work areas when still valid
    int options = kKeepWorkAreas;
    if (lp->workAreasKept)
        options |= kReuseFactorisation | kSkipInitialisation;
    lp->workAreasKept = true;
    int clpStatus = -1;
    try {
        runSimplex(model, useDual, options);
        clpStatus = model.problemStatus();
    } catch (const std::bad_alloc &) {
        // No second try: it would only run short again.
        throw;
    } catch (...) {
        clpStatus = -1;
    }

    // CLP gave up, or called the problem infeasible from an earlier basis:
    // once more from scratch, from the slack basis. From some bases of a
    // sweep CLP cannot regain feasibility: on RECON1 (bounds of 999999) at
    // 90 %, after the minima, the primal simplex ends its first phase from
    // the basis of the maximum before with infeasibilities of 4.7e-8 where
    // its tolerance is 1e-8, from that basis refactorised too, and calls
    // the maximum of reaction 776 infeasible; from the slack basis it finds
    // it (666666). An infeasible answer is rare in a sweep, whose problems
    // all share the feasible region of the optimum, so the check costs
    // little.
    bool infeasibleFromBasis = clpStatus == kClpInfeasible && hasBasis;
    if (solveStatusFromClp(clpStatus) == 0 || infeasibleFromBasis) {
        releaseWorkAreas(lp);
        model.allSlackBasis(true);
        lp->workAreasKept = true;
        runSimplex(model, useDual, kKeepWorkAreas);
        clpStatus = model.problemStatus();
    }

    // An optimum that strays past its bounds is tightened
    if (clpStatus == kClpOptimal)
        clpStatus = cleanUpSolution(model);

    // Work areas carry over from a finished solve (optimal, infeasible,
    // unbounded), not from one that was stopped or gave up
    lp->rowsAddedSinceSolve = false;
    lp->solutionStatus = solveStatusFromClp(clpStatus);
    if (lp->solutionStatus == 0 || lp->solutionStatus == CPX_STAT_ABORT_IT_LIM)
        releaseWorkAreas(lp);
    if (lp->solutionStatus == 0)
        return CPXSTANDIN_ERR_SOLVER_FAILED;
    if (lp->solutionStatus == CPX_STAT_OPTIMAL)
        lp->objectiveValue = objectiveAtSolution(model);
    return 0;
}

int readSolution(CPXCENVptr env, CPXCLPptr lp, double *x, int begin, int end)
{
    // Handles, destination, range and solution
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    if (x == nullptr)
        return CPXSTANDIN_ERR_NULL_POINTER;
    const ClpSimplex &model = *lp->model;
    if (begin < 0 || end >= model.getNumCols() || begin > end)
        return CPXSTANDIN_ERR_BAD_INDEX;
    if (lp->solutionStatus != CPX_STAT_OPTIMAL)
        return CPXSTANDIN_ERR_NO_SOLUTION;

    // Copy the columns asked for
    const double *solution = model.getColSolution();
    for (int j = begin; j <= end; ++j)
        x[j - begin] = solution[j];
    return 0;
}

int setParameter(CPXENVptr env, int whichparam, int newvalue)
{
    // Environment
    if (!isEnvironment(env))
        return CPXSTANDIN_ERR_NO_ENVIRONMENT;

    // The simplex method of later solves
    if (whichparam == CPX_PARAM_LPMETHOD) {
        if (newvalue != CPX_ALG_AUTOMATIC && newvalue != CPX_ALG_PRIMAL && newvalue != CPX_ALG_DUAL)
            return CPXSTANDIN_ERR_BAD_PARAM_VALUE;
        env->lpMethod = newvalue;
        noteLpMethod(newvalue);
        return 0;
    }

    // The iteration cap of later solves
    if (whichparam == CPX_PARAM_ITLIM) {
        if (newvalue < 0)
            return CPXSTANDIN_ERR_BAD_PARAM_VALUE;
        env->iterationLimit = newvalue;
        return 0;
    }
    return CPXSTANDIN_ERR_BAD_PARAM;
}

const char *errorText(int code)
{
    switch (code) {
    case CPXSTANDIN_ERR_NO_ENVIRONMENT:
        return "no environment of the stand-in was given";
    case CPXSTANDIN_ERR_NO_PROBLEM:
        return "no problem of the stand-in was given";
    case CPXSTANDIN_ERR_NULL_POINTER:
        return "a required array or result pointer is null";
    case CPXSTANDIN_ERR_BAD_COUNT:
        return "a row, column or nonzero count is negative";
    case CPXSTANDIN_ERR_BAD_INDEX:
        return "a row or column index is out of range";
    case CPXSTANDIN_ERR_BAD_LAYOUT:
        return "the matrix begin and count arrays do not fit the entries";
    case CPXSTANDIN_ERR_DUPLICATE:
        return "a matrix entry is given twice";
    case CPXSTANDIN_ERR_NAN:
        return "a value is NaN";
    case CPXSTANDIN_ERR_INFINITE:
        return "an objective, matrix, right-hand side or range value is infinite";
    case CPXSTANDIN_ERR_BAD_SENSE:
        return "a row sense is not one of L, E, G, R";
    case CPXSTANDIN_ERR_BAD_OBJSENSE:
        return "the objective sense is neither 1 (minimise) nor -1 (maximise)";
    case CPXSTANDIN_ERR_BAD_PARAM:
        return "unknown parameter";
    case CPXSTANDIN_ERR_BAD_PARAM_VALUE:
        return "parameter value out of range";
    case CPXSTANDIN_ERR_BAD_PROBTYPE:
        return "only linear programmes (type 0) can be solved";
    case CPXSTANDIN_ERR_NO_SOLUTION:
        return "no optimal solution exists to read";
    case CPXSTANDIN_ERR_NO_MEMORY:
        return "out of memory";
    case CPXSTANDIN_ERR_SOLVER_FAILED:
        return "the simplex solver failed";
    case CPXSTANDIN_ERR_BAD_BOUND:
        return "a lower bound is +infinity or an upper bound -infinity";
    case CPXSTANDIN_ERR_NO_COLUMNS_ADDED:
        return "columns cannot be added with rows";
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

CPXENVptr CPXopenCPLEX(int *status_p)
{
    int injectedStatus;
    if (FAULT_INJECTED(STANDIN_OPEN, &injectedStatus)) {
        if (status_p != nullptr)
            *status_p = injectedStatus;
        return nullptr;
    }
    // A new environment with the library's defaults
    cpxenv *env = new (std::nothrow) cpxenv{kEnvironmentMagic, CPX_ALG_AUTOMATIC, kDefaultIterationLimit, {}};
    if (status_p != nullptr)
        *status_p = env != nullptr ? 0 : CPXSTANDIN_ERR_NO_MEMORY;
    if (env != nullptr)
        countEnvironments(+1);
    return env;
}

int CPXcloseCPLEX(CPXENVptr *env_p)
{
    RETURN_IF_INJECTED(STANDIN_CLOSE);
    // Caller's handle
    if (env_p == nullptr || !isEnvironment(*env_p))
        return CPXSTANDIN_ERR_NO_ENVIRONMENT;

    // Release it, with the problems still in it, and empty the handle
    for (cpxlp *lp : (*env_p)->problems) {
        lp->magic = kFreedMagic;
        delete lp;
        countProblems(-1);
    }
    (*env_p)->magic = kFreedMagic;
    delete *env_p;
    *env_p = nullptr;
    countEnvironments(-1);
    return 0;
}

int CPXsetintparam(CPXENVptr env, int whichparam, int newvalue)
{
    RETURN_IF_INJECTED(STANDIN_SETINTPARAM);
    return setParameter(env, whichparam, newvalue);
}

CPXCCHARptr CPXgeterrorstring(CPXCENVptr, int errcode, char *buffer_str)
{
    // A text only for the stand-in's own codes
    const char *text = errorText(errcode);
    if (text == nullptr || buffer_str == nullptr)
        return nullptr;
    if (errorTextWithheld(errcode))
        return nullptr;
    std::snprintf(buffer_str, CPXMESSAGEBUFSIZE, "CPLEX stand-in error %d: %s.\n", errcode, text);
    return buffer_str;
}

CPXLPptr CPXcreateprob(CPXCENVptr env, int *status_p, const char *)
{
    int injectedStatus;
    if (FAULT_INJECTED(STANDIN_CREATEPROB, &injectedStatus)) {
        if (status_p != nullptr)
            *status_p = injectedStatus;
        return nullptr;
    }
    // Environment
    int status = isEnvironment(env) ? 0 : CPXSTANDIN_ERR_NO_ENVIRONMENT;

    // An empty problem with its own CLP model
    cpxlp *lp = nullptr;
    if (status == 0) {
        status = guarded([&]() {
            cpxenv *owner = const_cast<cpxenv *>(env);
            std::unique_ptr<cpxlp> created(
                new cpxlp{kProblemMagic, nullptr, false, false, 0, 0.0, owner});
            created->model.reset(new ClpSimplex());
            configureSolver(*created->model);
            owner->problems.insert(created.get());
            lp = created.release();
            countProblems(+1);
            return 0;
        });
    }
    if (status_p != nullptr)
        *status_p = status;
    return lp;
}

int CPXfreeprob(CPXCENVptr env, CPXLPptr *lp_p)
{
    RETURN_IF_INJECTED(STANDIN_FREEPROB);
    // Handles
    if (!isEnvironment(env))
        return CPXSTANDIN_ERR_NO_ENVIRONMENT;
    if (lp_p == nullptr || !isProblem(*lp_p))
        return CPXSTANDIN_ERR_NO_PROBLEM;

    // Release the problem and empty the handle
    (*lp_p)->owner->problems.erase(*lp_p);
    (*lp_p)->magic = kFreedMagic;
    delete *lp_p;
    *lp_p = nullptr;
    countProblems(-1);
    return 0;
}

int CPXcopylp(CPXCENVptr env, CPXLPptr lp, int numcols, int numrows, int objsense,
              const double *objective, const double *rhs, const char *sense,
              const int *matbeg, const int *matcnt, const int *matind, const double *matval,
              const double *lb, const double *ub, const double *rngval)
{
    RETURN_IF_INJECTED(STANDIN_COPYLP);
    return guarded([&]() {
        return copyProblem(env, lp, numcols, numrows, objsense, objective, rhs, sense, matbeg,
                           matcnt, matind, matval, lb, ub, rngval);
    });
}

int CPXchgprobtype(CPXCENVptr env, CPXLPptr lp, int type)
{
    RETURN_IF_INJECTED(STANDIN_CHGPROBTYPE);
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    return type == CPXPROB_LP ? 0 : CPXSTANDIN_ERR_BAD_PROBTYPE;
}

int CPXaddrows(CPXCENVptr env, CPXLPptr lp, int ccnt, int rcnt, int nzcnt, const double *rhs,
               const char *sense, const int *rmatbeg, const int *rmatind, const double *rmatval,
               char **, char **)
{
    RETURN_IF_INJECTED(STANDIN_ADDROWS);
    return guarded([&]() {
        return addRows(env, lp, ccnt, rcnt, nzcnt, rhs, sense, rmatbeg, rmatind, rmatval);
    });
}

int CPXchgcoef(CPXCENVptr env, CPXLPptr lp, int i, int j, double newvalue)
{
    RETURN_IF_INJECTED(STANDIN_CHGCOEF);
    return guarded([&]() { return changeCoefficient(env, lp, i, j, newvalue); });
}

int CPXchgobjsen(CPXCENVptr env, CPXLPptr lp, int maxormin)
{
    RETURN_IF_INJECTED(STANDIN_CHGOBJSEN);
    return changeObjectiveSense(env, lp, maxormin);
}

int CPXlpopt(CPXCENVptr env, CPXLPptr lp)
{
    RETURN_IF_INJECTED(STANDIN_LPOPT);
    int status = guarded([&]() { return solveProblem(env, lp); });
    // A failure inside CLP leaves no solution and no work areas to trust
    if (status != 0 && isProblem(lp)) {
        lp->solutionStatus = 0;
        guarded([&]() {
            releaseWorkAreas(lp);
            return 0;
        });
    }
    return status;
}

int CPXgetnumcols(CPXCENVptr env, CPXCLPptr lp)
{
    if (checkHandles(env, lp) != 0)
        return 0;
    return lp->model->getNumCols();
}

int CPXgetstat(CPXCENVptr env, CPXCLPptr lp)
{
    RETURN_IF_INJECTED(STANDIN_GETSTAT);
    if (checkHandles(env, lp) != 0)
        return 0;
    return lp->solutionStatus;
}

int CPXgetobjval(CPXCENVptr env, CPXCLPptr lp, double *objval_p)
{
    RETURN_IF_INJECTED(STANDIN_GETOBJVAL);
    int status = checkHandles(env, lp);
    if (status != 0)
        return status;
    if (objval_p == nullptr)
        return CPXSTANDIN_ERR_NULL_POINTER;
    if (lp->solutionStatus != CPX_STAT_OPTIMAL)
        return CPXSTANDIN_ERR_NO_SOLUTION;
    *objval_p = lp->objectiveValue;
    return 0;
}

int CPXgetx(CPXCENVptr env, CPXCLPptr lp, double *x, int begin, int end)
{
    RETURN_IF_INJECTED(STANDIN_GETX);
    return readSolution(env, lp, x, begin, end);
}

int CPXgetcoef(CPXCENVptr env, CPXCLPptr lp, int i, int j, double *coef_p)
{
    RETURN_IF_INJECTED(STANDIN_GETCOEF);
    return guarded([&]() { return readCoefficient(env, lp, i, j, coef_p); });
}

} // extern "C"
