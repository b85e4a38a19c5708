// model_problem: the checks every reader runs before it hands a model on:
// the one model check, with S as the readers build it, then the sizes of
// the ids and annotations.
#include "model_check.h"

#include "lp_model_check.h"

namespace {

std::string size_problem(const char *field, std::size_t got, std::size_t want)
{
    if (got == want) return "";
    return std::string(field) + " has " + std::to_string(got) + " entries; the model needs " +
           std::to_string(want);
}

}  // namespace

std::string model_problem(const MetabolicModel &model)
{
    fvaengine::LpProblem found = fvaengine::lpModelProblem(model, fvaengine::LP_SORTED_COLUMNS);
    if (!found.text.empty()) {
        // The reaction's id, where there is one, says more than its column.
        if (found.column >= 0 && (std::size_t)found.column < model.rxns.size())
            return "reaction '" + model.rxns[found.column] + "': " + found.text;
        return found.text;
    }
    const std::size_t m = model.rows, n = model.columns;
    std::string problem = size_problem("mets", model.mets.size(), m);
    if (problem.empty()) problem = size_problem("rxns", model.rxns.size(), n);
    const std::pair<const char *, const std::vector<std::string> *> optional[] = {
        {"rxnNames", &model.rxnNames}, {"subSystems", &model.subSystems}, {"grRules", &model.grRules}};
    for (const auto &field : optional) {
        if (problem.empty() && !field.second->empty())
            problem = size_problem(field.first, field.second->size(), n);
    }
    if (problem.empty() && !model.metNames.empty())
        problem = size_problem("metNames", model.metNames.size(), m);
    return problem;
}
