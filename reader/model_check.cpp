// model_problem: the consistency checks every reader runs before it hands a
// model on.
#include <cmath>

#include "model_check.h"

namespace {

std::string size_problem(const char *field, std::size_t got, std::size_t want)
{
    if (got == want) return "";
    return std::string("model.") + field + " has " + std::to_string(got) + " entries, expected " +
           std::to_string(want);
}

std::string matrix_problem(const MetabolicModel &model)
{
    if (model.columns < 0 || model.columnStarts.size() != (std::size_t)model.columns + 1 ||
        model.columnStarts[0] != 0 || model.columnStarts[model.columns] != (long long)model.rowIndices.size() ||
        model.values.size() != model.rowIndices.size()) {
        return "the column starts of S do not match its entries";
    }
    for (int j = 0; j < model.columns; j++) {
        if (model.columnStarts[j + 1] < model.columnStarts[j]) {
            return "the column starts of S decrease at column " + std::to_string(j + 1);
        }
        for (long long k = model.columnStarts[j]; k < model.columnStarts[j + 1]; k++) {
            if (model.rowIndices[k] < 0 || model.rowIndices[k] >= model.rows ||
                (k > model.columnStarts[j] && model.rowIndices[k] <= model.rowIndices[k - 1])) {
                return "S has a row index out of order or range in column " + std::to_string(j + 1);
            }
            if (!std::isfinite(model.values[k]) || model.values[k] == 0) {
                return "S has a zero, NaN or Inf entry in column " + std::to_string(j + 1);
            }
        }
    }
    return "";
}

std::string bound_problem(const MetabolicModel &model)
{
    for (int j = 0; j < model.columns; j++) {
        const std::string &id = model.rxns[j];
        if (std::isnan(model.lower[j]) || std::isnan(model.upper[j])) {
            return "reaction '" + id + "' has a NaN bound";
        }
        if (model.lower[j] == INFINITY || model.upper[j] == -INFINITY) {
            return "reaction '" + id + "' has a lower bound of Inf or an upper bound of -Inf";
        }
        if (!std::isfinite(model.objective[j])) {
            return "reaction '" + id + "' has an objective coefficient that is not finite";
        }
    }
    return "";
}

}  // namespace

std::string model_problem(const MetabolicModel &model)
{
    const std::size_t m = model.rows, n = model.columns;
    const std::pair<const char *, std::pair<std::size_t, std::size_t>> sizes[] = {
        {"b", {model.rhs.size(), m}},         {"csense", {model.rowSenses.size(), m}},
        {"mets", {model.mets.size(), m}},   {"c", {model.objective.size(), n}},
        {"lb", {model.lower.size(), n}},       {"ub", {model.upper.size(), n}},
        {"rxns", {model.rxns.size(), n}},
    };
    for (const auto &size : sizes) {
        std::string problem = size_problem(size.first, size.second.first, size.second.second);
        if (!problem.empty()) return problem;
    }
    const std::pair<const char *, const std::vector<std::string> *> optional[] = {
        {"rxnNames", &model.rxnNames}, {"subSystems", &model.subSystems},
        {"grRules", &model.grRules}};
    for (const auto &field : optional) {
        if (!field.second->empty()) {
            std::string problem = size_problem(field.first, field.second->size(), n);
            if (!problem.empty()) return problem;
        }
    }
    if (!model.metNames.empty()) {
        std::string problem = size_problem("metNames", model.metNames.size(), m);
        if (!problem.empty()) return problem;
    }
    std::string problem = matrix_problem(model);
    if (!problem.empty()) return problem;
    for (std::size_t i = 0; i < m; i++) {
        if (std::isnan(model.rhs[i])) return "model.b has a NaN in row " + std::to_string(i + 1);
        char sense = model.rowSenses[i];
        if (sense != 'E' && sense != 'L' && sense != 'G') {
            return "model.csense has '" + std::string(1, sense) + "' in row " +
                   std::to_string(i + 1) + "; expected E, L or G";
        }
    }
    if (model.objectiveSense != 1 && model.objectiveSense != -1) return "model.osense must be 1 or -1";
    return bound_problem(model);
}
