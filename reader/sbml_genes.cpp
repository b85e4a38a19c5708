// Genes and gene-reaction rules: fbc version 2 gene products and their
// associations, or the COBRA style's GENE_ASSOCIATION line in the notes.
#include <unordered_set>

#include "sbml_parts.h"

#include <sbml/packages/fbc/common/FbcExtensionTypes.h>

// Fills model.genes and gives each reaction column a rule in model.grRules. Declared gene products
// come first, in file order; then each reaction's rule is built from its association tree or taken
// from its notes, and scanned for names not yet listed. One set of seen names serves both steps,
// so a gene is listed once. model.columns must be set beforehand.
LIBSBML_CPP_NAMESPACE_USE

namespace {

const char *const rule_keys[] = {"GENE_ASSOCIATION", "GENE ASSOCIATION", "GPR", nullptr};

// Declared ahead because joined_rule and rule_text call each other to walk nested associations.
std::string rule_text(const FbcAssociation *association, const SbmlReadOptions &options);

unsigned part_count(const FbcAssociation *association)
{
    if (association->isFbcAnd()) return static_cast<const FbcAnd *>(association)->getNumAssociations();
    if (association->isFbcOr()) return static_cast<const FbcOr *>(association)->getNumAssociations();
    // A single gene counts as one part, which spares it the parentheses.
    return 1;
}

// "a and b" or "a or b", with a compound part of the other kind in
// parentheses.
template <class Group>
std::string joined_rule(const Group *group, const char *word, const SbmlReadOptions &options)
{
    std::string text;
    for (unsigned k = 0; k < group->getNumAssociations(); k++) {
        const FbcAssociation *part = group->getAssociation(k);
        std::string piece = rule_text(part, options);
        // With the ids a, b and c, an "or" over the group (a, b) joined by "and" and the gene c
        // gives "(a and b) or c". A group with just one part gets no parentheses.
        if (part_count(part) > 1) piece = "(" + piece + ")";
        if (!text.empty()) text += word;
        text += piece;
    }
    return text;
}

std::string rule_text(const FbcAssociation *association, const SbmlReadOptions &options)
{
    if (association == nullptr) return "";
    if (association->isGeneProductRef()) {
        auto *ref = static_cast<const GeneProductRef *>(association);
        return output_id(ref->getGeneProduct(), "G_", options);
    }
    if (association->isFbcAnd()) {
        return joined_rule(static_cast<const FbcAnd *>(association), " and ", options);
    }
    if (association->isFbcOr()) {
        return joined_rule(static_cast<const FbcOr *>(association), " or ", options);
    }
    return "";
}

// The genes a textual rule names, in order of first mention.
void collect_rule_genes(const std::string &rule, std::unordered_set<std::string> &seen,
                        std::vector<std::string> &genes)
{
    std::string token;
    auto flush = [&]() {
        // Neighbouring separators leave an empty token, which is dropped. The insert comes last so
        // that only gene names enter the set: "(b1 and b2) or b1" adds b1, then b2.
        if (!token.empty() && token != "and" && token != "or" && token != "AND" &&
            token != "OR" && seen.insert(token).second) {
            genes.push_back(token);
        }
        token.clear();
    };
    for (char ch : rule) {
        if (ch == '(' || ch == ')' || ch == ' ' || ch == '\t') flush();
        else token += ch;
    }
    // The last name may have no separator after it.
    flush();
}

}  // namespace

void read_genes(const SbmlContext &context, MetabolicModel &model)
{
    const Model *sbml = context.model;
    auto *fbc = dynamic_cast<const FbcModelPlugin *>(sbml->getPlugin("fbc"));
    std::unordered_set<std::string> seen;
    if (fbc != nullptr && context.fbc_version >= 2) {
        for (unsigned k = 0; k < fbc->getNumGeneProducts(); k++) {
            std::string gene = output_id(fbc->getGeneProduct(k)->getId(), "G_", context.options);
            // Ids are compared in their output form, the same form that rule_text writes, so the
            // scan below recognises declared genes.
            if (seen.insert(gene).second) model.genes.push_back(gene);
        }
    }
    model.grRules.assign(model.columns, "");
    for (int j = 0; j < model.columns; j++) {
        const Reaction *reaction = sbml->getReaction(j);
        auto *plugin = dynamic_cast<const FbcReactionPlugin *>(reaction->getPlugin("fbc"));
        if (plugin != nullptr && context.fbc_version >= 2 && plugin->isSetGeneProductAssociation()) {
            model.grRules[j] =
                rule_text(plugin->getGeneProductAssociation()->getAssociation(), context.options);
        } else if (reaction->isSetNotes()) {
            model.grRules[j] = note_value(*reaction, rule_keys);
        }
        // For rules from notes this scan is what finds the genes.
        collect_rule_genes(model.grRules[j], seen, model.genes);
    }
}
