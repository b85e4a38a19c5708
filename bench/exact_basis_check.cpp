// The basis check of exact_basis_check.h. Variables are GLPK's: the rows'
// auxiliaries r = A x first (1..m), then the columns x (m+1..m+n); the
// equations are r - A x = 0, and the basis matrix B holds the columns of
// [I, -A] of the basic variables.
#include "exact_basis_check.h"

#include <gmpxx.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

struct Variable {
    int type, status;
    double lower, upper, cost;
};

// A sparse matrix by rows, with the rows of each column, for elimination.
struct SparseRows {
    std::vector<std::map<int, mpq_class>> rows;
    std::vector<std::set<int>> rowsOfColumn;
    explicit SparseRows(int m) : rows(m), rowsOfColumn(m) {}
    void add(int row, int column, const mpq_class &value)
    {
        rows[row][column] = value;
        rowsOfColumn[column].insert(row);
    }
};

// Solves the m x m system in place of rhs by Gaussian elimination, each
// pivot from a shortest remaining row (metabolic bases are nearly
// triangular, so little fills in); false when it is singular.
bool solveSparse(SparseRows matrix, int m, std::vector<mpq_class> &rhs)
{
    std::vector<bool> done(m, false);
    std::vector<std::pair<int, int>> pivots;
    for (int step = 0; step < m; ++step) {
        int p = -1;
        for (int i = 0; i < m; ++i)
            if (!done[i] && (p < 0 || matrix.rows[i].size() < matrix.rows[p].size()))
                p = i;
        if (matrix.rows[p].empty())
            return false;
        int q = -1;
        for (const auto &entry : matrix.rows[p])
            if (q < 0 || matrix.rowsOfColumn[entry.first].size() < matrix.rowsOfColumn[q].size())
                q = entry.first;
        done[p] = true;
        pivots.push_back({p, q});
        for (const auto &entry : matrix.rows[p])
            matrix.rowsOfColumn[entry.first].erase(p);
        std::vector<int> others(matrix.rowsOfColumn[q].begin(), matrix.rowsOfColumn[q].end());
        for (int i : others) {
            mpq_class factor = matrix.rows[i][q] / matrix.rows[p][q];
            for (const auto &entry : matrix.rows[p]) {
                auto found = matrix.rows[i].find(entry.first);
                if (found == matrix.rows[i].end()) {
                    matrix.add(i, entry.first, -factor * entry.second);
                } else {
                    found->second -= factor * entry.second;
                    if (sgn(found->second) == 0) {
                        matrix.rowsOfColumn[entry.first].erase(i);
                        matrix.rows[i].erase(found);
                    }
                }
            }
            rhs[i] -= factor * rhs[p];
        }
    }
    // Back substitution, last pivot first: a pivot row's other entries
    // lie in columns pivoted after it.
    std::vector<mpq_class> x(m);
    for (auto it = pivots.rbegin(); it != pivots.rend(); ++it) {
        int p = it->first, q = it->second;
        mpq_class sum = rhs[p];
        for (const auto &entry : matrix.rows[p])
            if (entry.first != q)
                sum -= entry.second * x[entry.first];
        x[q] = sum / matrix.rows[p][q];
    }
    rhs = x;
    return true;
}

// A nonbasic variable's value: the bound its status names.
mpq_class nonbasicValue(const Variable &v)
{
    if (v.status == GLP_NU)
        return mpq_class(v.upper);
    if (v.status == GLP_NF)
        return mpq_class(0);
    return mpq_class(v.lower);
}

bool withinBounds(const Variable &v, const mpq_class &value)
{
    bool lowerHolds = !(v.type == GLP_LO || v.type == GLP_DB || v.type == GLP_FX) || value >= v.lower;
    bool upperHolds = !(v.type == GLP_UP || v.type == GLP_DB || v.type == GLP_FX) || value <= v.upper;
    return lowerHolds && upperHolds;
}

// Reduced cost d of a nonbasic variable, signed for minimising.
bool dualFeasible(const Variable &v, int sign)
{
    if (v.status == GLP_NS)
        return true;
    if (v.status == GLP_NF)
        return sign == 0;
    return v.status == GLP_NL ? sign >= 0 : sign <= 0;
}

// The problem's data in rationals, and a basis over them.
struct ExactLp {
    int m = 0, n = 0, direction = 1;  // direction: 1 minimises, -1 maximises
    std::vector<Variable> variables;  // 1..m + n
    std::vector<std::vector<std::pair<int, mpq_class>>> columns;  // A's, rows 0-based
    std::vector<int> basic, position;
};

ExactLp exactLpOf(glp_prob *problem)
{
    ExactLp lp;
    lp.m = glp_get_num_rows(problem);
    lp.n = glp_get_num_cols(problem);
    lp.direction = glp_get_obj_dir(problem) == GLP_MIN ? 1 : -1;
    lp.variables.resize(lp.m + lp.n + 1);
    for (int i = 1; i <= lp.m; ++i)
        lp.variables[i] = {glp_get_row_type(problem, i), glp_get_row_stat(problem, i),
                           glp_get_row_lb(problem, i), glp_get_row_ub(problem, i), 0.0};
    lp.columns.resize(lp.n + 1);
    std::vector<int> rowsOf(lp.m + 1);
    std::vector<double> valuesOf(lp.m + 1);
    for (int j = 1; j <= lp.n; ++j) {
        lp.variables[lp.m + j] = {glp_get_col_type(problem, j), glp_get_col_stat(problem, j),
                                  glp_get_col_lb(problem, j), glp_get_col_ub(problem, j),
                                  glp_get_obj_coef(problem, j)};
        int count = glp_get_mat_col(problem, j, rowsOf.data(), valuesOf.data());
        for (int t = 1; t <= count; ++t)
            lp.columns[j].push_back({rowsOf[t] - 1, mpq_class(valuesOf[t])});
    }
    lp.position.assign(lp.m + lp.n + 1, -1);
    for (int k = 1; k <= lp.m + lp.n; ++k)
        if (lp.variables[k].status == GLP_BS) {
            lp.position[k] = (int)lp.basic.size();
            lp.basic.push_back(k);
        }
    return lp;
}

// B (or B') from the columns of [I, -A] of the basic variables.
SparseRows basisMatrix(const ExactLp &lp, bool transposed)
{
    SparseRows matrix(lp.m);
    for (int p = 0; p < lp.m; ++p) {
        int k = lp.basic[p];
        if (k <= lp.m) {
            transposed ? matrix.add(p, k - 1, 1) : matrix.add(k - 1, p, 1);
            continue;
        }
        for (const auto &entry : lp.columns[k - lp.m])
            transposed ? matrix.add(p, entry.first, -entry.second)
                       : matrix.add(entry.first, p, -entry.second);
    }
    return matrix;
}

// Column k of [I, -A] times y.
mpq_class columnTimes(const ExactLp &lp, int k, const std::vector<mpq_class> &y)
{
    if (k <= lp.m)
        return y[k - 1];
    mpq_class sum = 0;
    for (const auto &entry : lp.columns[k - lp.m])
        sum -= entry.second * y[entry.first];
    return sum;
}

// The basic variables' values, from B x_B = -N x_N.
bool basicValues(const ExactLp &lp, std::vector<mpq_class> &x)
{
    x.assign(lp.m, 0);
    for (int k = 1; k <= lp.m + lp.n; ++k) {
        if (lp.position[k] >= 0)
            continue;
        mpq_class value = nonbasicValue(lp.variables[k]);
        if (sgn(value) == 0)
            continue;
        if (k <= lp.m) {
            x[k - 1] -= value;
            continue;
        }
        for (const auto &entry : lp.columns[k - lp.m])
            x[entry.first] += entry.second * value;
    }
    return solveSparse(basisMatrix(lp, false), lp.m, x);
}

// Reduced costs of every variable (0 for the basic ones), signed for
// minimising.
bool reducedCosts(const ExactLp &lp, std::vector<mpq_class> &d)
{
    std::vector<mpq_class> y(lp.m);
    for (int p = 0; p < lp.m; ++p)
        y[p] = mpq_class(lp.variables[lp.basic[p]].cost);
    if (!solveSparse(basisMatrix(lp, true), lp.m, y))
        return false;
    d.assign(lp.m + lp.n + 1, 0);
    for (int k = 1; k <= lp.m + lp.n; ++k)
        if (lp.position[k] < 0)
            d[k] = lp.direction * (mpq_class(lp.variables[k].cost) - columnTimes(lp, k, y));
    return true;
}

// One pivot of the dual simplex method: basic position r, whose value x
// lies past a bound, leaves the basis at that bound. False when no
// variable can enter (the LP is infeasible for these data).
bool dualPivot(ExactLp &lp, int r, const mpq_class &x, const std::vector<mpq_class> &d)
{
    Variable &leaving = lp.variables[lp.basic[r]];
    bool belowLower = (leaving.type == GLP_LO || leaving.type == GLP_DB || leaving.type == GLP_FX) &&
                      x < leaving.lower;
    // Row r of B^-1, then of B^-1 [I, -A]: x_r = -alpha_k x_k + ...
    std::vector<mpq_class> rho(lp.m, 0);
    rho[r] = 1;
    if (!solveSparse(basisMatrix(lp, true), lp.m, rho))
        return false;
    int entering = -1;
    mpq_class best;
    for (int k = 1; k <= lp.m + lp.n; ++k) {
        const Variable &v = lp.variables[k];
        if (lp.position[k] >= 0 || v.status == GLP_NS)
            continue;
        mpq_class alpha = columnTimes(lp, k, rho);
        if (sgn(alpha) == 0)
            continue;
        // The move of x_k that takes x_r toward its bound must be allowed.
        bool increasesXr = sgn(alpha) < 0;  // for x_k growing
        bool canGrow = v.status == GLP_NL || v.status == GLP_NF;
        bool canFall = v.status == GLP_NU || v.status == GLP_NF;
        if (!((belowLower == increasesXr && canGrow) || (belowLower != increasesXr && canFall)))
            continue;
        mpq_class ratio = abs(d[k]) / abs(alpha);
        if (entering < 0 || ratio < best)
            entering = k, best = ratio;
    }
    if (entering < 0)
        return false;
    leaving.status = leaving.type == GLP_FX ? GLP_NS : belowLower ? GLP_NL : GLP_NU;
    lp.position[lp.basic[r]] = -1;
    lp.basic[r] = entering;
    lp.position[entering] = r;
    lp.variables[entering].status = GLP_BS;
    return true;
}

bool hasLower(const Variable &v)
{
    return v.type == GLP_LO || v.type == GLP_DB || v.type == GLP_FX;
}

bool hasUpper(const Variable &v)
{
    return v.type == GLP_UP || v.type == GLP_DB || v.type == GLP_FX;
}

// One pivot of the primal simplex method: nonbasic k, whose reduced cost
// d has the wrong sign, moves away from its bound until it or a basic
// variable meets a bound. False when nothing stops it (unbounded).
bool primalPivot(ExactLp &lp, int k, const std::vector<mpq_class> &x, const mpq_class &d)
{
    Variable &entering = lp.variables[k];
    int grows = entering.status == GLP_NL ? 1 : entering.status == GLP_NU ? -1 : -sgn(d);
    // B w = column k of [I, -A]; the basic values move by -w per unit of x_k.
    std::vector<mpq_class> w(lp.m, 0);
    if (k <= lp.m)
        w[k - 1] = 1;
    else
        for (const auto &entry : lp.columns[k - lp.m])
            w[entry.first] = -entry.second;
    if (!solveSparse(basisMatrix(lp, false), lp.m, w))
        return false;
    int leaving = -1;
    bool leavesAtLower = false, bounded = false;
    mpq_class step;
    if (hasLower(entering) && hasUpper(entering)) {
        step = mpq_class(entering.upper) - mpq_class(entering.lower);
        bounded = true;
    }
    for (int p = 0; p < lp.m; ++p) {
        int rate = -sgn(w[p]) * grows;
        const Variable &v = lp.variables[lp.basic[p]];
        if (rate == 0 || (rate < 0 && !hasLower(v)) || (rate > 0 && !hasUpper(v)))
            continue;
        mpq_class room = rate < 0 ? mpq_class(x[p] - mpq_class(v.lower)) : mpq_class(mpq_class(v.upper) - x[p]);
        room /= abs(w[p]);
        if (!bounded || room < step) {
            step = room, leaving = p, leavesAtLower = rate < 0, bounded = true;
        }
    }
    if (!bounded)
        return false;
    if (leaving < 0) {
        // x_k runs to its other bound first.
        entering.status = entering.status == GLP_NL ? GLP_NU : GLP_NL;
        return true;
    }
    Variable &out = lp.variables[lp.basic[leaving]];
    out.status = out.type == GLP_FX ? GLP_NS : leavesAtLower ? GLP_NL : GLP_NU;
    lp.position[lp.basic[leaving]] = -1;
    lp.basic[leaving] = k;
    lp.position[k] = leaving;
    entering.status = GLP_BS;
    return true;
}

// Simplex pivots allowed to mend glp_exact's basis for the model's own
// data: its basic variables can sit past a bound, or a reduced cost have
// the wrong sign, by a rounding of the data (iMM904: a basic value of
// -3.5e-19 where the bound is 0), which a pivot or two puts right.
const int kMendingPivots = 50;

} // namespace

bool exactBasisValue(glp_prob *problem, double *value, int roundToward)
{
    ExactLp lp = exactLpOf(problem);
    if ((int)lp.basic.size() != lp.m)
        return false;
    std::vector<mpq_class> x, d;
    for (int pivot = 0;; ++pivot) {
        if (!basicValues(lp, x) || !reducedCosts(lp, d))
            return false;
        int past = -1;
        for (int p = 0; p < lp.m && past < 0; ++p)
            if (!withinBounds(lp.variables[lp.basic[p]], x[p]))
                past = p;
        if (past >= 0) {
            if (pivot == kMendingPivots || !dualPivot(lp, past, x[past], d))
                return false;
            continue;
        }
        int wrong = -1;
        for (int k = 1; k <= lp.m + lp.n && wrong < 0; ++k)
            if (lp.position[k] < 0 && !dualFeasible(lp.variables[k], sgn(d[k])))
                wrong = k;
        if (wrong < 0)
            break;
        if (pivot == kMendingPivots || !primalPivot(lp, wrong, x, d[wrong]))
            return false;
    }

    mpq_class objective(glp_get_obj_coef(problem, 0));
    for (int j = 1; j <= lp.n; ++j) {
        int k = lp.m + j;
        if (lp.variables[k].cost == 0)
            continue;
        mpq_class xk = lp.position[k] >= 0 ? x[lp.position[k]] : nonbasicValue(lp.variables[k]);
        objective += mpq_class(lp.variables[k].cost) * xk;
    }
    // get_d rounds toward zero; one step more where that is the wrong way.
    double rounded = objective.get_d();
    if (roundToward < 0 && mpq_class(rounded) > objective)
        rounded = std::nextafter(rounded, -INFINITY);
    if (roundToward > 0 && mpq_class(rounded) < objective)
        rounded = std::nextafter(rounded, INFINITY);
    *value = rounded;
    return true;
}
