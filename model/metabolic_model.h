// A constraint-based metabolic model in plain C++ types, as the readers fill
// it and the solvers take it:
//
//     optimise c'v  subject to  S v (csense) b,  lb <= v <= ub
//
// S is m x n (one row per metabolite, one column per reaction) in
// compressed-column form with 0-based row indices. Every vector of reaction
// data has n entries and every vector of metabolite data m entries, except
// the annotations a file does not carry, which stay empty.
#ifndef METABOLIC_MODEL_H
#define METABOLIC_MODEL_H

#include <cstddef>
#include <string>
#include <vector>

struct MetabolicModel {
    std::size_t m = 0;  // metabolites: rows of S
    std::size_t n = 0;  // reactions: columns of S

    // Column j of S holds the entries col_start[j] .. col_start[j+1]-1 of
    // row_index and value; row indices ascend within a column and no entry
    // is zero. col_start has n + 1 entries, the last one nnz.
    std::vector<std::size_t> col_start;
    std::vector<std::size_t> row_index;
    std::vector<double> value;

    std::vector<double> b;   // m right-hand sides
    std::string csense;      // m characters: 'E' (=), 'L' (<=), 'G' (>=)
    std::vector<double> c;   // n objective coefficients
    std::vector<double> lb;  // n lower flux bounds; -Inf allowed
    std::vector<double> ub;  // n upper flux bounds; Inf allowed
    double osense = -1;      // -1 maximises, 1 minimises

    std::vector<std::string> rxns;  // n reaction ids
    std::vector<std::string> mets;  // m metabolite ids

    // Annotations: n (reactions) or m (metabolites) strings, "" where the
    // file gives none; genes lists the model's genes, in file order.
    std::vector<std::string> rxnNames;
    std::vector<std::string> metNames;
    std::vector<std::string> subSystems;  // several joined by "; "
    std::vector<std::string> grRules;     // e.g. "(b0001 and b0002) or b0003"
    std::vector<std::string> genes;
    std::string description;              // model name, or id when unnamed
};

#endif
