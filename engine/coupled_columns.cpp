// The groups of coupled columns, by union-find over the two-entry equality
// rows; each column keeps the ratio of its flux to its parent's.
#include "coupled_columns.h"

#include <cmath>

namespace fvaengine {
namespace {

// Ratios within these magnitudes keep the rounding of a member's range,
// ratio x the representative's, far below the solvers' tolerance.
const double kSmallestRatio = 1e-6;
const double kLargestRatio = 1e6;

struct Forest {
    std::vector<int> parent;
    std::vector<double> toParent;      // v_j = toParent[j] v_parent[j]; 1 at roots
    std::vector<int> size;             // members, at roots
    std::vector<double> least, most;   // |ratio to the root| over members, at roots
};

// The root of j, with toParent[j] made the ratio to it along the way.
int findRoot(Forest &f, int j)
{
    int root = j;
    while (f.parent[root] != root)
        root = f.parent[root];
    // Compress from j upward: each node's ratio to the root is its ratio
    // to its parent times the parent's (already compressed) ratio.
    std::vector<int> path;
    for (int at = j; f.parent[at] != root && at != root; at = f.parent[at])
        path.push_back(at);
    for (size_t p = path.size(); p-- > 0;) {
        int at = path[p];
        f.toParent[at] *= f.toParent[f.parent[at]];
        f.parent[at] = root;
    }
    return root;
}

// Hang root `child` under root `top`, v_child = q v_top, unless a member's
// ratio would leave the allowed magnitudes.
void hang(Forest &f, int child, int top, double q)
{
    double least = std::fmin(f.least[top], f.least[child] * std::fabs(q));
    double most = std::fmax(f.most[top], f.most[child] * std::fabs(q));
    if (least < kSmallestRatio || most > kLargestRatio)
        return;
    f.parent[child] = top;
    f.toParent[child] = q;
    f.size[top] += f.size[child];
    f.least[top] = least;
    f.most[top] = most;
}

// v_a = k v_b: join the groups of a and b, the smaller under the larger.
void join(Forest &f, int a, int b, double k)
{
    int ra = findRoot(f, a), rb = findRoot(f, b);
    if (ra == rb)
        return;  // a cycle in one group: the row adds nothing used here
    // v_ra = v_a / pa = k pb / pa v_rb, with pa, pb the ratios of a and b
    // to their roots (a root's own ratio stays 1).
    double q = k * f.toParent[b] / f.toParent[a];
    if (f.size[ra] <= f.size[rb])
        hang(f, ra, rb, q);
    else
        hang(f, rb, ra, 1 / q);
}

// The two entries of each row that has exactly two nonzeros in distinct
// columns; other rows get column -1.
struct TwoEntries {
    std::vector<int> count, first, second;
    std::vector<double> firstValue, secondValue;
};

TwoEntries twoEntryRows(const LpModel &model)
{
    TwoEntries rows;
    rows.count.assign(model.rows, 0);
    rows.first.assign(model.rows, -1);
    rows.second.assign(model.rows, -1);
    rows.firstValue.assign(model.rows, 0.0);
    rows.secondValue.assign(model.rows, 0.0);
    for (int j = 0; j < model.columns; ++j) {
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
            int i = model.rowIndices[t];
            if (model.values[t] == 0)
                continue;
            int seen = rows.count[i]++;
            if (seen == 0) {
                rows.first[i] = j;
                rows.firstValue[i] = model.values[t];
            } else if (seen == 1) {
                rows.second[i] = j;
                rows.secondValue[i] = model.values[t];
            }
        }
    }
    for (int i = 0; i < model.rows; ++i)
        if (rows.count[i] != 2 || rows.first[i] == rows.second[i])
            rows.first[i] = rows.second[i] = -1;
    return rows;
}

}  // namespace

CoupledColumns uncoupledColumns(int columns)
{
    CoupledColumns coupled;
    coupled.representative.resize(columns);
    for (int j = 0; j < columns; ++j)
        coupled.representative[j] = j;
    coupled.ratio.assign(columns, 1.0);
    return coupled;
}

CoupledColumns findCoupledColumns(const LpModel &model)
{
    int n = model.columns;
    Forest f;
    f.parent.resize(n);
    for (int j = 0; j < n; ++j)
        f.parent[j] = j;
    f.toParent.assign(n, 1.0);
    f.size.assign(n, 1);
    f.least.assign(n, 1.0);
    f.most.assign(n, 1.0);

    // Only rows that hold as S_ia v_a + S_ib v_b = 0 on every feasible flux.
    TwoEntries rows = twoEntryRows(model);
    for (int i = 0; i < model.rows; ++i)
        if (rows.first[i] >= 0 && model.rowSenses[i] == 'E' && model.rhs[i] == 0)
            join(f, rows.first[i], rows.second[i], -rows.secondValue[i] / rows.firstValue[i]);

    CoupledColumns coupled;
    coupled.representative.resize(n);
    coupled.ratio.resize(n);
    for (int j = 0; j < n; ++j) {
        int root = findRoot(f, j);
        coupled.representative[j] = root;
        coupled.ratio[j] = f.toParent[j];
    }
    return coupled;
}

void groupEnds(const LpModel &model, const CoupledColumns &coupled, const std::vector<char> &zero,
               std::vector<GroupEnd> &lower, std::vector<GroupEnd> &upper)
{
    int n = model.columns;
    lower.assign(n, GroupEnd{-INFINITY, -1, 0.0});
    upper.assign(n, GroupEnd{INFINITY, -1, 0.0});
    // The representative first, so that on a tie its own bound, exact,
    // sets the end.
    for (int pass = 0; pass < 2; ++pass) {
        for (int j = 0; j < n; ++j) {
            int r = coupled.representative[j];
            if ((r == j) != (pass == 0))
                continue;
            double k = coupled.ratio[j];
            double below = k > 0 ? model.lower[j] : model.upper[j];
            double above = k > 0 ? model.upper[j] : model.lower[j];
            if (std::isfinite(below) && below / k > lower[r].value)
                lower[r] = GroupEnd{below / k, j, below};
            if (std::isfinite(above) && above / k < upper[r].value)
                upper[r] = GroupEnd{above / k, j, above};
        }
    }
    for (size_t j = 0; j < zero.size(); ++j) {
        int r = coupled.representative[j];
        if (zero[j])
            lower[r] = upper[r] = GroupEnd{0.0, r, 0.0};
    }
}

}  // namespace fvaengine
