// The steps of reading an SBML model, shared by the files of the reader.
// Each step fills some fields of the MetabolicModel from the libSBML model
// and throws SbmlReadError, with a sentence naming the element at fault,
// when the file cannot give a sound model.
#ifndef SBML_PARTS_H
#define SBML_PARTS_H

#include <stdexcept>
#include <string>
#include <unordered_map>

#include <sbml/SBMLTypes.h>

LIBSBML_CPP_NAMESPACE_USE

#include "metabolic_model.h"
#include "sbml_reader.h"

struct SbmlReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What the steps share: the libSBML model, the flux-balance dialect the file
// speaks and the rows and columns given to species and reactions so far.
struct SbmlContext {
    const Model *model = nullptr;
    unsigned fbc_version = 0;  // 0: no fbc package (COBRA style)
    SbmlReadOptions options;
    std::unordered_map<std::string, long> species_row;  // -1: boundary species
    std::unordered_map<std::string, std::size_t> reaction_column;
};

std::string read_file_text(const std::string &path);
std::string drop_annotations(const std::string &text);
SBMLDocument *parse_sbml_text(const std::string &text);
void check_sbml_document(const SBMLDocument *document);

void read_species(SbmlContext &context, MetabolicModel &model);
void read_stoichiometry(SbmlContext &context, MetabolicModel &model);
void read_bounds(const SbmlContext &context, MetabolicModel &model);
void read_objective(const SbmlContext &context, MetabolicModel &model);
void read_genes(const SbmlContext &context, MetabolicModel &model);
void read_subsystems(const SbmlContext &context, MetabolicModel &model);

// Shared helpers.
std::string output_id(const std::string &id, const char *prefix, const SbmlReadOptions &options);
void require_unique_ids(const std::vector<std::string> &ids, const char *what);
std::string note_value(const SBase &element, const char *const *keys);
const Parameter *kinetic_law_parameter(const Reaction &reaction,
                                                 const char *id);
std::string number_text(double value);
std::string trimmed(const std::string &text);

#endif
