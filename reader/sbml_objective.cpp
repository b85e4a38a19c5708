// The objective: the active fbc objective with its coefficients and sense,
// or the COBRA style's OBJECTIVE_COEFFICIENT kinetic-law parameters (which
// are maximised). A file without an objective gives c = 0.
#include <cmath>

#include "sbml_parts.h"

#include <sbml/packages/fbc/extension/FbcModelPlugin.h>

// Fills model.objective, one coefficient per reaction column, and model.objectiveSense, where -1
// means maximise and 1 minimise. read_objective writes zeros and -1 first, then one of two readers
// replaces what the file states. model.columns must be set beforehand, and context.reaction_column
// filled for fbc files.
LIBSBML_CPP_NAMESPACE_USE

namespace {

double checked_coefficient(double value, const std::string &reaction)
{
    // Refuses infinities as well as NaN, whereas a flux bound may be infinite.
    if (!std::isfinite(value)) {
        throw SbmlReadError("reaction '" + reaction + "': its objective coefficient is " +
                            number_text(value) + "; it must be a finite number");
    }
    return value;
}

void read_fbc_objective(const SbmlContext &context, MetabolicModel &model)
{
    auto *fbc = dynamic_cast<const FbcModelPlugin *>(context.model->getPlugin("fbc"));
    // Tested before the active objective is looked up, so that a file with no objectives keeps the
    // zeros and is not refused for a missing active one.
    if (fbc->getNumObjectives() == 0) return;
    const Objective *objective = fbc->getActiveObjective();
    if (objective == nullptr) {
        throw SbmlReadError("the active objective '" + fbc->getActiveObjectiveId() +
                            "' is not among the model's objectives");
    }
    switch (objective->getObjectiveType()) {
    case OBJECTIVE_TYPE_MAXIMIZE: model.objectiveSense = -1; break;
    case OBJECTIVE_TYPE_MINIMIZE: model.objectiveSense = 1; break;
    default:
        throw SbmlReadError("the objective '" + objective->getId() + "' has the type '" +
                            const_cast<Objective *>(objective)->getType() + "'; expected maximize or minimize");
    }
    for (unsigned k = 0; k < objective->getNumFluxObjectives(); k++) {
        const FluxObjective *term = objective->getFluxObjective(k);
        auto found = context.reaction_column.find(term->getReaction());
        if (found == context.reaction_column.end()) {
            throw SbmlReadError("the objective '" + objective->getId() + "' names the reaction '" +
                                term->getReaction() + "', which the model does not define");
        }
        if (!term->isSetCoefficient()) {
            throw SbmlReadError("the objective '" + objective->getId() + "' gives reaction '" +
                                term->getReaction() + "' no coefficient");
        }
        // Terms add up: two for the same reaction, with coefficients 1 and 0.5, give 1.5.
        model.objective[found->second] += checked_coefficient(term->getCoefficient(), term->getReaction());
    }
}

void read_kinetic_law_objective(const Model *sbml, MetabolicModel &model)
{
    model.objectiveSense = -1;
    for (int j = 0; j < model.columns; j++) {
        const Reaction *reaction = sbml->getReaction(j);
        const Parameter *parameter = kinetic_law_parameter(*reaction, "OBJECTIVE_COEFFICIENT");
        // A parameter without a value leaves the coefficient at 0 here, while an fbc term without
        // one is refused.
        if (parameter == nullptr || !parameter->isSetValue()) continue;
        model.objective[j] = checked_coefficient(parameter->getValue(), reaction->getId());
    }
}

}  // namespace

void read_objective(const SbmlContext &context, MetabolicModel &model)
{
    model.objective.assign(model.columns, 0.0);
    // This sense stands when an fbc file lists no objectives.
    model.objectiveSense = -1;
    if (context.fbc_version > 0) {
        read_fbc_objective(context, model);
    } else {
        read_kinetic_law_objective(context.model, model);
    }
}
