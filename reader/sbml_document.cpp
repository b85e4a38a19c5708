// Getting from a file name to a libSBML document, with the file's own
// faults (unreadable, truncated, not XML, not SBML) told in words.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <vector>

#include "model_text.h"
#include "sbml_parts.h"

#include <sbml/packages/fbc/validator/FbcSBMLError.h>

LIBSBML_CPP_NAMESPACE_USE

// The whole file as text (plain or compressed), refused when it holds
// binary data.
std::string read_file_text(const std::string &path)
{
    std::string text;
    read_model_text(path, SIZE_MAX, text);
    if (text.find('\0') != std::string::npos) {
        throw SbmlReadError("the file holds binary data, not SBML text");
    }
    return text;
}

namespace {

// The local name (past any prefix) of the element whose name starts at `at`.
std::string local_name(const std::string &text, std::size_t at)
{
    std::size_t end = text.find_first_of(" \t\r\n/>", at);
    std::string name = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// The local name of the document's first element, past the declaration,
// comments and doctype; "" when it cannot be told (the parser then speaks).
std::string root_element_name(const std::string &text, std::size_t at)
{
    while ((at = text.find('<', at)) != std::string::npos) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
        } else if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            at = text.find('>', at);
        } else {
            if (text.find_first_of(" \t\r\n/>", at + 1) == std::string::npos) return "";
            return local_name(text, at + 1);
        }
        if (at == std::string::npos) return "";
    }
    return "";
}

// The end of the tag that starts at `at` (its '>'), past quoted attribute
// values; npos when the text ends first.
std::size_t tag_end(const std::string &text, std::size_t at)
{
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); i++) {
        if (quote != 0) {
            if (text[i] == quote) quote = 0;
        } else if (text[i] == '"' || text[i] == '\'') {
            quote = text[i];
        } else if (text[i] == '>') {
            return i;
        }
    }
    return std::string::npos;
}

bool is_gene_association_part(const std::string &name)
{
    return name == "and" || name == "or" || name == "geneProductRef";
}

// libSBML 5.19 ends the process on a <geneProductAssociation> that holds
// any element after its association (another association, an element of
// no known kind, late notes): such a file is refused before it is parsed.
// Elements are followed by their nesting only; the parser judges the rest.
void refuse_elements_after_gene_association(const std::string &text, std::size_t at)
{
    struct Open {
        std::string name;
        bool holds_association;
    };
    std::vector<Open> open;
    while ((at = text.find('<', at)) != std::string::npos) {
        std::size_t end;
        if (text.compare(at, 4, "<!--") == 0) {
            end = text.find("-->", at);
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            end = text.find("]]>", at);
        } else if (text.compare(at, 2, "<?") == 0 || text.compare(at, 2, "<!") == 0) {
            end = text.find('>', at);
        } else if (text.compare(at, 2, "</") == 0) {
            end = text.find('>', at);
            if (!open.empty()) open.pop_back();
        } else {
            end = tag_end(text, at);
            if (end == std::string::npos) return;
            std::string name = local_name(text, at + 1);
            if (!open.empty() && open.back().name == "geneProductAssociation") {
                bool part = is_gene_association_part(name);
                if (open.back().holds_association && !part) {
                    long line = 1 + std::count(text.begin(), text.begin() + at, '\n');
                    throw SbmlReadError("line " + std::to_string(line) + ": a <geneProductAssociation> holds <" +
                                        name + "> after its association; it may hold one association "
                                        "(and, or, geneProductRef) and nothing after it");
                }
                open.back().holds_association = open.back().holds_association || part;
            }
            if (text[end - 1] != '/') open.push_back({name, false});
        }
        if (end == std::string::npos) return;
        at = end + 1;
    }
}

}  // namespace

SBMLDocument *parse_sbml_text(const std::string &text)
{
    // A byte-order mark says UTF-8, which is what XML assumes anyway; the
    // parser takes the text without one.
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::size_t first = text.find_first_not_of(" \t\r\n", start);
    if (first == std::string::npos) {
        throw SbmlReadError("the file is empty");
    }
    if (text[first] != '<') {
        throw SbmlReadError("the file is not XML (it does not begin with '<'), so not SBML");
    }
    std::string root = root_element_name(text, first);
    if (!root.empty() && root != "sbml") {
        throw SbmlReadError("the file is XML but not SBML: its root element is <" + root +
                            ">, not <sbml>");
    }
    refuse_elements_after_gene_association(text, first);
    SBMLReader reader;
    return reader.readSBMLFromString(text.c_str() + start);
}

namespace {

// Errors in species data that a flux-balance model does not use: published
// models (Salmonella's iYS1720 among them) write formulas such as
// "C870H1542N52O546P4charge72", and refusing the whole model for that would
// help no one.
bool is_unused_data_error(const SBMLError *error)
{
    switch (error->getErrorId()) {
    case FbcSpeciesChargeMustBeInteger:
    case FbcSpeciesFormulaMustBeString:
    case FbcSpeciesChargeMustBeDouble:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Refuses a document with errors of the file itself (XML or SBML syntax),
// quoting libSBML's first few messages with their line numbers. Warnings
// pass: many published models carry some.
void check_sbml_document(const SBMLDocument *document)
{
    const unsigned shown_at_most = 5;
    std::ostringstream messages;
    unsigned shown = 0, errors = 0;
    for (unsigned i = 0; i < document->getNumErrors(); i++) {
        const SBMLError *e = document->getError(i);
        if (e->getSeverity() < LIBSBML_SEV_ERROR || is_unused_data_error(e)) continue;
        errors++;
        if (shown == shown_at_most) continue;
        std::string message = e->getMessage();
        for (char &ch : message) {
            if (ch == '\n') ch = ' ';
        }
        while (!message.empty() && message.back() == ' ') message.pop_back();
        messages << (shown == 0 ? "" : "; ") << "line " << e->getLine() << ": " << message;
        shown++;
    }
    if (errors > 0) {
        std::ostringstream text;
        text << "not readable SBML (" << errors << " error" << (errors == 1 ? "" : "s")
             << " from libSBML): " << messages.str();
        if (errors > shown) text << "; ...";
        throw SbmlReadError(text.str());
    }
    if (document->getModel() == nullptr) {
        throw SbmlReadError("the SBML document has no model element");
    }
}
