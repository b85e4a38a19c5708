// Small helpers the reading steps share: ids, notes, kinetic-law
// parameters and numbers in messages.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "sbml_parts.h"

// Shared lookups and text conversions that keep no state between calls. A missing note or
// parameter comes back as an empty string or a null pointer, leaving the caller to decide what
// that means, while require_unique_ids throws SbmlReadError on a clash.
LIBSBML_CPP_NAMESPACE_USE

std::string output_id(const std::string &id, const char *prefix, const SbmlReadOptions &options)
{
    std::size_t length = std::strlen(prefix);
    // The id must be longer than the prefix, so an id that is just "M_" stays whole instead of
    // becoming empty.
    if (options.strip_prefixes && id.size() > length && id.compare(0, length, prefix) == 0) {
        return id.substr(length);
    }
    return id;
}

void require_unique_ids(const std::vector<std::string> &ids, const char *what)
{
    std::unordered_set<std::string> seen;
    seen.reserve(ids.size());
    for (const std::string &id : ids) {
        // The callers have already refused repeated ids as the file spells them, so a clash here
        // comes from stripping: "R_PGI" and "PGI" both become "PGI".
        if (!seen.insert(id).second) {
            throw SbmlReadError(std::string("two ") + what + " ids become '" + id +
                                "' once their R_/M_ prefix is stripped; read the file with "
                                "the prefixes kept");
        }
    }
}

std::string trimmed(const std::string &text)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    // Empty or all-blank text ends here, so the search for the last character below always finds
    // one.
    if (first == std::string::npos) return "";
    std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

namespace {

// The text after "KEY:" in a text node of the notes, searched depth first.
bool find_note(const XMLNode &node, const char *const *keys, std::string &value)
{
    if (node.isText()) {
        std::string text = trimmed(node.getCharacters());
        for (const char *const *key = keys; *key != nullptr; key++) {
            std::size_t length = std::strlen(*key);
            // The length test comes first so that text[length] exists. The colon must follow the
            // key directly: "GPR: b1" gives "b1", but "GPRS: b1" does not match.
            if (text.size() > length && text.compare(0, length, *key) == 0 && text[length] == ':') {
                value = trimmed(text.substr(length + 1));
                return true;
            }
        }
        return false;
    }
    for (unsigned k = 0; k < node.getNumChildren(); k++) {
        // The first match ends the whole search, even when its value is empty.
        if (find_note(node.getChild(k), keys, value)) return true;
    }
    return false;
}

}  // namespace

std::string note_value(const SBase &element, const char *const *keys)
{
    const XMLNode *notes = const_cast<SBase &>(element).getNotes();
    std::string value;
    if (notes != nullptr) find_note(*notes, keys, value);
    return value;
}

const Parameter *kinetic_law_parameter(const Reaction &reaction, const char *id)
{
    const KineticLaw *law = reaction.getKineticLaw();
    if (law == nullptr) return nullptr;
    const Parameter *parameter = law->getParameter(id);
    // SBML Level 3 keeps a kinetic law's own parameters as local parameters, so both lists are
    // tried.
    if (parameter == nullptr) parameter = law->getLocalParameter(id);
    return parameter;
}

std::string number_text(double value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
    char text[32];
    // Seventeen significant digits identify a double exactly, so 0.1 shows as 0.10000000000000001;
    // the longest result has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}
