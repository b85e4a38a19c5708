// Subsystems: the groups package's groups of reactions (as cobrapy writes
// them), or the COBRA style's SUBSYSTEM line in the reaction notes.

#include "sbml_parts.h"

#include <sbml/packages/groups/common/GroupsExtensionTypes.h>

LIBSBML_CPP_NAMESPACE_USE

namespace {

const char *const subsystem_keys[] = {"SUBSYSTEM", nullptr};

// A reaction in the groups "Glycolysis" and "Transport" ends up with "Glycolysis; Transport", in
// the order of the groups. An empty name adds no separator.
void add_subsystem(std::string &list, const std::string &name)
{
    if (name.empty()) return;
    if (!list.empty()) list += "; ";
    list += name;
}

void read_group_subsystems(const SbmlContext &context, MetabolicModel &model)
{
    auto *groups = dynamic_cast<const GroupsModelPlugin *>(context.model->getPlugin("groups"));
    if (groups == nullptr) return;
    for (unsigned g = 0; g < groups->getNumGroups(); g++) {
        const Group *group = groups->getGroup(g);
        const std::string &name = group->isSetName() ? group->getName() : group->getId();
        for (unsigned k = 0; k < group->getNumMembers(); k++) {
            // Members refer to raw SBML ids, hence the lookup by raw id and not by model.rxns. A
            // member that is not a reaction, such as a species, is not found and is passed over.
            auto found = context.reaction_column.find(group->getMember(k)->getIdRef());
            if (found != context.reaction_column.end()) {
                add_subsystem(model.subSystems[found->second], name);
            }
        }
    }
}

}  // namespace

// Groups come first and the notes fill just the reactions left empty, so the two sources are not
// mixed for one reaction. Runs after read_stoichiometry, which sets columns and reaction_column.
void read_subsystems(const SbmlContext &context, MetabolicModel &model)
{
    model.subSystems.assign(model.columns, "");
    read_group_subsystems(context, model);
    for (int j = 0; j < model.columns; j++) {
        const Reaction *reaction = context.model->getReaction(j);
        if (model.subSystems[j].empty() && reaction->isSetNotes()) {
            model.subSystems[j] = note_value(*reaction, subsystem_keys);
        }
    }
}
