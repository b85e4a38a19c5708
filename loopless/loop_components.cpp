// Parts from the reduced row echelon form of S over the loop reactions:
// each non-pivot column and the pivot columns it depends on form one
// fundamental cycle, and the parts are the classes those cycles join.
#include "loop_components.h"

#include <cmath>
#include <numeric>

namespace loopless {

namespace {

const double PIVOT = 1e-9;

int findRoot(std::vector<int> &parent, int x)
{
    while (parent[x] != x)
        x = parent[x] = parent[parent[x]];
    return x;
}

void join(std::vector<int> &parent, int a, int b)
{
    parent[findRoot(parent, a)] = findRoot(parent, b);
}

}  // namespace

std::vector<int> loopComponents(const LpModel &model, const LoopNetwork &net)
{
    LpModel sub = closedSubnetwork(model, net.loopReactions);
    int m = sub.rows, p = sub.columns;
    // Dense copy, row-major, scaled nowhere: stoichiometric entries are small.
    std::vector<double> a((size_t)m * p, 0.0);
    for (int j = 0; j < p; j++)
        for (long long t = sub.columnStarts[j]; t < sub.columnStarts[j + 1]; t++)
            a[(size_t)sub.rowIndices[t] * p + j] = sub.values[t];
    std::vector<int> parent(p);
    std::iota(parent.begin(), parent.end(), 0);
    std::vector<int> pivotColumnOfRow;
    int row = 0;
    for (int j = 0; j < p && row < m; j++) {
        int best = -1;
        double largest = PIVOT;
        for (int i = row; i < m; i++)
            if (std::fabs(a[(size_t)i * p + j]) > largest) {
                largest = std::fabs(a[(size_t)i * p + j]);
                best = i;
            }
        if (best < 0)
            continue;
        if (best != row)
            for (int c = 0; c < p; c++)
                std::swap(a[(size_t)best * p + c], a[(size_t)row * p + c]);
        double *pivot = &a[(size_t)row * p];
        double scale = 1 / pivot[j];
        for (int c = j; c < p; c++)
            pivot[c] *= scale;
        for (int i = 0; i < m; i++) {
            double *r = &a[(size_t)i * p];
            if (i == row || std::fabs(r[j]) <= PIVOT)
                continue;
            double factor = r[j];
            for (int c = j; c < p; c++)
                r[c] -= factor * pivot[c];
            r[j] = 0;
        }
        pivotColumnOfRow.push_back(j);
        row++;
    }
    // A non-pivot column depends on the pivot columns of the rows where it
    // has an entry: one fundamental cycle.
    std::vector<char> isPivot(p, 0);
    for (int j : pivotColumnOfRow)
        isPivot[j] = 1;
    for (int i = 0; i < (int)pivotColumnOfRow.size(); i++)
        for (int c = 0; c < p; c++)
            if (!isPivot[c] && std::fabs(a[(size_t)i * p + c]) > PIVOT)
                join(parent, c, pivotColumnOfRow[i]);
    std::vector<int> component(p), number(p, -1);
    int parts = 0;
    for (int t = 0; t < p; t++) {
        int root = findRoot(parent, t);
        if (number[root] < 0)
            number[root] = parts++;
        component[t] = number[root];
    }
    return component;
}

}  // namespace loopless
