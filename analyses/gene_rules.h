// Gene rules (gene-protein-reaction associations): which reactions a set of
// knocked-out genes disables. Each reaction's rule is parsed once into a
// small expression tree and evaluated per knock-out set.
#ifndef FVA_ANALYSES_GENE_RULES_H
#define FVA_ANALYSES_GENE_RULES_H

#include <string>
#include <vector>

namespace fvaanalyses {

// One node of a compiled rule: a gene (0-based), or the and / or of the
// nodes children[first .. first + count).
struct RuleNode {
    enum Kind { GENE, AND, OR } kind = GENE;
    int gene = -1;
    int first = 0, count = 0;
};

// Each reaction's gene rule parsed once: "(b0001 and b0002) or b0003"
// (grRules, SBML fbc), also "&&"/"||"/"&"/"|" and the rules form
// "x(3) & (x(5) | x(7))" (1-based gene numbers). An empty rule: the
// reaction needs no gene (never disabled by a gene knock-out).
struct GeneRules {
    int genes = 0;
    std::vector<RuleNode> nodes;        // every reaction's nodes
    std::vector<int> children;          // node numbers, the operands' lists
    std::vector<int> root;              // per reaction: its root node, or -1
    // Per gene: the reactions whose rules name it (ascending, each once).
    std::vector<std::vector<int>> reactionsOfGene;
};

// Throws std::invalid_argument naming the reaction (1-based position and id)
// and what is wrong ("reaction 12 (PGK): rule \"b0001 and\" ends after
// \"and\"", "names gene b9999 that is not in genes", "x(40) beyond the 37
// genes").
GeneRules parseGeneRules(const std::vector<std::string> &rules,
                         const std::vector<std::string> &genes,
                         const std::vector<std::string> &reactionIds);

// 0-based columns whose rule is false once these 0-based genes are knocked
// out (ascending).
std::vector<int> reactionsDisabledBy(const GeneRules &rules, const std::vector<int> &knockedGenes);

}  // namespace fvaanalyses

#endif
