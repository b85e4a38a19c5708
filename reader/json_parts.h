// The steps of reading a COBRA JSON model, shared by the files of the
// reader. Each step fills some fields of the MetabolicModel from the parsed
// document and throws JsonReadError, with a sentence naming the element at
// fault, when the file cannot give a sound model.
#ifndef JSON_PARTS_H
#define JSON_PARTS_H

#include <stdexcept>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "json_reader.h"
#include "metabolic_model.h"

struct JsonReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using JsonValue = rapidjson::Value;

// Places by id: the rows of the metabolites (from 0), for the reactions'
// columns, or the numbers of a list's entries (from 1), for messages.
using IdPlaces = std::unordered_map<std::string, std::size_t>;

// The file's text, inflated when it is compressed, refused past the limit.
std::string read_json_file_text(const std::string &path);
std::size_t json_text_limit();

// The text parsed, refused past json_depth_limit levels of nesting.
void parse_json_text(const std::string &text, rapidjson::Document &document);

void read_json_metabolites(const JsonValue &list, IdPlaces &rows, MetabolicModel &model);
void read_json_reactions(const JsonValue &list, const IdPlaces &rows, MetabolicModel &model);
void read_json_genes(const JsonValue &list, MetabolicModel &model);

// Shared helpers. `what` names the element in messages ("reaction 'PGI'").
const JsonValue *json_member(const JsonValue &object, const char *key, const std::string &what);
std::string json_text(const JsonValue &value, const std::string &what);
std::string json_optional_text(const JsonValue &object, const char *key, const std::string &what);
std::string json_entry_id(const JsonValue &entry, const char *kind, std::size_t number);
const char *json_kind_name(const JsonValue &value);
void json_require_list(const JsonValue &list, const char *key);
void json_enter_unique(IdPlaces &numbers, const std::string &id, std::size_t number, const char *kind);

#endif
