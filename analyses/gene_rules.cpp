// Gene rules: a recursive-descent parser over the rule text (or binds
// looser than and; parentheses group), into one flat tree per reaction,
// and its evaluation for a set of knocked-out genes.
#include "gene_rules.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace fvaanalyses {
namespace {

// Deeper nesting than any model writes; the limit keeps a hostile rule from
// exhausting the stack of the parser or of the evaluation.
const int kMaxNesting = 200;

// A default Token is the END token, so advance() only has to reset token_ to report the end of the
// text.
struct Token {
    enum Kind { END, AND, OR, OPEN, CLOSE, GENE } kind = END;
    std::string text;   // as written, for messages
    int gene = -1;      // GENE: 0-based gene number
};

class RuleParser {
public:
    // The parser keeps references to the rule, the gene map, where and out, so all four must
    // outlive it; parseGeneRules makes one parser per rule and drops it within the same loop pass.
    RuleParser(const std::string &rule, const std::unordered_map<std::string, int> &geneOf, int genes,
               const std::string &where, GeneRules &out)
        : rule_(rule), geneOf_(geneOf), genes_(genes), where_(where), out_(out)
    {
    }

    // The root node of the whole rule, or -1 for an empty one.
    int parse()
    {
        // The parser looks one token ahead: each parse method starts with token_ on its first
        // token and leaves it on the first token it did not use.
        advance();
        if (token_.kind == Token::END)
            return -1;
        int root = parseOr(0);
        // parseOr stops without complaint at a token it cannot take, such as the b2 of "b1 b2" or
        // the ")" of "b1)". Without this test the rest of the rule would be dropped silently.
        if (token_.kind != Token::END)
            fail("has \"" + token_.text + "\" where \"and\", \"or\" or the end was expected");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string &what) const
    {
        throw std::invalid_argument("parseGeneRules: " + where_ + ": rule \"" + rule_ + "\" " + what);
    }

    // Every other character belongs to the name, so "b1-a.2" is one gene. The cast is needed
    // because isspace is undefined for negative char values.
    static bool endsName(char c)
    {
        return std::isspace((unsigned char)c) || c == '(' || c == ')' || c == '&' || c == '|';
    }

    // word must be given in lower case; text may be in any case, so "AND" and "Or" are operators
    // too, and a gene of such a name cannot be written in a rule.
    static bool isWord(const std::string &text, const char *word)
    {
        if (text.size() != std::char_traits<char>::length(word))
            return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::tolower((unsigned char)text[i]) != word[i])
                return false;
        return true;
    }

    // "x(12)" at pos: the 1-based gene number of the rules form.
    bool geneNumberAt(size_t pos, size_t &after, int &gene) const
    {
        if (rule_.compare(pos, 2, "x(") != 0)
            return false;
        size_t digits = pos + 2, end = digits;
        while (end < rule_.size() && std::isdigit((unsigned char)rule_[end]))
            ++end;
        // "x()" and "x(3" are not this form. On false, after and gene stay untouched and advance()
        // reads the "x" as a plain name.
        if (end == digits || end >= rule_.size() || rule_[end] != ')')
            return false;
        std::string number = rule_.substr(digits, end - digits);
        // The length is tested first, so stol sees at most nine digits and cannot overflow, and
        // the number fits an int. Leading zeros count as digits: ten of them are refused whatever
        // the value.
        if (number.size() > 9 || std::stol(number) > genes_)
            fail("has x(" + number + ") beyond the " + std::to_string(genes_) + " genes");
        if (std::stol(number) == 0)
            fail("has x(0), but gene numbers start at 1");
        gene = (int)std::stol(number) - 1;
        after = end + 1;
        return true;
    }

    void advance()
    {
        while (pos_ < rule_.size() && std::isspace((unsigned char)rule_[pos_]))
            ++pos_;
        // Clearing the old token first matters at the end of the text, where the early return
        // leaves kind END, no text and gene -1.
        token_ = Token();
        if (pos_ >= rule_.size())
            return;
        char c = rule_[pos_];
        if (c == '(' || c == ')') {
            token_.kind = c == '(' ? Token::OPEN : Token::CLOSE;
            token_.text = std::string(1, c);
            ++pos_;
            return;
        }
        if (c == '&' || c == '|') {
            // A doubled sign is taken whole, so "&&" and "&" give the same token, while "&|" gives
            // an AND followed by an OR.
            size_t length = pos_ + 1 < rule_.size() && rule_[pos_ + 1] == c ? 2 : 1;
            token_.kind = c == '&' ? Token::AND : Token::OR;
            token_.text = rule_.substr(pos_, length);
            pos_ += length;
            return;
        }
        size_t after = 0;
        // This must come before the name scan, which would stop at the "(" and split "x(3)" into a
        // name and a parenthesis.
        if (geneNumberAt(pos_, after, token_.gene)) {
            token_.kind = Token::GENE;
            token_.text = rule_.substr(pos_, after - pos_);
            pos_ = after;
            return;
        }
        // The character here is no space, parenthesis or sign, so the name has at least one
        // character and pos_ moves on.
        size_t end = pos_;
        while (end < rule_.size() && !endsName(rule_[end]))
            ++end;
        token_.text = rule_.substr(pos_, end - pos_);
        pos_ = end;
        if (isWord(token_.text, "and")) {
            token_.kind = Token::AND;
        } else if (isWord(token_.text, "or")) {
            token_.kind = Token::OR;
        } else {
            auto found = geneOf_.find(token_.text);
            if (found == geneOf_.end())
                fail("names gene " + token_.text + " that is not in genes");
            // A repeated name is an error only when a rule uses it; a gene list with unused
            // repeats still parses.
            if (found->second < 0)
                fail("names gene " + token_.text + ", which genes lists more than once");
            token_.kind = Token::GENE;
            token_.gene = found->second;
        }
    }

    // A node joining operands with kind (AND or OR); one operand stands alone.
    int join(RuleNode::Kind kind, const std::vector<int> &operands)
    {
        // Passing a lone operand through keeps "((b1))" a single gene node, so each AND or OR node
        // has at least two operands.
        if (operands.size() == 1)
            return operands[0];
        RuleNode node;
        node.kind = kind;
        // The operands are already parsed, so their own child lists lie earlier and this one is
        // contiguous. "(b1 and b2) or b3" gives genes as nodes 0 and 1, the and as node 2 with
        // children[0..2) = 0, 1, b3 as node 3, and the or as node 4 with children[2..4) = 2, 3.
        node.first = (int)out_.children.size();
        node.count = (int)operands.size();
        out_.children.insert(out_.children.end(), operands.begin(), operands.end());
        out_.nodes.push_back(node);
        return (int)out_.nodes.size() - 1;
    }

    // Operands joined by or (the looser) or by and.
    int parseOr(int depth) { return parseJoined(Token::OR, depth); }
    int parseAnd(int depth) { return parseJoined(Token::AND, depth); }

    // Precedence comes from the choice of operand: an or reads and-groups, an and reads single
    // operands, so "a or b and c" groups as a or (b and c). depth is passed unchanged, as only
    // parentheses raise it.
    int parseJoined(Token::Kind op, int depth)
    {
        auto operand = [&] { return op == Token::OR ? parseAnd(depth) : parseOperand(depth); };
        std::vector<int> operands{operand()};
        // A run of one operator becomes one flat node: "a and b and c" has three operands, not two
        // nested pairs, so long runs add no recursion depth.
        while (token_.kind == op) {
            std::string written = token_.text;
            advance();
            // Caught here because the operator's text is still known for the message; parseOperand
            // would only see an empty token.
            if (token_.kind == Token::END)
                fail("ends after \"" + written + "\"");
            operands.push_back(operand());
        }
        return join(op == Token::OR ? RuleNode::OR : RuleNode::AND, operands);
    }

    int parseOperand(int depth)
    {
        if (token_.kind == Token::GENE) {
            RuleNode node;
            node.gene = token_.gene;
            out_.nodes.push_back(node);
            advance();
            // advance() adds no nodes, so the last node is still this gene's.
            return (int)out_.nodes.size() - 1;
        }
        if (token_.kind == Token::OPEN) {
            // depth starts at 0, so 200 open parentheses are accepted and the 201st is refused.
            // Each level adds at most an or over an and to the tree, which bounds the recursion of
            // noteGenes and holds as well.
            if (depth >= kMaxNesting)
                fail("nests parentheses deeper than " + std::to_string(kMaxNesting));
            advance();
            if (token_.kind == Token::CLOSE)
                fail("has empty parentheses \"()\"");
            if (token_.kind == Token::END)
                fail("ends after \"(\"");
            int inner = parseOr(depth + 1);
            if (token_.kind != Token::CLOSE)
                fail(token_.kind == Token::END ? "has a \"(\" that is never closed"
                                               : "has \"" + token_.text + "\" where \")\" was expected");
            advance();
            return inner;
        }
        if (token_.kind == Token::CLOSE)
            fail("has a \")\" that closes no \"(\"");
        // Reached by an operator in an operand's place, as in "and b1" or "b1 or or b2".
        fail("has \"" + token_.text + "\" where a gene was expected");
    }

    const std::string &rule_;
    const std::unordered_map<std::string, int> &geneOf_;
    int genes_;
    const std::string &where_;
    GeneRules &out_;
    size_t pos_ = 0;
    Token token_;
};

// Each gene's position by name; -1 for a name listed more than once.
std::unordered_map<std::string, int> genePositions(const std::vector<std::string> &genes)
{
    std::unordered_map<std::string, int> geneOf;
    for (size_t g = 0; g < genes.size(); ++g) {
        // emplace leaves an existing entry alone, so a second listing is seen as not placed and
        // overwritten with -1; further listings keep it at -1. The names a, b, a give a = -1 and b
        // = 1.
        auto placed = geneOf.emplace(genes[g], (int)g);
        if (!placed.second)
            placed.first->second = -1;
    }
    return geneOf;
}

// The genes below node, once each, onto reactionsOfGene[gene] for reaction.
void noteGenes(GeneRules &rules, int node, int reaction)
{
    const RuleNode &at = rules.nodes[node];
    if (at.kind == RuleNode::GENE) {
        std::vector<int> &list = rules.reactionsOfGene[at.gene];
        // Reactions are noted in ascending order, so an earlier mention of this gene by the same
        // rule can only be the last entry. This one comparison keeps each list sorted and without
        // repeats.
        if (list.empty() || list.back() != reaction)
            list.push_back(reaction);
        return;
    }
    for (int c = 0; c < at.count; ++c)
        noteGenes(rules, rules.children[at.first + c], reaction);
}

bool knocked(const std::vector<int> &knockedGenes, int gene)
{
    return std::find(knockedGenes.begin(), knockedGenes.end(), gene) != knockedGenes.end();
}

// Evaluates top down and stops at the first operand that settles the node: a true one for or, a
// false one for and.
bool holds(const GeneRules &rules, int node, const std::vector<int> &knockedGenes)
{
    const RuleNode &at = rules.nodes[node];
    if (at.kind == RuleNode::GENE)
        return !knocked(knockedGenes, at.gene);
    for (int c = 0; c < at.count; ++c) {
        bool operand = holds(rules, rules.children[at.first + c], knockedGenes);
        if (at.kind == RuleNode::OR && operand)
            return true;
        if (at.kind == RuleNode::AND && !operand)
            return false;
    }
    // No operand settled the node, so an and has only true operands and an or only false ones.
    return at.kind == RuleNode::AND;
}

}  // namespace

GeneRules parseGeneRules(const std::vector<std::string> &rules, const std::vector<std::string> &genes,
                         const std::vector<std::string> &reactionIds)
{
    if (!reactionIds.empty() && reactionIds.size() != rules.size())
        throw std::invalid_argument("parseGeneRules: " + std::to_string(rules.size()) + " rules for " +
                                    std::to_string(reactionIds.size()) + " reaction ids");
    GeneRules compiled;
    compiled.genes = (int)genes.size();
    compiled.root.assign(rules.size(), -1);
    compiled.reactionsOfGene.resize(genes.size());
    std::unordered_map<std::string, int> geneOf = genePositions(genes);
    for (size_t r = 0; r < rules.size(); ++r) {
        std::string where = "reaction " + std::to_string(r + 1);
        if (!reactionIds.empty())
            where += " (" + reactionIds[r] + ")";
        RuleParser parser(rules[r], geneOf, compiled.genes, where, compiled);
        compiled.root[r] = parser.parse();
        // Skipping root -1 keeps noteGenes from indexing nodes with -1. It also keeps reactions
        // without a rule out of reactionsOfGene, so reactionsDisabledBy does not pass such a root
        // to holds.
        if (compiled.root[r] >= 0)
            noteGenes(compiled, compiled.root[r], (int)r);
    }
    return compiled;
}

// Rules have no negation, so a rule can turn false only if it names a knocked-out gene; the
// reactions of those genes are the only ones to evaluate.
std::vector<int> reactionsDisabledBy(const GeneRules &rules, const std::vector<int> &knockedGenes)
{
    std::vector<int> candidates;
    for (int gene : knockedGenes) {
        if (gene < 0 || gene >= rules.genes)
            throw std::invalid_argument("reactionsDisabledBy: gene " + std::to_string(gene) +
                                        " (0-based) is not one of the " + std::to_string(rules.genes) +
                                        " genes");
        const std::vector<int> &those = rules.reactionsOfGene[gene];
        candidates.insert(candidates.end(), those.begin(), those.end());
    }
    // A reaction can be listed by several of the genes. If gene 0 lists 2 and 5 and gene 1 lists
    // 2, the candidates 2, 5, 2 become 2, 5; with the rules "gene 0 or gene 1" and "gene 0 or gene
    // 7", only reaction 2 is disabled.
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<int> disabled;
    for (int reaction : candidates)
        if (!holds(rules, rules.root[reaction], knockedGenes))
            disabled.push_back(reaction);
    return disabled;
}

}  // namespace fvaanalyses
