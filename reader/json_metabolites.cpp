// Rows of S, one per entry of the metabolites list in file order, and the
// model's genes: both lists of objects with a unique id.
#include "json_parts.h"

void read_json_metabolites(const JsonValue &list, IdPlaces &rows, MetabolicModel &model)
{
    json_require_list(list, "metabolites");
    model.rows = list.Size();
    rows.reserve(model.rows);
    for (int i = 0; i < model.rows; i++) {
        const JsonValue &entry = list[static_cast<rapidjson::SizeType>(i)];
        std::string id = json_entry_id(entry, "metabolite", i + 1);
        json_enter_unique(rows, id, i + 1, "metabolite");
        model.metNames.push_back(json_optional_text(entry, "name", "metabolite '" + id + "'"));
        model.mets.push_back(std::move(id));
    }
    // Rows count from 0; the list's numbers, kept for messages, from 1.
    for (auto &row : rows) row.second--;
    model.rhs.assign(model.rows, 0.0);
    model.rowSenses.assign(model.rows, 'E');
}

void read_json_genes(const JsonValue &list, MetabolicModel &model)
{
    json_require_list(list, "genes");
    IdPlaces seen;
    for (std::size_t i = 0; i < list.Size(); i++) {
        std::string id = json_entry_id(list[static_cast<rapidjson::SizeType>(i)], "gene", i + 1);
        json_enter_unique(seen, id, i + 1, "gene");
        model.genes.push_back(std::move(id));
    }
}
