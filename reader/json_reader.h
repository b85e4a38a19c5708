// Reading COBRA JSON models (as cobrapy writes them) into a MetabolicModel.
//
// The file holds one object with a list of "metabolites" (each with an
// "id" and an optional "name"), a list of "reactions" (each with an "id",
// its "metabolites" as an object of coefficients, "lower_bound",
// "upper_bound", and optionally "name", "gene_reaction_rule", "subsystem"
// and "objective_coefficient"), an optional list of "genes" and the
// model's "id". Bounds are numbers or the texts "inf" and "-inf" that
// cobrapy writes for infinite ones. The objective is maximised, as cobrapy
// does. Plain .json and gzip-compressed .json.gz read alike.
//
// Limits keep a hostile file from taking the host down: the text may
// nest at most json_depth_limit levels, and a file (after inflation) may
// hold at most json_default_text_limit_mb megabytes of text, or as many
// as the environment variable json_text_limit_variable says.
#ifndef JSON_READER_H
#define JSON_READER_H

#include <cstddef>
#include <string>

#include "metabolic_model.h"

// Nesting a model file never comes near (cobrapy's files nest 5 deep).
constexpr std::size_t json_depth_limit = 100;

// The environment variable that raises the size limit, in megabytes
// (10^6 bytes), and the limit when it is not set.
constexpr const char *json_text_limit_variable = "QUARVEL_MAX_MODEL_MB";
constexpr std::size_t json_default_text_limit_mb = 256;

// Reads the JSON model file at path into model. Returns true on success.
// On failure returns false, leaves model empty and sets error to a message
// that names the file, the element at fault and, for text that is not
// JSON, its line and column.
bool read_json_model(const std::string &path, MetabolicModel &model, std::string &error);

// The same for JSON text already in memory (uncompressed); name stands for
// the file in messages. The size limit does not apply here.
bool read_json_text(const std::string &text, const std::string &name, MetabolicModel &model,
                    std::string &error);

#endif
