// read_json_model and read_json_text: the JSON reader's entries, running
// the steps in order and turning any refusal into a message that names
// the file.
#include "guarded_read.h"
#include "json_parts.h"
#include "model_check.h"

namespace {

// Both lists are looked up before either is read, so a file that lacks both is told so in one
// message: no "metabolites" and no "reactions".
void read_document(const rapidjson::Document &document, MetabolicModel &model)
{
    if (!document.IsObject()) {
        throw JsonReadError(std::string("not a COBRA JSON model (the file holds ") +
                            json_kind_name(document) + ", not an object with reactions and metabolites)");
    }
    const std::string top = "the model";
    const JsonValue *metabolites = json_member(document, "metabolites", top);
    const JsonValue *reactions = json_member(document, "reactions", top);
    if (metabolites == nullptr || reactions == nullptr) {
        throw JsonReadError(std::string("not a COBRA JSON model (no ") +
                            (metabolites == nullptr ? "\"metabolites\"" : "\"reactions\"") +
                            (metabolites == nullptr && reactions == nullptr ? " and no \"reactions\"" : "") +
                            ")");
    }
    IdPlaces rows;
    // Metabolites go first, whatever their order in the file, since the reactions' coefficients
    // are placed through `rows`.
    read_json_metabolites(*metabolites, rows, model);
    read_json_reactions(*reactions, rows, model);
    const JsonValue *genes = json_member(document, "genes", top);
    if (genes != nullptr) read_json_genes(*genes, model);
    model.description = json_optional_text(document, "id", top);
    model.objectiveSense = -1;  // cobrapy's files carry no sense; it maximises

    // The check of the whole model waits until every field is filled; a problem it names is thrown
    // like any other refusal.
    std::string problem = model_problem(model);
    if (!problem.empty()) throw JsonReadError(problem);
}

// The document lives only for this call, which is enough because json_text copies each text into a
// std::string.
void read_text(const std::string &text, MetabolicModel &model)
{
    rapidjson::Document document;
    parse_json_text(text, document);
    read_document(document, model);
}

}  // namespace

bool read_json_model(const std::string &path, MetabolicModel &model, std::string &error)
{
    // The file is read inside the lambda, so a refusal for its size goes through guarded_read just
    // as a parsing fault does.
    return guarded_read(path, model, error, [&]() { read_text(read_json_file_text(path), model); });
}

bool read_json_text(const std::string &text, const std::string &name, MetabolicModel &model,
                    std::string &error)
{
    return guarded_read(name, model, error, [&]() { read_text(text, model); });
}
