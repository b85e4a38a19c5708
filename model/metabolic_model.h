// A constraint-based metabolic model as the readers fill it: the linear
// programme of lp_model.h (one row per metabolite, one column per
// reaction) with the ids and annotations of its file. The readers keep
// the row indices of each column ascending and no entry of S zero. Every
// vector of reaction data has columns entries and every vector of
// metabolite data rows entries, except the annotations a file does not
// carry, which stay empty.
#ifndef METABOLIC_MODEL_H
#define METABOLIC_MODEL_H

#include "lp_model.h"

#include <string>
#include <vector>

struct MetabolicModel : fvaengine::LpModel {
    std::vector<std::string> rxns;  // columns reaction ids
    std::vector<std::string> mets;  // rows metabolite ids

    // Annotations: one string per reaction or metabolite, "" where the
    // file gives none; genes lists the model's genes, in file order.
    std::vector<std::string> rxnNames;
    std::vector<std::string> metNames;
    std::vector<std::string> subSystems;  // several joined by "; "
    std::vector<std::string> grRules;     // e.g. "(b0001 and b0002) or b0003"
    std::vector<std::string> genes;
    std::string description;              // model name, or id when unnamed
};

#endif
