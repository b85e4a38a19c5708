// Columns of S, bounds, objective and annotations: one reaction of the
// list after the other, each checked as it is read.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "json_parts.h"

namespace {

using Entries = std::vector<std::pair<std::size_t, double>>;

// `what` is the start of a sentence, such as "reaction 'PGI' gives 'a_c'", and each refusal
// finishes it. Text is tested before the general check of the kind, so that a quoted "-1" gets a
// message that shows the text and asks for it without quotes.
double coefficient_of(const JsonValue &value, const std::string &what)
{
    if (value.IsString()) {
        throw JsonReadError(what + " the coefficient \"" + json_text(value, what) +
                            "\", which is text; a coefficient is a number, without quotes");
    }
    if (!value.IsNumber()) {
        throw JsonReadError(what + " a coefficient that is " + json_kind_name(value) + ", not a number");
    }
    double coefficient = value.GetDouble();
    if (!std::isfinite(coefficient)) throw JsonReadError(what + " a coefficient that is not finite");
    return coefficient;
}

// The entries of the reaction's "metabolites": {"a_c": -1, ...}.
void add_entries(const JsonValue &metabolites, const std::string &what, const IdPlaces &rows,
                 Entries &entries)
{
    if (!metabolites.IsObject()) {
        throw JsonReadError(what + " gives its \"metabolites\" as " + json_kind_name(metabolites) +
                            "; they must be an object of coefficients, as {\"a_c\": -1, \"b_c\": 1}");
    }
    // The members are walked directly, so an id given twice arrives here twice and both entries go
    // in; read_column finds the pair once the entries are sorted.
    for (auto m = metabolites.MemberBegin(); m != metabolites.MemberEnd(); ++m) {
        std::string id = json_text(m->name, what + ": a metabolite's id");
        auto row = rows.find(id);
        if (row == rows.end()) {
            throw JsonReadError(what + " names the metabolite '" + id +
                                "', which the model does not define");
        }
        // With rows a_c = 3 and b_c = 1, {"a_c": -1, "b_c": 1} appends (3, -1) and (1, 1): the
        // file's order, not yet the column's.
        entries.emplace_back(row->second, coefficient_of(m->value, what + " gives '" + id + "'"));
    }
}

// The reaction's column, rows ascending, entries of 0 left out (S holds
// no explicit zeros).
void read_column(const JsonValue &reaction, const std::string &what, const IdPlaces &rows,
                 Entries &entries, MetabolicModel &model)
{
    // The caller passes the same buffer for each reaction, so what the previous one left must go
    // first or it would join this column. A reaction without "metabolites" leaves it empty and
    // gets an empty column.
    entries.clear();
    const JsonValue *metabolites = json_member(reaction, "metabolites", what);
    if (metabolites != nullptr) add_entries(*metabolites, what, rows, entries);
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (std::size_t k = 0; k < entries.size(); k++) {
        // Sorting has put equal rows side by side, so comparing neighbours is enough. The test
        // comes before zeros are skipped and looks at `entries`, not at the model's arrays, so
        // {"a_c": 0, "a_c": 1} is refused as well.
        if (k > 0 && entries[k].first == entries[k - 1].first) {
            throw JsonReadError(what + " names the metabolite '" + model.mets[entries[k].first] + "' twice");
        }
        if (entries[k].second == 0) continue;
        model.rowIndices.push_back(entries[k].first);
        model.values.push_back(entries[k].second);
    }
    // Pushed after the zeros are dropped, so it counts kept entries: columns of 2, 0 and 3 entries
    // give the starts 0, 2, 2, 5.
    model.columnStarts.push_back(model.rowIndices.size());
}

// A bound: a number, or the texts cobrapy writes for infinite ones.
double bound_of(const JsonValue &reaction, const char *key, const std::string &what)
{
    const JsonValue *value = json_member(reaction, key, what);
    if (value == nullptr) {
        throw JsonReadError(what + " has no " + key + "; cobrapy gives both bounds of every reaction");
    }
    std::string no_number = what + " has no number for " + key + ": ";
    if (value->IsNumber()) {
        double bound = value->GetDouble();
        if (std::isnan(bound)) throw JsonReadError(no_number + "it is NaN");
        return bound;
    }
    if (!value->IsString()) throw JsonReadError(no_number + "it is " + json_kind_name(*value));
    std::string text = json_text(*value, what);
    std::string lower = text;
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast.
    // `text` keeps the file's spelling for the message below.
    for (char &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower == "inf" || lower == "+inf" || lower == "infinity") return INFINITY;
    if (lower == "-inf" || lower == "-infinity") return -INFINITY;
    throw JsonReadError(no_number + "\"" + text +
                        "\" is text; bounds are numbers (without quotes), or \"inf\" and \"-inf\"");
}

double objective_of(const JsonValue &reaction, const std::string &what)
{
    // A null here is refused as not a number, whereas json_optional_text takes null for a missing
    // member.
    const JsonValue *value = json_member(reaction, "objective_coefficient", what);
    if (value == nullptr) return 0;  // cobrapy writes only the nonzero ones
    if (value->IsNumber()) return value->GetDouble();
    throw JsonReadError(what + " has no number for objective_coefficient: it is " +
                        json_kind_name(*value));
}

}  // namespace

// `rows` must already count from 0 and model.mets be filled, as read_json_metabolites leaves them:
// the rows go straight into the matrix, and mets supplies the name when a metabolite is given
// twice.
void read_json_reactions(const JsonValue &list, const IdPlaces &rows, MetabolicModel &model)
{
    json_require_list(list, "reactions");
    model.columns = list.Size();
    if (model.columns == 0) throw JsonReadError("the model has no reactions");
    model.columnStarts.reserve(model.columns + 1);
    model.columnStarts.push_back(0);
    IdPlaces numbers;
    Entries entries;
    for (int j = 0; j < model.columns; j++) {
        const JsonValue &reaction = list[static_cast<rapidjson::SizeType>(j)];
        std::string id = json_entry_id(reaction, "reaction", j + 1);
        json_enter_unique(numbers, id, j + 1, "reaction");
        std::string what = "reaction '" + id + "'";
        read_column(reaction, what, rows, entries, model);
        // Each list gets exactly one value per reaction, 0 or "" where an optional member is
        // missing, so index j means the same reaction in all of them.
        model.lower.push_back(bound_of(reaction, "lower_bound", what));
        model.upper.push_back(bound_of(reaction, "upper_bound", what));
        model.objective.push_back(objective_of(reaction, what));
        model.rxnNames.push_back(json_optional_text(reaction, "name", what));
        model.grRules.push_back(json_optional_text(reaction, "gene_reaction_rule", what));
        model.subSystems.push_back(json_optional_text(reaction, "subsystem", what));
        // The move comes last because it empties `id`; `what` holds its own copy.
        model.rxns.push_back(std::move(id));
    }
}
