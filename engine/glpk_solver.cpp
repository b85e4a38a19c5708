// The GLPK side of LpSolver: the plug-in bandmoor's solve settings (the
// presolver for the first solve, warm solves with a 60 s limit, one cold
// restart on failure), with a tighter reduced-cost tolerance, 1e-8, which
// removes a 1.3e-5 error of a warm maximum on Human-GEM at no measurable
// cost.
//
// GLPK keeps its environment in thread-local storage (Debian builds it with
// TLS): each thread owns the problems it creates and frees its environment
// with endSolverThread.
#include "glpk_solver.h"

#include "glpk_certificate.h"
#include "glpk_guard.h"
#include "glpk_bound_type.h"

#include <glpk.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace fvaengine {
namespace {

const int kWarmTimeLimitMs = 60000;
const int kColdTimeLimitMs = 600000;
const double kReducedCostTolerance = 1e-8;
// glp_exact finishing an optimum whose basis the data do not meet: seconds
// on genome-scale models from a basis a few pivots away.
const int kExactTimeLimitMs = 60000;
// Largest |a_ij| times largest finite |bound| from which GLPK's values
// lose digits to cancellation: iAF1260, iMM904 and RECON1 (bounds of
// 999999) and Human-GEM (a coefficient of 77243) lie above it; the other
// project models lie 100 times below.
const double kRefinementMagnitude = 1e7;
// Tolerances of a second look at an optimum that fails verification.
const double kSecondLookBoundTolerance = 1e-10;
const double kSecondLookReducedCostTolerance = 1e-11;

SolveStatus statusOf(glp_prob *problem, int returned)
{
    if (returned != 0)
        return SolveStatus::Failed;
    switch (glp_get_status(problem)) {
    case GLP_OPT:
        return SolveStatus::Optimal;
    case GLP_UNBND:
        return SolveStatus::Unbounded;
    case GLP_NOFEAS:
        return SolveStatus::Infeasible;
    default:
        return SolveStatus::Failed;
    }
}

class GlpkSolver : public LpSolver {
public:
    GlpkSolver()
    {
        // Every call that allocates inside GLPK is guarded: short of
        // memory, GLPK would otherwise abort the process.
        glpkReady();
        glp_term_out(GLP_OFF);
        problem_ = nullptr;
        glpkGuarded([](void *self) {
            GlpkSolver *solver = static_cast<GlpkSolver *>(self);
            solver->problem_ = glp_create_prob();
            return 0;
        }, this);
        generation_ = glpkGeneration();
        glp_init_smcp(&control_);
        control_.msg_lev = GLP_MSG_OFF;
        control_.tol_dj = kReducedCostTolerance;
    }
    ~GlpkSolver() override
    {
        // A fatal error of GLPK on this thread has freed the problem.
        if (generation_ == glpkGeneration())
            glp_delete_prob(problem_);
    }

    std::string load(const LpModel &model) override;
    SolveStatus solveCold() override;
    SolveStatus solveWarm() override;
    double objectiveValue() const override
    {
        return verified_ ? (double)check_.objective : glp_get_obj_val(problem_);
    }
    bool solutionVerified() const override { return verified_; }
    void setVerification(bool on) override { verification_ = on; }
    void readPrimal(double *x) const override;
    int columns() const override { return glp_get_num_cols(problem_); }
    // Any change of the problem leaves the last optimum's refined values.
    void setObjectiveCoefficient(int column, double value) override
    {
        verified_ = false;
        glp_set_obj_coef(problem_, column + 1, value);
    }
    void setObjectiveSense(int sense) override
    {
        verified_ = false;
        glp_set_obj_dir(problem_, sense == 1 ? GLP_MIN : GLP_MAX);
    }
    void setColumnBounds(int column, double lower, double upper) override
    {
        verified_ = false;
        primalHolds_ = false;
        work_.boundsRead = false;
        glp_set_col_bnds(problem_, column + 1, glpkBoundType(lower, upper), lower, upper);
    }
    int addRow(const std::vector<int> &columns, const std::vector<double> &values, double lower,
               double upper) override;
    void setRowBounds(int row, double lower, double upper) override
    {
        verified_ = false;
        primalHolds_ = false;
        work_.boundsRead = false;
        glp_set_row_bnds(problem_, row + 1, glpkBoundType(lower, upper), lower, upper);
    }
    Basis readBasis() const override;
    void writeBasis(const Basis &basis) override;
    void setRestartBasis(const Basis &basis) override { restart_ = basis; }
    bool certifiedObjective(double &value, bool end) override;

private:
    int simplex();
    bool solveExactly();
    bool secondLook();
    SolveStatus verified(SolveStatus status);
    void advancedBasis();
    SolveStatus solveFromScratch(bool presolve);
    SolveStatus runSimplex(int timeLimitMs, int iterationLimit);
    SolveStatus runScaledSimplex();
    SolveStatus solveFromBasis();
    SolveStatus solveScaled();
    SolveStatus checked(SolveStatus status) const;
    bool solutionHolds() const;
    int warmIterationLimit() const;
    int coldIterationLimit() const;

    unsigned generation_;
    glp_prob *problem_;
    glp_smcp control_;
    std::vector<double> rowScale_;   // largest |coefficient| of each row
    Basis restart_;
    // The last optimum, checked against the model's own data.
    BasisCheck check_;
    bool verified_ = false;
    // The matrix by columns for the checks, copied when first needed
    // after a load or an added row.
    ColumnCopy columns_;
    bool columnsCopied_ = false;
    CheckWork work_;
    // The refined values of check_ still hold: no pivot (GLPK's iteration
    // count as then), no change of a bound or the basis since.
    bool primalHolds_ = false;
    int primalIterations_ = 0;
    const BasisCheck &checkNow();
    bool passesGlpkScreen();
    bool largeTerms_ = false;   // the model reaches kRefinementMagnitude
    void takeGlpkValues();
    const ColumnCopy &columnsOf()
    {
        if (!columnsCopied_)
            copyColumns(problem_, columns_);
        columnsCopied_ = true;
        return columns_;
    }
    bool verification_ = true;
};

// Each call into GLPK that can meet a fatal error of GLPK's own (its
// factorisations, a basis status it does not know) is guarded, so that
// the error ends the sweep, not the process.
int GlpkSolver::simplex()
{
    return glpkGuarded([](void *self) {
        GlpkSolver *solver = static_cast<GlpkSolver *>(self);
        return glp_simplex(solver->problem_, &solver->control_);
    }, this);
}

// GLPK's crash basis (the triangular part of the matrix).
void GlpkSolver::advancedBasis()
{
    glpkGuarded([](void *self) {
        glp_adv_basis(static_cast<GlpkSolver *>(self)->problem_, 0);
        return 0;
    }, this);
}

// With coefficients near the limits the engine takes, GLPK's scaling can
// end "optimal" with a flux a whole unit outside its bounds or a row far
// from its right-hand side: such an answer is a failure, not a value.
// The tolerances are far looser than GLPK's own (1e-7, relative), so that
// only a broken answer fails: a row may miss by 1e-6 of the largest term
// it can hold.
bool GlpkSolver::solutionHolds() const
{
    int m = glp_get_num_rows(problem_), n = glp_get_num_cols(problem_);
    double largestFlux = 1.0;
    for (int j = 1; j <= n; ++j) {
        double x = glp_get_col_prim(problem_, j);
        double lo = glp_get_col_lb(problem_, j), up = glp_get_col_ub(problem_, j);
        int type = glp_get_col_type(problem_, j);
        bool hasLower = type == GLP_LO || type == GLP_DB || type == GLP_FX;
        bool hasUpper = type == GLP_UP || type == GLP_DB || type == GLP_FX;
        if (hasLower && x < lo - 1e-6 * std::max(1.0, std::fabs(lo)))
            return false;
        if (hasUpper && x > up + 1e-6 * std::max(1.0, std::fabs(up)))
            return false;
        largestFlux = std::max(largestFlux, std::fabs(x));
    }
    for (int i = 1; i <= m && i <= (int)rowScale_.size(); ++i) {
        double activity = glp_get_row_prim(problem_, i);
        double lo = glp_get_row_lb(problem_, i), up = glp_get_row_ub(problem_, i);
        int type = glp_get_row_type(problem_, i);
        bool hasLower = type == GLP_LO || type == GLP_DB || type == GLP_FX;
        bool hasUpper = type == GLP_UP || type == GLP_DB || type == GLP_FX;
        double room = 1e-6 * std::max({1.0, std::fabs(lo), std::fabs(up),
                                       rowScale_[i - 1] * largestFlux});
        if ((hasLower && activity < lo - room) || (hasUpper && activity > up + room))
            return false;
    }
    return true;
}

SolveStatus GlpkSolver::checked(SolveStatus status) const
{
    if (status == SolveStatus::Optimal && !solutionHolds())
        return SolveStatus::Failed;
    return status;
}

std::string GlpkSolver::load(const LpModel &model)
{
    // Columns, rows, objective, bounds, matrix in one load, row senses.
    if (model.columns < 1)
        return "GLPK needs at least one column";
    columnsCopied_ = false;
    primalHolds_ = false;
    work_.boundsRead = false;
    struct Sizing {
        GlpkSolver *solver;
        const LpModel *model;
    } sizing = {this, &model};
    glpkGuarded([](void *context) {
        const Sizing *s = static_cast<const Sizing *>(context);
        glp_erase_prob(s->solver->problem_);
        glp_add_cols(s->solver->problem_, s->model->columns);
        if (s->model->rows > 0)
            glp_add_rows(s->solver->problem_, s->model->rows);
        return 0;
    }, &sizing);
    for (int j = 0; j < model.columns; ++j) {
        glp_set_obj_coef(problem_, j + 1, model.objective[j]);
        setColumnBounds(j, model.lower[j], model.upper[j]);
    }
    long long count = model.columnStarts[model.columns];
    std::vector<int> rows(count + 1), cols(count + 1);
    std::vector<double> values(count + 1);
    for (int j = 0; j < model.columns; ++j) {
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
            rows[t + 1] = model.rowIndices[t] + 1;
            cols[t + 1] = j + 1;
            values[t + 1] = model.values[t];
        }
    }
    struct Entries {
        glp_prob *problem;
        int count;
        const int *rows, *cols;
        const double *values;
    } entries = {problem_, (int)count, rows.data(), cols.data(), values.data()};
    glpkGuarded([](void *context) {
        const Entries *e = static_cast<const Entries *>(context);
        glp_load_matrix(e->problem, e->count, e->rows, e->cols, e->values);
        return 0;
    }, &entries);
    rowScale_.assign(model.rows, 0.0);
    double largestCoefficient = 0, largestBound = 0;
    for (long long t = 0; t < count; ++t) {
        rowScale_[model.rowIndices[t]] = std::max(rowScale_[model.rowIndices[t]], std::fabs(model.values[t]));
        largestCoefficient = std::max(largestCoefficient, std::fabs(model.values[t]));
    }
    for (int j = 0; j < model.columns; ++j)
        for (double bound : {model.lower[j], model.upper[j]})
            if (std::isfinite(bound))
                largestBound = std::max(largestBound, std::fabs(bound));
    largeTerms_ = largestCoefficient * largestBound >= kRefinementMagnitude;
    for (int i = 0; i < model.rows; ++i) {
        char sense = model.rowSenses[i];
        int type = sense == 'E' ? GLP_FX : sense == 'G' ? GLP_LO : GLP_UP;
        glp_set_row_bnds(problem_, i + 1, type, model.rhs[i], model.rhs[i]);
    }
    setObjectiveSense(model.objectiveSense);
    return "";
}

// A solve from scratch takes a few thousand iterations on genome-scale
// models (2,300 on Recon3D's reduced LP, 2,700 on Human-GEM's). Far beyond
// that GLPK is circling: a six-column model the fuzzer made kept one
// thread in it for minutes.
int GlpkSolver::coldIterationLimit() const
{
    return 20000 + 10 * (glp_get_num_rows(problem_) + glp_get_num_cols(problem_));
}

// A warm solve moves the basis a little: tens of iterations on average on
// genome-scale models, under 300 on iJO1366 and under 1,000 on Recon3D and
// Human-GEM. One that runs to many times that has stalled (at tol_dj 1e-8
// a few of iJO1366's maxima circle, and which ones depends on the basis a
// thread comes from): it is cut short and goes on from the restart basis.
// A looser cap (500 + (m + n)/2) let one stalled solve hold a 15-thread
// iJO1366 run for 0.05 s, half of the whole run.
int GlpkSolver::warmIterationLimit() const
{
    return 300 + (glp_get_num_rows(problem_) + glp_get_num_cols(problem_)) / 4;
}

// The simplex from the current basis, without the presolver, within these
// limits.
SolveStatus GlpkSolver::runSimplex(int timeLimitMs, int iterationLimit)
{
    control_.presolve = GLP_OFF;
    control_.tm_lim = timeLimitMs;
    control_.it_lim = iterationLimit;
    SolveStatus status = checked(statusOf(problem_, simplex()));
    control_.it_lim = INT_MAX;
    return status;
}

SolveStatus GlpkSolver::solveFromScratch(bool presolve)
{
    // The presolver reports an unbounded problem as having no dual feasible
    // solution, and called RECON1's reduced LP (bounds of 999,999) infeasible:
    // either answer is confirmed by the simplex alone.
    control_.presolve = presolve ? GLP_ON : GLP_OFF;
    control_.tm_lim = kColdTimeLimitMs;
    control_.it_lim = coldIterationLimit();
    advancedBasis();
    int returned = simplex();
    if (presolve && (returned == GLP_ENODFS || returned == GLP_ENOPFS)) {
        control_.presolve = GLP_OFF;
        returned = simplex();
    }
    control_.presolve = GLP_OFF;
    control_.it_lim = INT_MAX;
    return checked(statusOf(problem_, returned));
}

SolveStatus GlpkSolver::solveCold()
{
    return verified(solveFromScratch(true));
}

// The simplex from the current basis, cut short when it stalls.
SolveStatus GlpkSolver::solveFromBasis()
{
    return runSimplex(kWarmTimeLimitMs, warmIterationLimit());
}

SolveStatus GlpkSolver::solveWarm()
{
    // Which solves stall or fail depends on the path the basis took; from
    // the restart basis the same objective takes another path, at the cost
    // of an ordinary warm solve, where a solve from scratch costs GLPK 0.5 s
    // on Recon3D.
    SolveStatus status = solveFromBasis();
    if (!answered(status) && !restart_.columns.empty()) {
        writeBasis(restart_);
        status = solveFromBasis();
    } else if (status == SolveStatus::Unbounded && !restart_.columns.empty()) {
        // A warm solve can call a bounded flux unbounded where a pivot of
        // the way up is too small for GLPK's ratio test (a row of 1e3
        // coefficients): an unbounded answer stands only when the solve
        // from the restart basis gives it too.
        writeBasis(restart_);
        SolveStatus again = solveFromBasis();
        if (answered(again))
            status = again;
    }
    if (!answered(status))
        status = solveFromScratch(true);
    if (!answered(status))
        status = solveScaled();
    return verified(status);
}

// An optimum stands as GLPK gives it only when its basis, computed again
// for the model's own data, meets every bound within kVerifiedBoundSlack;
// else it goes on from that basis at a tighter bound tolerance, and then
// exactly. One that still misses keeps GLPK's values, unverified: it
// settles no other end.
SolveStatus GlpkSolver::verified(SolveStatus status)
{
    verified_ = false;
    if (status != SolveStatus::Optimal)
        return status;
    if (!verification_ || passesGlpkScreen()) {
        takeGlpkValues();
        verified_ = true;
        return status;
    }
    check_ = checkNow();
    auto meets = [&] {
        return check_.factorised && check_.worstViolation <= kVerifiedBoundSlack &&
               check_.worstDualViolation <= kVerifiedDualSlack;
    };
    if (!meets() && secondLook())
        check_ = checkNow();
    if (!meets() && solveExactly())
        check_ = checkNow();
    verified_ = meets();
    return status;
}

// GLPK's own check of its solution in double precision, at a fraction of
// the cost of the check in extended precision: bounds and reduced costs
// within the verification slacks. A solution that passes stands with
// GLPK's values, except on a model whose terms a_ij x_j can reach
// kRefinementMagnitude: there the sums behind the values cancel, and
// the values of an exact optimal basis come out up to 1e-4 off, so every
// solution has the whole check.
bool GlpkSolver::passesGlpkScreen()
{
    if (largeTerms_)
        return false;
    double absolute, pb, db;
    int at;
    glp_check_kkt(problem_, GLP_SOL, GLP_KKT_PB, &absolute, &at, &pb, &at);
    glp_check_kkt(problem_, GLP_SOL, GLP_KKT_DB, &absolute, &at, &db, &at);
    return pb <= kVerifiedBoundSlack && db <= kVerifiedDualSlack;
}

void GlpkSolver::takeGlpkValues()
{
    primalHolds_ = false;
    check_.objective = glp_get_obj_val(problem_);
    check_.columnValues.resize(glp_get_num_cols(problem_));
    for (int j = 1; j <= (int)check_.columnValues.size(); ++j)
        check_.columnValues[j - 1] = glp_get_col_prim(problem_, j);
}

// The check of the current basis; after a solve without a pivot only its
// objective half (a warm solve often ends where the last one did).
const BasisCheck &GlpkSolver::checkNow()
{
    int iterations = glp_get_it_cnt(problem_);
    check_ = primalHolds_ && iterations == primalIterations_ ? recheckObjective(problem_, columnsOf(), check_, work_)
                                                             : checkBasisForOwnData(problem_, columnsOf(), work_);
    primalHolds_ = check_.factorised;
    primalIterations_ = iterations;
    return check_;
}

// The simplex from the current basis at tighter bound and reduced-cost
// tolerances.
bool GlpkSolver::secondLook()
{
    double bound = control_.tol_bnd, reducedCost = control_.tol_dj;
    control_.tol_bnd = kSecondLookBoundTolerance;
    control_.tol_dj = kSecondLookReducedCostTolerance;
    SolveStatus status = runSimplex(kWarmTimeLimitMs, warmIterationLimit());
    control_.tol_bnd = bound;
    control_.tol_dj = reducedCost;
    return status == SolveStatus::Optimal;
}

// The simplex from the current basis on GLPK's own scaling, undone after
// the solve so that the next warm solve starts where this one ended.
SolveStatus GlpkSolver::runScaledSimplex()
{
    glpkGuarded([](void *self) {
        glp_scale_prob(static_cast<GlpkSolver *>(self)->problem_, GLP_SF_AUTO);
        return 0;
    }, this);
    SolveStatus status = runSimplex(kColdTimeLimitMs, coldIterationLimit());
    glp_unscale_prob(problem_);
    primalHolds_ = false;
    return status;
}

// The last resort: the scaled simplex, from the restart basis where there
// is one. RECON1's bounds of 999,999 beside fluxes of 1 let GLPK's primal
// simplex lose feasibility and call O2Stm's minimum infeasible on every
// other path; scaled, it is found.
SolveStatus GlpkSolver::solveScaled()
{
    if (restart_.columns.empty())
        advancedBasis();
    else
        writeBasis(restart_);
    SolveStatus status = runScaledSimplex();
    if (status != SolveStatus::Optimal)
        return status;
    // Scaled, GLPK's tolerances act on the scaled values; polished from its
    // basis unscaled the answer meets the model's own, and should that lose
    // feasibility again, the scaled answer stands.
    Basis scaled = readBasis();
    if (solveFromBasis() == SolveStatus::Optimal)
        return SolveStatus::Optimal;
    writeBasis(scaled);
    return runScaledSimplex();
}

// glp_exact from the current basis. It reads each coefficient as a nearby
// simple fraction, so its basis, not its values, is what it gives.
bool GlpkSolver::solveExactly()
{
    control_.tm_lim = kExactTimeLimitMs;
    control_.it_lim = INT_MAX;
    int returned = glpkGuarded([](void *self) {
        GlpkSolver *solver = static_cast<GlpkSolver *>(self);
        return glp_exact(solver->problem_, &solver->control_);
    }, this);
    primalHolds_ = false;
    return returned == 0 && glp_get_status(problem_) == GLP_OPT;
}

// The objective at the current basis, for the model's own data; where the
// data do not meet that basis, at glp_exact's basis. Stepped past its own
// rounding toward the side where the LP is feasible.
bool GlpkSolver::certifiedObjective(double &value, bool end)
{
    double boundSlack = end ? kCertifiedEndBoundSlack : kCertifiedBoundSlack;
    auto optimal = [&](const BasisCheck &check) {
        return check.factorised && check.worstViolation <= boundSlack &&
               check.worstDualViolation <= kCertifiedDualSlack;
    };
    BasisCheck check = checkNow();
    if (check.factorised && !optimal(check) && secondLook())
        check = checkNow();
    if (check.factorised && !optimal(check) && solveExactly())
        check = checkNow();
    if (!optimal(check))
        return false;
    check_ = check;
    verified_ = true;
    bool maximising = glp_get_obj_dir(problem_) == GLP_MAX;
    long double step = (long double)kCertifiedObjectiveStep * check.objectiveScale;
    long double wanted = maximising ? check.objective - step : check.objective + step;
    value = (double)wanted;
    if (maximising ? (long double)value > wanted : (long double)value < wanted)
        value = std::nextafter(value, maximising ? -INFINITY : INFINITY);
    return true;
}

void GlpkSolver::readPrimal(double *x) const
{
    if (verified_) {
        std::copy(check_.columnValues.begin(), check_.columnValues.end(), x);
        return;
    }
    int n = glp_get_num_cols(problem_);
    for (int j = 1; j <= n; ++j)
        x[j - 1] = glp_get_col_prim(problem_, j);
}

int GlpkSolver::addRow(const std::vector<int> &columns, const std::vector<double> &values,
                       double lower, double upper)
{
    verified_ = false;
    primalHolds_ = false;
    columnsCopied_ = false;
    work_.boundsRead = false;
    std::vector<int> numbers(columns.size() + 1);
    std::vector<double> coefficients(values.size() + 1);
    for (size_t t = 0; t < columns.size(); ++t) {
        numbers[t + 1] = columns[t] + 1;
        coefficients[t + 1] = values[t];
    }
    struct NewRow {
        glp_prob *problem;
        int count;
        const int *numbers;
        const double *coefficients;
    } adding = {problem_, (int)columns.size(), numbers.data(), coefficients.data()};
    int row = glpkGuarded([](void *context) {
        const NewRow *r = static_cast<const NewRow *>(context);
        int added = glp_add_rows(r->problem, 1);
        glp_set_mat_row(r->problem, added, r->count, r->numbers, r->coefficients);
        return added;
    }, &adding);
    glp_set_row_bnds(problem_, row, glpkBoundType(lower, upper), lower, upper);
    double scale = 0.0;
    for (double v : values)
        scale = std::max(scale, std::fabs(v));
    rowScale_.push_back(scale);
    return row - 1;
}

Basis GlpkSolver::readBasis() const
{
    Basis basis;
    int m = glp_get_num_rows(problem_), n = glp_get_num_cols(problem_);
    basis.rows.resize(m);
    basis.columns.resize(n);
    for (int i = 0; i < m; ++i)
        basis.rows[i] = glp_get_row_stat(problem_, i + 1);
    for (int j = 0; j < n; ++j)
        basis.columns[j] = glp_get_col_stat(problem_, j + 1);
    return basis;
}

void GlpkSolver::writeBasis(const Basis &basis)
{
    verified_ = false;
    primalHolds_ = false;
    // A status GLPK does not know is fatal to it; the engine checks a
    // caller's basis first, and the guard keeps any other from the host.
    struct Writing {
        glp_prob *problem;
        const Basis *basis;
    } writing = {problem_, &basis};
    glpkGuarded([](void *context) {
        const Writing *w = static_cast<const Writing *>(context);
        int m = glp_get_num_rows(w->problem), n = glp_get_num_cols(w->problem);
        for (int i = 0; i < m && i < (int)w->basis->rows.size(); ++i)
            glp_set_row_stat(w->problem, i + 1, w->basis->rows[i]);
        for (int j = 0; j < n && j < (int)w->basis->columns.size(); ++j)
            glp_set_col_stat(w->problem, j + 1, w->basis->columns[j]);
        return 0;
    }, &writing);
}

}  // namespace

std::unique_ptr<LpSolver> createGlpkSolver()
{
    return std::unique_ptr<LpSolver>(new GlpkSolver());
}

void endGlpkThread()
{
    glp_free_env();
}

bool glpkHasThreadLocalStorage()
{
    const char *tls = glp_config("TLS");
    return tls != nullptr;
}

}  // namespace fvaengine
