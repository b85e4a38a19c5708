// model_problem: the consistency checks every reader runs before it hands a
// model on.
#include <cmath>

#include "model_check.h"

namespace {

// Compares one length with the expected one and returns "" when they agree, the sign for no
// problem that all the checks here share.
std::string size_problem(const char *field, std::size_t got, std::size_t want)
{
    if (got == want) return "";
    return std::string("model.") + field + " has " + std::to_string(got) + " entries, expected " +
           std::to_string(want);
}

std::string matrix_problem(const MetabolicModel &model)
{
    // The length test comes first, since the || stops there and the reads of col_start[0] and
    // col_start[n] need n + 1 entries. A model without reactions must still have the single start
    // 0.
    if (model.col_start.size() != model.n + 1 || model.col_start[0] != 0 ||
        model.col_start[model.n] != model.row_index.size() ||
        model.value.size() != model.row_index.size()) {
        return "the column starts of S do not match its entries";
    }
    for (std::size_t j = 0; j < model.n; j++) {
        // Equal neighbouring starts are allowed and mean an empty column.
        if (model.col_start[j + 1] < model.col_start[j]) {
            return "the column starts of S decrease at column " + std::to_string(j + 1);
        }
        for (std::size_t k = model.col_start[j]; k < model.col_start[j + 1]; k++) {
            // Using <= refuses duplicates as well as disorder: rows 0, 2, 2 fail at the second 2.
            // The first entry of a column is not compared, because the entry before it belongs to
            // another column.
            if (model.row_index[k] >= model.m ||
                (k > model.col_start[j] && model.row_index[k] <= model.row_index[k - 1])) {
                return "S has a row index out of order or range in column " + std::to_string(j + 1);
            }
            if (!std::isfinite(model.value[k]) || model.value[k] == 0) {
                return "S has a zero, NaN or Inf entry in column " + std::to_string(j + 1);
            }
        }
    }
    return "";
}

std::string bound_problem(const MetabolicModel &model)
{
    for (std::size_t j = 0; j < model.n; j++) {
        const std::string &id = model.rxns[j];
        // NaN is tested first because the comparisons below are false for NaN and would let it
        // through.
        if (std::isnan(model.lb[j]) || std::isnan(model.ub[j])) {
            return "reaction '" + id + "' has a NaN bound";
        }
        // Infinity is refused only on the side where no finite flux could satisfy the bound; a
        // lower bound of -Inf and an upper bound of Inf mean unbounded.
        if (model.lb[j] == INFINITY || model.ub[j] == -INFINITY) {
            return "reaction '" + id + "' has a lower bound of Inf or an upper bound of -Inf";
        }
        if (!std::isfinite(model.c[j])) {
            return "reaction '" + id + "' has an objective coefficient that is not finite";
        }
    }
    return "";
}

}  // namespace

std::string model_problem(const MetabolicModel &model)
{
    const std::size_t m = model.m, n = model.n;
    // These sizes are checked before anything else because the later checks index b, csense, rxns,
    // lb, ub and c by m or n without testing their lengths.
    const std::pair<const char *, std::pair<std::size_t, std::size_t>> sizes[] = {
        {"b", {model.b.size(), m}},         {"csense", {model.csense.size(), m}},
        {"mets", {model.mets.size(), m}},   {"c", {model.c.size(), n}},
        {"lb", {model.lb.size(), n}},       {"ub", {model.ub.size(), n}},
        {"rxns", {model.rxns.size(), n}},
    };
    for (const auto &size : sizes) {
        std::string problem = size_problem(size.first, size.second.first, size.second.second);
        if (!problem.empty()) return problem;
    }
    // An empty annotation vector counts as absent and passes; one that has entries must have one
    // for each reaction. genes is not checked, as its length depends on neither m nor n.
    const std::pair<const char *, const std::vector<std::string> *> optional[] = {
        {"rxnNames", &model.rxnNames}, {"subSystems", &model.subSystems},
        {"grRules", &model.grRules}};
    for (const auto &field : optional) {
        if (!field.second->empty()) {
            std::string problem = size_problem(field.first, field.second->size(), n);
            if (!problem.empty()) return problem;
        }
    }
    // Handled apart from the fields above because its expected length is m, not n.
    if (!model.metNames.empty()) {
        std::string problem = size_problem("metNames", model.metNames.size(), m);
        if (!problem.empty()) return problem;
    }
    std::string problem = matrix_problem(model);
    if (!problem.empty()) return problem;
    for (std::size_t i = 0; i < m; i++) {
        // Only NaN is refused, so an infinite right-hand side passes. Messages number rows from 1,
        // so i = 0 is reported as row 1.
        if (std::isnan(model.b[i])) return "model.b has a NaN in row " + std::to_string(i + 1);
        char sense = model.csense[i];
        if (sense != 'E' && sense != 'L' && sense != 'G') {
            return "model.csense has '" + std::string(1, sense) + "' in row " +
                   std::to_string(i + 1) + "; expected E, L or G";
        }
    }
    // A NaN fails here too, since it is unequal to both values.
    if (model.osense != 1 && model.osense != -1) return "model.osense must be 1 or -1";
    return bound_problem(model);
}
