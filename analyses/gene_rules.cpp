#include "gene_rules.h"

#include <stdexcept>

namespace fvaanalyses {

GeneRules parseGeneRules(const std::vector<std::string> &, const std::vector<std::string> &,
                         const std::vector<std::string> &)
{
    throw std::logic_error("parseGeneRules: not built yet");
}

std::vector<int> reactionsDisabledBy(const GeneRules &, const std::vector<int> &)
{
    throw std::logic_error("reactionsDisabledBy: not built yet");
}

}  // namespace fvaanalyses
