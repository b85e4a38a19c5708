// Rows of S: one per species that is not a boundary species.
#include "sbml_parts.h"

LIBSBML_CPP_NAMESPACE_USE

void read_species(SbmlContext &context, MetabolicModel &model)
{
    const Model *sbml = context.model;
    for (unsigned i = 0; i < sbml->getNumSpecies(); i++) {
        const Species *species = sbml->getSpecies(i);
        const std::string &id = species->getId();
        if (id.empty()) {
            throw SbmlReadError("species number " + std::to_string(i + 1) + " has no id");
        }
        // Boundary species stand for the world outside the system: their
        // amounts are not balanced, so they get no row.
        long row = species->getBoundaryCondition() ? -1 : static_cast<long>(model.rows);
        if (!context.species_row.emplace(id, row).second) {
            throw SbmlReadError("the species id '" + id + "' is given twice");
        }
        if (row < 0) continue;
        model.mets.push_back(output_id(id, "M_", context.options));
        model.metNames.push_back(trimmed(species->getName()));
        model.rows++;
    }
    model.rhs.assign(model.rows, 0.0);
    model.rowSenses.assign(model.rows, 'E');
    require_unique_ids(model.mets, "metabolite");
}
