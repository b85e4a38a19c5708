#include "knockout_leaders.h"

#include "coupled_columns.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace fvaanalyses {
namespace {

// The hash depends on the order of the columns, so keys must be sorted before lookup.
struct ColumnsHash {
    size_t operator()(const std::vector<int> &columns) const
    {
        size_t hash = columns.size();
        for (int j : columns)
            hash = hash * 1000003u ^ std::hash<int>()(j);
        return hash;
    }
};

// Per column, the column that stands for it in a knock-out: its pathway's
// representative where every member allows 0, else itself.
std::vector<int> standIns(const fvaengine::LpModel &model)
{
    fvaengine::CoupledColumns coupled = fvaengine::findCoupledColumns(model);
    std::vector<char> allowsZero(model.columns, 1);
    for (int j = 0; j < model.columns; ++j)
        if (model.lower[j] > 0 || model.upper[j] < 0)
            allowsZero[coupled.representative[j]] = 0;
    std::vector<int> standIn(model.columns);
    for (int j = 0; j < model.columns; ++j)
        standIn[j] = allowsZero[coupled.representative[j]] ? coupled.representative[j] : j;
    return standIn;
}

}  // namespace

std::vector<int> knockoutLeaders(const fvaengine::LpModel &model, const std::vector<std::vector<int>> &knockouts)
{
    std::vector<int> standIn = standIns(model);
    std::unordered_map<std::vector<int>, int, ColumnsHash> first;
    std::vector<int> leader(knockouts.size());
    std::vector<int> key;
    for (size_t k = 0; k < knockouts.size(); ++k) {
        key.clear();
        for (int j : knockouts[k])
            key.push_back(standIn[j]);
        std::sort(key.begin(), key.end());
        key.erase(std::unique(key.begin(), key.end()), key.end());
        // emplace keeps an existing entry, so a repeated key returns the earlier index.
        leader[k] = first.emplace(key, (int)k).first->second;
    }
    return leader;
}

}  // namespace fvaanalyses
