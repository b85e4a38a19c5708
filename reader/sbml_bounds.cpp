// Flux bounds, in the three ways files give them: fbc version 2 names a
// parameter for each bound, fbc version 1 lists fluxBound elements, and the
// COBRA style puts LOWER_BOUND and UPPER_BOUND in the kinetic law.
#include <cmath>
#include <limits>

#include "sbml_parts.h"

#include <sbml/packages/fbc/extension/FbcModelPlugin.h>
#include <sbml/packages/fbc/extension/FbcReactionPlugin.h>

// Fills model.lower and model.upper, one entry per reaction column. read_bounds first writes a
// default for every column, then lets one reader, picked by the fbc version, overwrite the entries
// that the file states, so a side left out keeps its default. Stated values pass through
// checked_bound, and what cannot be used is thrown as SbmlReadError. model.columns must be set
// beforehand, and context.reaction_column filled for fbc version 1.
LIBSBML_CPP_NAMESPACE_USE

namespace {

const double infinity = std::numeric_limits<double>::infinity();

// A bound the file leaves out: an irreversible reaction runs forward only,
// otherwise the flux is free.
void set_default_bounds(const Model *sbml, MetabolicModel &model)
{
    model.lower.resize(model.columns);
    model.upper.assign(model.columns, infinity);
    for (int j = 0; j < model.columns; j++) {
        // The reversible flag decides only this default. An irreversible reaction whose file
        // states a lower bound of -10 starts at 0 and ends at -10.
        model.lower[j] = sbml->getReaction(j)->getReversible() ? -infinity : 0.0;
    }
}

double checked_bound(double value, const std::string &reaction, const char *side,
                     const std::string &source)
{
    // NaN compares false with every number, so a later test such as lower > upper would not catch
    // it. Infinite values pass, since they mean an open side.
    if (std::isnan(value)) {
        throw SbmlReadError("reaction '" + reaction + "': its " + side + " bound (" + source +
                            ") is NaN");
    }
    return value;
}

double parameter_bound(const Model *sbml, const std::string &reaction, const char *side,
                       const std::string &parameter_id)
{
    const Parameter *parameter = sbml->getParameter(parameter_id);
    if (parameter == nullptr) {
        throw SbmlReadError("reaction '" + reaction + "': its " + side +
                            " flux bound names the parameter '" + parameter_id +
                            "', which the model does not define");
    }
    // Tested before getValue, so that a missing value is reported as missing and not taken for a
    // number.
    if (!parameter->isSetValue()) {
        throw SbmlReadError("reaction '" + reaction + "': its " + side +
                            " flux bound, the parameter '" + parameter_id + "', has no value");
    }
    return checked_bound(parameter->getValue(), reaction, side, "parameter '" + parameter_id + "'");
}

void read_fbc2_bounds(const Model *sbml, MetabolicModel &model)
{
    for (int j = 0; j < model.columns; j++) {
        const Reaction *reaction = sbml->getReaction(j);
        auto *fbc = dynamic_cast<const FbcReactionPlugin *>(reaction->getPlugin("fbc"));
        // A reaction without fbc data keeps both defaults; below, each side is also replaced on
        // its own.
        if (fbc == nullptr) continue;
        if (fbc->isSetLowerFluxBound()) {
            model.lower[j] = parameter_bound(sbml, reaction->getId(), "lower", fbc->getLowerFluxBound());
        }
        if (fbc->isSetUpperFluxBound()) {
            model.upper[j] = parameter_bound(sbml, reaction->getId(), "upper", fbc->getUpperFluxBound());
        }
    }
}

void read_fbc1_bounds(const SbmlContext &context, MetabolicModel &model)
{
    // The plugin is used without a null test, so this function relies on the model carrying fbc
    // data; read_bounds calls it for version 1 only.
    auto *fbc = dynamic_cast<const FbcModelPlugin *>(context.model->getPlugin("fbc"));
    for (unsigned k = 0; k < fbc->getNumFluxBounds(); k++) {
        const FluxBound *bound = fbc->getFluxBound(k);
        const std::string &reaction = bound->getReaction();
        // Version 1 keeps its bounds in one list on the model, so each must be matched to its
        // column by reaction id.
        auto found = context.reaction_column.find(reaction);
        if (found == context.reaction_column.end()) {
            throw SbmlReadError("flux bound number " + std::to_string(k + 1) +
                                " names the reaction '" + reaction +
                                "', which the model does not define");
        }
        if (!bound->isSetValue()) {
            throw SbmlReadError("reaction '" + reaction + "': a flux bound has no value");
        }
        std::size_t j = found->second;
        // Strict operations are stored like the inclusive ones. Entries apply in file order and
        // the last one for a side wins: lessEqual 10 followed by equal 0 leaves both bounds at 0.
        switch (bound->getFluxBoundOperation()) {
        case FLUXBOUND_OPERATION_LESS_EQUAL:
        case FLUXBOUND_OPERATION_LESS:
            model.upper[j] = checked_bound(bound->getValue(), reaction, "upper", "fluxBound");
            break;
        case FLUXBOUND_OPERATION_GREATER_EQUAL:
        case FLUXBOUND_OPERATION_GREATER:
            model.lower[j] = checked_bound(bound->getValue(), reaction, "lower", "fluxBound");
            break;
        case FLUXBOUND_OPERATION_EQUAL:
            model.lower[j] = model.upper[j] = checked_bound(bound->getValue(), reaction, "fixed",
                                                      "fluxBound");
            break;
        default:
            throw SbmlReadError("reaction '" + reaction + "': a flux bound has the operation '" +
                                const_cast<FluxBound *>(bound)->getOperation() +
                                "'; expected lessEqual, greaterEqual or equal");
        }
    }
}

// Returns whether any reaction carries COBRA-style kinetic-law data.
bool read_kinetic_law_bounds(const Model *sbml, MetabolicModel &model)
{
    bool any = false;
    for (int j = 0; j < model.columns; j++) {
        const Reaction *reaction = sbml->getReaction(j);
        // An objective coefficient alone counts as flux-balance data, so such a file is accepted
        // with its default bounds.
        if (kinetic_law_parameter(*reaction, "OBJECTIVE_COEFFICIENT") != nullptr) any = true;
        const char *side[2] = {"lower", "upper"};
        const char *name[2] = {"LOWER_BOUND", "UPPER_BOUND"};
        // These point into the model's vectors, which set_default_bounds has already sized, so the
        // loop can treat both sides alike; the vectors must not be resized while it runs.
        double *bound[2] = {&model.lower[j], &model.upper[j]};
        for (int s = 0; s < 2; s++) {
            const Parameter *parameter = kinetic_law_parameter(*reaction, name[s]);
            if (parameter == nullptr) continue;
            any = true;
            if (!parameter->isSetValue()) {
                throw SbmlReadError("reaction '" + reaction->getId() + "': its kinetic-law " +
                                    "parameter " + name[s] + " has no value");
            }
            *bound[s] = checked_bound(parameter->getValue(), reaction->getId(), side[s],
                                      std::string("kinetic-law parameter ") + name[s]);
        }
    }
    return any;
}

}  // namespace

void read_bounds(const SbmlContext &context, MetabolicModel &model)
{
    set_default_bounds(context.model, model);
    if (context.fbc_version >= 2) {
        read_fbc2_bounds(context.model, model);
    } else if (context.fbc_version == 1) {
        // The last branch reads the bounds as part of its condition. Without the refusal, a file
        // with no flux data at all would pass as a model made of defaults. Files that use fbc are
        // not held to this.
        read_fbc1_bounds(context, model);
    } else if (!read_kinetic_law_bounds(context.model, model)) {
        throw SbmlReadError("the file has no flux-balance data: it uses no fbc package and no "
                            "reaction has the kinetic-law parameters LOWER_BOUND, UPPER_BOUND "
                            "or OBJECTIVE_COEFFICIENT");
    }
}
