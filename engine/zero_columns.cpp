// Zero columns by propagation over the equality rows with b = 0: each row
// counts its columns not yet known to be zero; at one, that one is zero.
#include "zero_columns.h"

namespace fvaengine {
namespace {

// S by rows: the columns of each row's nonzero entries.
struct RowColumns {
    std::vector<long long> starts;
    std::vector<int> columns;
};

RowColumns rowColumns(const LpModel &model)
{
    RowColumns rows;
    rows.starts.assign(model.rows + 1, 0);
    for (int j = 0; j < model.columns; ++j)
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t)
            if (model.values[t] != 0)
                rows.starts[model.rowIndices[t] + 1]++;
    for (int i = 0; i < model.rows; ++i)
        rows.starts[i + 1] += rows.starts[i];
    rows.columns.resize(rows.starts[model.rows]);
    std::vector<long long> next(rows.starts.begin(), rows.starts.end() - 1);
    for (int j = 0; j < model.columns; ++j)
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t)
            if (model.values[t] != 0)
                rows.columns[next[model.rowIndices[t]]++] = j;
    return rows;
}

// The members of each group, listed at its representative.
std::vector<std::vector<int>> groupMembers(const CoupledColumns &coupled)
{
    std::vector<std::vector<int>> members(coupled.representative.size());
    for (size_t j = 0; j < coupled.representative.size(); ++j)
        members[coupled.representative[j]].push_back((int)j);
    return members;
}

}  // namespace

std::vector<char> findZeroColumns(const LpModel &model, const CoupledColumns &coupled)
{
    RowColumns rows = rowColumns(model);
    std::vector<std::vector<int>> members = groupMembers(coupled);
    std::vector<char> zero(model.columns, 0), holds(model.rows, 0);
    std::vector<long long> open(model.rows, 0);
    std::vector<int> found;
    for (int i = 0; i < model.rows; ++i) {
        holds[i] = model.rowSenses[i] == 'E' && model.rhs[i] == 0;
        open[i] = rows.starts[i + 1] - rows.starts[i];
    }
    // A row down to one open column makes it zero, and with it its group.
    auto closeRow = [&](int i) {
        for (long long t = rows.starts[i]; t < rows.starts[i + 1]; ++t) {
            int j = rows.columns[t];
            if (zero[j])
                continue;
            for (int m : members[coupled.representative[j]]) {
                if (!zero[m]) {
                    zero[m] = 1;
                    found.push_back(m);
                }
            }
        }
    };
    for (int i = 0; i < model.rows; ++i)
        if (holds[i] && open[i] == 1)
            closeRow(i);
    // Each column found closes one entry of each of its rows.
    while (!found.empty()) {
        int j = found.back();
        found.pop_back();
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
            int i = model.rowIndices[t];
            if (model.values[t] == 0)
                continue;
            if (--open[i] == 1 && holds[i])
                closeRow(i);
        }
    }
    return zero;
}

}  // namespace fvaengine
