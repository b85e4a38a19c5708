// Helpers of the JSON reading steps: members found once, text fields and
// ids checked for their kind, each fault named in words.
#include "json_parts.h"

const char *json_kind_name(const JsonValue &value)
{
    if (value.IsObject()) return "an object";
    if (value.IsArray()) return "a list";
    if (value.IsString()) return "text";
    if (value.IsNumber()) return "a number";
    if (value.IsBool()) return "true or false";
    return "null";
}

// The member `key` of an object, or nullptr when it has none. JSON leaves
// a key given twice to the reader; here it is refused, as either value
// would be a guess.
const JsonValue *json_member(const JsonValue &object, const char *key, const std::string &what)
{
    const JsonValue *found = nullptr;
    for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
        if (m->name != key) continue;
        if (found != nullptr) throw JsonReadError(what + " gives \"" + key + "\" twice");
        found = &m->value;
    }
    return found;
}

std::string json_text(const JsonValue &value, const std::string &what)
{
    if (!value.IsString()) {
        throw JsonReadError(what + " is " + json_kind_name(value) + ", not text");
    }
    std::string text(value.GetString(), value.GetStringLength());
    // \u0000 would end the text in the host's strings: a different id.
    if (text.find('\0') != std::string::npos) {
        throw JsonReadError(what + " holds the character \\u0000");
    }
    return text;
}

// A text field that may be missing or null (then ""), but not of another kind.
std::string json_optional_text(const JsonValue &object, const char *key, const std::string &what)
{
    const JsonValue *value = json_member(object, key, what);
    if (value == nullptr || value->IsNull()) return "";
    return json_text(*value, what + ": its \"" + key + "\"");
}

// The id of entry `number` (from 1) of a list of metabolites, reactions or
// genes: non-empty text.
std::string json_entry_id(const JsonValue &entry, const char *kind, std::size_t number)
{
    std::string what = std::string(kind) + " number " + std::to_string(number) + " of the list";
    if (!entry.IsObject()) {
        throw JsonReadError(what + " is " + json_kind_name(entry) + ", not an object with an \"id\"");
    }
    const JsonValue *id = json_member(entry, "id", what);
    if (id == nullptr) throw JsonReadError(what + " has no \"id\"");
    std::string text = json_text(*id, what + ": its \"id\"");
    if (text.empty()) throw JsonReadError(what + " has an empty \"id\"");
    return text;
}

void json_require_list(const JsonValue &list, const char *key)
{
    if (list.IsArray()) return;
    throw JsonReadError(std::string("the \"") + key + "\" are " + json_kind_name(list) +
                        "; a COBRA JSON model lists them: \"" + key + "\": [{\"id\": ...}, ...]");
}

// Entry `number` (from 1) of a list goes in under its id, or is refused
// when an earlier entry has the same id.
void json_enter_unique(IdPlaces &numbers, const std::string &id, std::size_t number, const char *kind)
{
    auto [earlier, fresh] = numbers.emplace(id, number);
    if (fresh) return;
    throw JsonReadError("the " + std::string(kind) + " id '" + id + "' is given twice (numbers " +
                        std::to_string(earlier->second) + " and " + std::to_string(number) +
                        " of the list)");
}
