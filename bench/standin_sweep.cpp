// FVA sweep three ways on one model: through the CPLEX stand-in in the
// order bandwick calls it, as a direct loop over CLP with the stand-in's
// settings, and over GLPK as an independent reference. Prints the time of
// each and the largest difference of the values, relative to max(1, |v|).
//
// The model comes as a plain-text dump written by Octave:
//   octave --eval "load('model.mat'); [m,n]=size(model.S); [i,j,v]=find(model.S);
//     f=fopen('model.txt','w'); fprintf(f,'%d %d %d %d\n',n,m,numel(v),model.osense);
//     fprintf(f,'%d %d %.17g\n',[i-1,j-1,v]');
//     fprintf(f,'%.17g %.17g %.17g\n',[model.c,model.lb,model.ub]');
//     fprintf(f,'%.17g %c\n',[model.b,double(model.csense(:))]'); fclose(f);"
//
// Usage: standin_sweep model.txt [percent] [glpk|exact|none]
// (exact: the GLPK reference finishes every solve with its rational simplex)

#include "cplex.h"
#include "fva_contract.h"

#include <ClpSimplex.hpp>
#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The matrix is column-compressed: the entries of column j lie at matbeg[j] up to matbeg[j] +
// matcnt[j] - 1 in matind (0-based rows) and matval. CPXcopylp takes these arrays as they are; the
// CLP and GLPK sweeps convert them first.
struct Model {
    int numcols = 0, numrows = 0, objsense = -1;
    std::vector<int> matbeg, matcnt, matind;
    // objective, lb and ub hold one value per column, rhs and sense one per row. readModel appends
    // to them, so it needs a Model that is still empty.
    std::vector<double> matval, objective, lb, ub, rhs;
    std::string sense;
};

// fluxMin[j] and fluxMax[j] belong to 0-based column j in all three sweeps, which lets compare
// match them by position. NAN marks a value the solver did not deliver.
struct Sweep {
    double objValue = 0;
    std::vector<double> fluxMin, fluxMax;
    double seconds = 0;
};

// Reads whitespace-separated fields in a fixed order and returns false at the first one that is
// missing. Row and column numbers must already be 0-based, because they are used directly as
// subscripts.
bool readModel(const char *path, Model &model)
{
    FILE *file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    int nnz = 0;
    // The column count comes before the row count.
    if (std::fscanf(file, "%d %d %d %d", &model.numcols, &model.numrows, &nnz, &model.objsense) != 4)
        return false;

    // Triples, grouped into columns
    std::vector<int> rows(nnz), cols(nnz);
    std::vector<double> vals(nnz);
    for (int k = 0; k < nnz; ++k) {
        // Numbers are read as words and converted by strtod, which also takes the Inf that Octave
        // prints for an open bound. The width 63 leaves room for the terminator.
        char value[64];
        if (std::fscanf(file, "%d %d %63s", &rows[k], &cols[k], value) != 3)
            return false;
        vals[k] = std::strtod(value, nullptr);
    }
    model.matcnt.assign(model.numcols, 0);
    for (int k = 0; k < nnz; ++k)
        ++model.matcnt[cols[k]];
    // Running sum of the counts: matcnt 2, 0, 1 gives matbeg 0, 2, 2, so an empty column shares
    // its start with the next one.
    model.matbeg.assign(model.numcols, 0);
    for (int j = 1; j < model.numcols; ++j)
        model.matbeg[j] = model.matbeg[j - 1] + model.matcnt[j - 1];
    model.matind.resize(nnz);
    model.matval.resize(nnz);
    // fill[j] is the next free slot of column j. It is a copy because it advances with each entry,
    // while matbeg must keep the starts. With starts 0, 2, 2, triples for columns 2, 0, 0 go to
    // slots 2, 0, 1, so the triples may come in any column order.
    std::vector<int> fill = model.matbeg;
    for (int k = 0; k < nnz; ++k) {
        int slot = fill[cols[k]]++;
        model.matind[slot] = rows[k];
        model.matval[slot] = vals[k];
    }

    // Objective and bounds, then right-hand sides and senses
    for (int j = 0; j < model.numcols; ++j) {
        char c[64], l[64], u[64];
        if (std::fscanf(file, "%63s %63s %63s", c, l, u) != 3)
            return false;
        model.objective.push_back(std::strtod(c, nullptr));
        model.lb.push_back(std::strtod(l, nullptr));
        model.ub.push_back(std::strtod(u, nullptr));
    }
    for (int i = 0; i < model.numrows; ++i) {
        char b[64], s[4];
        if (std::fscanf(file, "%63s %3s", b, s) != 2)
            return false;
        model.rhs.push_back(std::strtod(b, nullptr));
        // Only the first character of the word counts as the row's sense.
        model.sense.push_back(s[0]);
    }
    std::fclose(file);
    return true;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The objective row's right-hand side as both plug-ins derive it.
double targetObjective(double objValue, int objsense, double percent)
{
    // heldObjective asks whether the problem maximises, hence the negation. Maximising with
    // optimum 0.87392154 and percent 90, the optimum is rounded down to 0.873921 and the row is
    // held at 0.7865289.
    return heldObjective(objValue, !minimisesFor(objsense), percent);
}

// Returns false when the first solve does not end optimal, or when a later solve reports an error.
bool sweepStandin(const Model &model, double percent, Sweep &out)
{
    // The clock starts before the environment opens and is read after it closes, so setup and
    // teardown count along with the 2n + 1 solves.
    auto start = std::chrono::steady_clock::now();
    int status = 0;
    CPXENVptr env = CPXopenCPLEX(&status);
    // Between sweep solves only the objective changes, so the last basis stays primal feasible and
    // primal simplex can go on from it.
    CPXsetintparam(env, CPX_PARAM_LPMETHOD, CPX_ALG_PRIMAL);
    CPXLPptr lp = CPXcreateprob(env, &status, "sweep");
    status = CPXcopylp(env, lp, model.numcols, model.numrows, minimisesFor(model.objsense) ? CPX_MIN : CPX_MAX,
                       model.objective.data(), model.rhs.data(), model.sense.c_str(),
                       model.matbeg.data(), model.matcnt.data(), model.matind.data(),
                       model.matval.data(), model.lb.data(), model.ub.data(), nullptr);
    if (status != 0 || CPXlpopt(env, lp) != 0 || CPXgetstat(env, lp) != CPX_STAT_OPTIMAL)
        return false;
    CPXgetobjval(env, lp, &out.objValue);

    // Objective row, objective cleared
    int n = CPXgetnumcols(env, lp);
    std::vector<int> columns(n);
    std::vector<double> coefficients(n);
    for (int i = 0; i < n; ++i) {
        columns[i] = i;
        // Row -1 addresses the objective. The coefficients must be read here, before the loop
        // below sets them to zero.
        CPXgetcoef(env, lp, -1, i, &coefficients[i]);
    }
    double target = targetObjective(out.objValue, model.objsense, percent);
    // A minimised objective may rise no higher than the target, a maximised one may fall no lower.
    char rowSense = minimisesFor(model.objsense) ? 'L' : 'G';
    int rowStart = 0;
    // Adds no columns and one row of n entries; zero coefficients are passed too, so the entry
    // count is simply n.
    CPXaddrows(env, lp, 0, 1, n, &target, &rowSense, &rowStart, columns.data(),
               coefficients.data(), nullptr, nullptr);
    for (int i = 0; i < n; ++i)
        CPXchgcoef(env, lp, -1, i, 0.0);

    // Both passes, reading x as flux-vector mode does
    out.fluxMin.assign(n, 0);
    out.fluxMax.assign(n, 0);
    std::vector<double> x(n);
    for (int pass = 0; pass < 2; ++pass) {
        CPXchgobjsen(env, lp, pass == 0 ? CPX_MIN : CPX_MAX);
        for (int j = 0; j < n; ++j) {
            // Every other coefficient is zero at this point, so the optimal objective value is the
            // extreme of column j itself. The reset at the end of the round keeps this true for
            // the next column.
            CPXchgcoef(env, lp, -1, j, 1.0);
            if (CPXlpopt(env, lp) != 0)
                return false;
            double value = NAN;
            CPXgetobjval(env, lp, &value);
            (pass == 0 ? out.fluxMin : out.fluxMax)[j] = value;
            // x is overwritten in every round and never compared; only the time of reading it
            // enters the result.
            CPXgetx(env, lp, x.data(), 0, n - 1);
            CPXchgcoef(env, lp, -1, j, 0.0);
        }
    }
    CPXfreeprob(env, &lp);
    CPXcloseCPLEX(&env);
    out.seconds = secondsSince(start);
    return true;
}

bool sweepClp(const Model &model, double percent, Sweep &out)
{
    auto start = std::chrono::steady_clock::now();
    const double inf = COIN_DBL_MAX;
    int n = model.numcols;
    // CLP finds the end of column j in starts[j + 1], so there is one more start than columns, and
    // the last holds the entry count.
    std::vector<CoinBigIndex> starts(n + 1);
    for (int j = 0; j < n; ++j)
        starts[j] = model.matbeg[j];
    starts[n] = static_cast<CoinBigIndex>(model.matind.size());
    // Both limits start at the right-hand side, which is an equality row. The loop opens one side:
    // with rhs 5, 'L' gives -inf to 5 and 'G' gives 5 to inf; other characters stay equalities.
    std::vector<double> rowLower(model.rhs), rowUpper(model.rhs), lb(model.lb), ub(model.ub);
    for (int i = 0; i < model.numrows; ++i) {
        if (model.sense[i] == 'L')
            rowLower[i] = -inf;
        if (model.sense[i] == 'G')
            rowUpper[i] = inf;
    }
    for (int j = 0; j < n; ++j) {
        // Bounds at or beyond 1e20 in size, IEEE infinities included, become CLP's own infinity; a
        // bound of -1000 is kept.
        lb[j] = lb[j] <= -1e20 ? -inf : lb[j];
        ub[j] = ub[j] >= 1e20 ? inf : ub[j];
    }
    ClpSimplex clp;
    clp.setLogLevel(0);
    // Without scaling, the primal tolerance set next applies in the model's own units.
    clp.scaling(0);
    clp.setPrimalTolerance(1e-8);
    clp.loadProblem(n, model.numrows, starts.data(), model.matind.data(), model.matval.data(),
                    lb.data(), ub.data(), model.objective.data(), rowLower.data(), rowUpper.data());
    clp.setOptimizationDirection(model.objsense);
    clp.primal(0, 1);
    if (clp.problemStatus() != 0)
        return false;
    out.objValue = clp.objectiveValue();

    // Objective row, objective cleared
    std::vector<int> columns(n);
    for (int j = 0; j < n; ++j)
        columns[j] = j;
    double target = targetObjective(out.objValue, model.objsense, percent);
    // The first solve kept its work areas (option 1). They were sized for the old row count, so
    // they are released before a row is added.
    clp.finish(0);
    if (minimisesFor(model.objsense))
        clp.addRow(n, columns.data(), model.objective.data(), -inf, target);
    else
        clp.addRow(n, columns.data(), model.objective.data(), target, inf);
    for (int j = 0; j < n; ++j)
        clp.setObjectiveCoefficient(j, 0.0);

    // Both passes on kept work areas
    out.fluxMin.assign(n, 0);
    out.fluxMax.assign(n, 0);
    // The first solve after addRow must factorise afresh, so it only asks to keep the work areas.
    // Later solves, the second pass included, also reuse the factorisation and skip initialisation
    // (1 | 2 | 4), which holds only while the rows and the matrix stay unchanged.
    int options = 1;
    for (int pass = 0; pass < 2; ++pass) {
        clp.setOptimizationDirection(pass == 0 ? 1 : -1);
        clp.setWhatsChanged(clp.whatsChanged() & ~64);
        for (int j = 0; j < n; ++j) {
            clp.setObjectiveCoefficient(j, 1.0);
            clp.primal(0, options);
            options = 1 | 2 | 4;
            (pass == 0 ? out.fluxMin : out.fluxMax)[j] =
                clp.problemStatus() == 0 ? clp.getColSolution()[j] : NAN;
            clp.setObjectiveCoefficient(j, 0.0);
        }
    }
    // Read while clp still exists, so its destruction is not timed.
    out.seconds = secondsSince(start);
    return true;
}

// Exact (rational) simplex from the current basis, when asked for.
bool polishExactly = false;

// Starts from the current basis; if that fails or does not end optimal, it builds a new starting
// basis and tries once more. Nothing is returned, so callers must ask glp_get_status.
void solveGlpk(glp_prob *problem, glp_smcp *control)
{
    if (glp_simplex(problem, control) != 0 || glp_get_status(problem) != GLP_OPT) {
        glp_adv_basis(problem, 0);
        glp_simplex(problem, control);
    }
    if (polishExactly)
        glp_exact(problem, control);
}

bool sweepGlpk(const Model &model, double percent, Sweep &out)
{
    auto start = std::chrono::steady_clock::now();
    int n = model.numcols, m = model.numrows;
    glp_prob *problem = glp_create_prob();
    glp_add_cols(problem, n);
    glp_add_rows(problem, m);
    for (int j = 0; j < n; ++j) {
        // GLPK wants the kind of bound named. Bounds 0 and 1000 give GLP_DB, 0 and 0 give GLP_FX
        // because a double bound needs distinct limits, and -1e30 with 10 gives GLP_UP.
        bool lower = model.lb[j] > -1e20, upper = model.ub[j] < 1e20;
        int type = lower && upper ? (model.lb[j] == model.ub[j] ? GLP_FX : GLP_DB)
                   : lower       ? GLP_LO
                   : upper       ? GLP_UP
                                 : GLP_FR;
        glp_set_col_bnds(problem, j + 1, type, model.lb[j], model.ub[j]);
        glp_set_obj_coef(problem, j + 1, model.objective[j]);
    }
    for (int i = 0; i < m; ++i) {
        int type = model.sense[i] == 'L' ? GLP_UP : model.sense[i] == 'G' ? GLP_LO : GLP_FX;
        glp_set_row_bnds(problem, i + 1, type, model.rhs[i], model.rhs[i]);
    }
    // GLPK reads its arrays from index 1, so element 0 is a filler and the entry count passed
    // below is the size less one.
    std::vector<int> ia(1), ja(1);
    std::vector<double> ar(1);
    for (int j = 0; j < n; ++j) {
        for (int k = model.matbeg[j]; k < model.matbeg[j] + model.matcnt[j]; ++k) {
            ia.push_back(model.matind[k] + 1);
            ja.push_back(j + 1);
            ar.push_back(model.matval[k]);
        }
    }
    glp_load_matrix(problem, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
    glp_smcp control;
    glp_init_smcp(&control);
    control.msg_lev = GLP_MSG_OFF;
    glp_set_obj_dir(problem, minimisesFor(model.objsense) ? GLP_MIN : GLP_MAX);
    glp_adv_basis(problem, 0);
    solveGlpk(problem, &control);
    if (glp_get_status(problem) != GLP_OPT)
        return false;
    out.objValue = glp_get_obj_val(problem);

    // Objective row, objective cleared
    double target = targetObjective(out.objValue, model.objsense, percent);
    // The return value is the 1-based number of the new row, here m + 1.
    int row = glp_add_rows(problem, 1);
    glp_set_row_bnds(problem, row, minimisesFor(model.objsense) ? GLP_UP : GLP_LO, target, target);
    std::vector<int> columns(n + 1);
    for (int j = 1; j <= n; ++j)
        columns[j] = j;
    std::vector<double> coefficients(n + 1);
    std::copy(model.objective.begin(), model.objective.end(), coefficients.begin() + 1);
    glp_set_mat_row(problem, row, n, columns.data(), coefficients.data());
    for (int j = 1; j <= n; ++j)
        glp_set_obj_coef(problem, j, 0.0);

    // Both passes, warm
    out.fluxMin.assign(n, 0);
    out.fluxMax.assign(n, 0);
    for (int pass = 0; pass < 2; ++pass) {
        glp_set_obj_dir(problem, pass == 0 ? GLP_MIN : GLP_MAX);
        for (int j = 1; j <= n; ++j) {
            glp_set_obj_coef(problem, j, 1.0);
            // A column still not optimal after the retry is stored as NAN and the sweep goes on.
            solveGlpk(problem, &control);
            (pass == 0 ? out.fluxMin : out.fluxMax)[j - 1] =
                glp_get_status(problem) == GLP_OPT ? glp_get_obj_val(problem) : NAN;
            glp_set_obj_coef(problem, j, 0.0);
        }
    }
    glp_delete_prob(problem);
    out.seconds = secondsSince(start);
    return true;
}

// Difference relative to max(1, |reference|); a value missing on one side
// only counts as infinitely far.
double relativeDifference(double value, double reference)
{
    // Values missing on both sides count as agreement.
    if (std::isnan(value) && std::isnan(reference))
        return 0.0;
    if (std::isnan(value) || std::isnan(reference))
        return INFINITY;
    // For large references the difference is relative, for small ones absolute: 1000.001 against
    // 1000 gives 1e-6, while 0.001 against 0 gives 0.001.
    return std::fabs(value - reference) / std::max(1.0, std::fabs(reference));
}

void compare(const char *label, const Sweep &a, const Sweep &reference)
{
    // The objective difference is the starting worst. If no column exceeds it, worstColumn stays
    // -1 and the four values print as 0.
    double worst = relativeDifference(a.objValue, reference.objValue);
    int worstColumn = -1, missing = 0;
    for (size_t j = 0; j < a.fluxMin.size(); ++j) {
        // Counts the missing values of a only, up to two per column.
        missing += std::isnan(a.fluxMin[j]) + std::isnan(a.fluxMax[j]);
        double d = std::max(relativeDifference(a.fluxMin[j], reference.fluxMin[j]),
                            relativeDifference(a.fluxMax[j], reference.fluxMax[j]));
        // The strict comparison keeps the first column among equals, and nothing replaces an
        // infinite difference.
        if (d > worst) {
            worst = d;
            worstColumn = static_cast<int>(j);
        }
    }
    std::printf("%-18s largest difference %.3g (column %d: %.9g %.9g / %.9g %.9g), %d values missing\n",
                label, worst, worstColumn, worstColumn < 0 ? 0 : a.fluxMin[worstColumn],
                worstColumn < 0 ? 0 : a.fluxMax[worstColumn],
                worstColumn < 0 ? 0 : reference.fluxMin[worstColumn],
                worstColumn < 0 ? 0 : reference.fluxMax[worstColumn], missing);
}

} // namespace

int main(int argc, char **argv)
{
    glp_term_out(GLP_OFF);
    Model model;
    if (argc < 2 || !readModel(argv[1], model)) {
        std::fprintf(stderr, "usage: standin_sweep model.txt [percent] [glpk|exact|none]\n");
        return 2;
    }
    double percent = argc > 2 ? std::atof(argv[2]) : 90.0;
    const char *reference = argc > 3 ? argv[3] : "glpk";
    // Only "none" skips GLPK; any other word runs it, and "exact" adds the rational simplex.
    bool withGlpk = std::strcmp(reference, "none") != 0;
    polishExactly = std::strcmp(reference, "exact") == 0;
    std::printf("%s: %d columns, %d rows, %d LPs\n", argv[1], model.numcols, model.numrows,
                2 * model.numcols + 1);

    Sweep standin, clp, glpk;
    if (!sweepStandin(model, percent, standin) || !sweepClp(model, percent, clp)) {
        std::printf("initial solve failed\n");
        return 1;
    }
    std::printf("stand-in    %8.2f s  objective %.9g\n", standin.seconds, standin.objValue);
    std::printf("direct CLP  %8.2f s  objective %.9g  (stand-in/CLP %.3f)\n", clp.seconds,
                clp.objValue, standin.seconds / clp.seconds);
    compare("stand-in vs CLP", standin, clp);
    if (withGlpk && sweepGlpk(model, percent, glpk)) {
        std::printf("%-11s %8.2f s  objective %.9g\n", polishExactly ? "GLPK exact" : "GLPK",
                    glpk.seconds, glpk.objValue);
        compare(polishExactly ? "stand-in vs exact" : "stand-in vs GLPK", standin, glpk);
    }
    return 0;
}
