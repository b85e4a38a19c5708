// disabled = fvaanalyses('rules', rules, genes, rxns, knocked): for each
// set of knocked-out genes, the reactions whose gene rule it makes false.
#include "analyses_mex.h"

#include "gene_rules.h"

#include <cstdio>
#include <stdexcept>

void geneRulesCall(int nrhs, const mxArray *prhs[], mxArray *plhs[])
{
    if (nrhs != 5)
        refuseAnalysis("'rules' takes 5 inputs: fvaanalyses('rules', rules, genes, rxns, "
                       "knocked); it was given %d.", nrhs);
    std::vector<std::string> rules = readTexts(prhs[1], "rules");
    std::vector<std::string> genes = readTexts(prhs[2], "genes");
    std::vector<std::string> ids = readTexts(prhs[3], "rxns");
    // Rule i belongs to reaction id i, so the two lists must have equal length before they are
    // parsed together.
    if (ids.size() != rules.size())
        refuseAnalysis("rules holds %zu rules and rxns %zu ids; they must match.", rules.size(),
                       ids.size());
    if (!mxIsCell(prhs[4]))
        refuseAnalysis("knocked must be a cell of gene-number vectors, one per knock-out.");
    size_t k = mxGetNumberOfElements(prhs[4]);
    std::vector<std::vector<int>> knocked(k);
    for (size_t i = 0; i < k; i++) {
        char name[40];
        std::snprintf(name, sizeof name, "knocked{%zu}", i + 1);
        const mxArray *cell = mxGetCell(prhs[4], i);
        // Gene numbers are limited by the length of genes, which they index. An unassigned cell
        // leaves an empty set, so the output still has an entry for it.
        if (cell != nullptr)
            knocked[i] = readNumbers(cell, (int)genes.size(), name, "gene");
    }
    fvaanalyses::GeneRules parsed;
    try {
        // The rules are parsed once and the parsed form serves every knocked-out set below.
        parsed = fvaanalyses::parseGeneRules(rules, genes, ids);
    } catch (const std::invalid_argument &bad) {
        // A malformed rule gets its own error identifier, which a caller can catch apart from
        // other failures. The message is passed as an argument, so a percent sign in it is not
        // read as a format.
        mexErrMsgIdAndTxt("fvaanalyses:badRule", "%s.", bad.what());
    } catch (...) {
        refuseCaughtFailure();
    }
    // One cell per set, in a column, so disabled{i} answers knocked{i}.
    mxArray *disabled = mxCreateCellMatrix(k, 1);
    for (size_t i = 0; i < k; i++)
        mxSetCell(disabled, i, oneBasedColumn(fvaanalyses::reactionsDisabledBy(parsed, knocked[i])));
    plhs[0] = disabled;
}
