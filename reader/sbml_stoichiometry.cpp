// Columns of S: one per reaction, from its reactants and products.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "sbml_parts.h"

LIBSBML_CPP_NAMESPACE_USE

namespace {

using Entries = std::vector<std::pair<std::size_t, double>>;

// Returns the coefficient as the file gives it, without a side: add_references puts the sign on.
// Calling isfinite after the default also stops a NaN, which would pass the nonzero test in
// append_column and end up in S.
double stoichiometry_of(const Reaction &reaction, const SpeciesReference &reference)
{
    if (reference.isSetStoichiometryMath()) {
        throw SbmlReadError("reaction '" + reaction.getId() + "' gives the stoichiometry of '" +
                            reference.getSpecies() +
                            "' as a formula (stoichiometryMath); a flux-balance model needs "
                            "a number");
    }
    // Level 2 defaults to 1; Level 3 leaves an unset value to rules that a
    // flux-balance model does not have, and every tool reads it as 1.
    double value = reference.isSetStoichiometry() ? reference.getStoichiometry() : 1.0;
    if (!std::isfinite(value)) {
        throw SbmlReadError("reaction '" + reaction.getId() + "' gives the species '" +
                            reference.getSpecies() + "' the stoichiometry " +
                            number_text(value) + "; it must be a finite number");
    }
    return value;
}

// Adds to entries without clearing it, so that reactants (sign -1) and products (sign +1) of one
// reaction gather in the same list. Species are looked up by the id in the file, so read_species
// must have filled species_row before.
void add_references(const SbmlContext &context, const Reaction &reaction,
                    const ListOf &references, double sign, Entries &entries)
{
    for (unsigned k = 0; k < references.size(); k++) {
        auto *reference = static_cast<const SpeciesReference *>(references.get(k));
        auto found = context.species_row.find(reference->getSpecies());
        if (found == context.species_row.end()) {
            throw SbmlReadError("reaction '" + reaction.getId() + "' names the species '" +
                                reference->getSpecies() + "', which the model does not define");
        }
        // The coefficient is read before the boundary test, so a formula or a non-finite number is
        // refused for a boundary species too.
        double value = stoichiometry_of(reaction, *reference);
        if (found->second >= 0) {
            entries.emplace_back(static_cast<std::size_t>(found->second), sign * value);
        }
    }
}

// Appends one column: rows ascending, a species named twice summed, and
// entries that cancel left out, so that S holds no explicit zeros.
void append_column(Entries &entries, MetabolicModel &model)
{
    // Sorting puts equal rows side by side, which the summing below relies on. A species consumed
    // with 1 and produced with 3 gives -1 + 3 = 2; one with 2 on both sides gives 0 and no entry.
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t k = 0; k < entries.size();) {
        std::size_t row = entries[k].first;
        double sum = 0;
        // This inner loop is what moves k forward; the outer loop has no step of its own.
        for (; k < entries.size() && entries[k].first == row; k++) sum += entries[k].second;
        if (sum != 0) {
            model.rowIndices.push_back(row);
            model.values.push_back(sum);
        }
    }
    // Pushed for an empty column too: its start and end are then equal, and columnStarts keeps one
    // more entry than there are columns.
    model.columnStarts.push_back(model.rowIndices.size());
}

}  // namespace

// Column j is the reaction at place j in the file. The ids kept in reaction_column are the raw
// ones, which read_subsystems needs to resolve group members.
void read_stoichiometry(SbmlContext &context, MetabolicModel &model)
{
    const Model *sbml = context.model;
    model.columns = sbml->getNumReactions();
    model.columnStarts.reserve(model.columns + 1);
    model.columnStarts.push_back(0);
    Entries entries;
    for (int j = 0; j < model.columns; j++) {
        const Reaction *reaction = sbml->getReaction(j);
        const std::string &id = reaction->getId();
        if (id.empty()) {
            throw SbmlReadError("reaction number " + std::to_string(j + 1) + " has no id");
        }
        if (!context.reaction_column.emplace(id, j).second) {
            throw SbmlReadError("the reaction id '" + id + "' is given twice");
        }
        model.rxns.push_back(output_id(id, "R_", context.options));
        model.rxnNames.push_back(trimmed(reaction->getName()));
        entries.clear();
        add_references(context, *reaction, *reaction->getListOfReactants(), -1.0, entries);
        add_references(context, *reaction, *reaction->getListOfProducts(), 1.0, entries);
        append_column(entries, model);
    }
    // Ids that differ in the file can meet once prefixes are stripped, as "R_PGI" and "PGI" do;
    // the check on raw ids above does not see that.
    require_unique_ids(model.rxns, "reaction");
}
