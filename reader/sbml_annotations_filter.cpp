// drop_annotations: takes the <annotation> elements out of SBML text before
// it is parsed. They hold RDF cross-references that a flux-balance model
// does not use, and in models such as Recon3D they are most of the file, so
// parsing without them takes half the time. Each removed element leaves its
// newlines behind, so libSBML's line numbers still point into the file.
#include <cstring>

#include "sbml_parts.h"

namespace {

bool name_ends_at(const std::string &text, std::size_t end)
{
    return end >= text.size() || text[end] == '>' || text[end] == '/' || text[end] == ' ' ||
           text[end] == '\t' || text[end] == '\r' || text[end] == '\n';
}

// The qualified name of the start tag at text[start] ("annotation" or
// "sbml:annotation") when its local name is annotation, else "".
std::string annotation_tag_at(const std::string &text, std::size_t start)
{
    std::size_t name_end = start + 1;
    while (name_end < text.size() && !name_ends_at(text, name_end)) name_end++;
    std::string name = text.substr(start + 1, name_end - start - 1);
    std::size_t colon = name.rfind(':');
    std::string local = colon == std::string::npos ? name : name.substr(colon + 1);
    return local == "annotation" ? name : "";
}

// One past the element that starts at text[start], or npos when it does
// not end (the parser then reports the file as it is).
std::size_t element_end(const std::string &text, std::size_t start, const std::string &name)
{
    std::size_t tag_end = text.find('>', start);
    if (tag_end == std::string::npos) return std::string::npos;
    if (text[tag_end - 1] == '/') return tag_end + 1;
    const std::string closing = "</" + name;
    for (std::size_t at = text.find(closing, tag_end); at != std::string::npos;
         at = text.find(closing, at + 1)) {
        std::size_t after = at + closing.size();
        while (after < text.size() && std::strchr(" \t\r\n", text[after]) != nullptr) after++;
        if (after < text.size() && text[after] == '>') return after + 1;
    }
    return std::string::npos;
}

// Where a comment, CDATA section or processing instruction at text[start]
// ends, or start when there is none there.
std::size_t skip_markup(const std::string &text, std::size_t start)
{
    const struct { const char *open, *close; } kinds[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    for (const auto &kind : kinds) {
        if (text.compare(start, std::strlen(kind.open), kind.open) == 0) {
            std::size_t end = text.find(kind.close, start + std::strlen(kind.open));
            return end == std::string::npos ? text.size() : end + std::strlen(kind.close);
        }
    }
    return start;
}

}  // namespace

std::string drop_annotations(const std::string &text)
{
    std::string kept;
    kept.reserve(text.size() / 2);
    std::size_t copied = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at)) {
        std::size_t skipped = skip_markup(text, at);
        if (skipped != at) {
            at = skipped;
            continue;
        }
        std::string name = annotation_tag_at(text, at);
        std::size_t end = name.empty() ? std::string::npos : element_end(text, at, name);
        if (end == std::string::npos) {
            at++;
            continue;
        }
        kept.append(text, copied, at - copied);
        for (std::size_t k = at; k < end; k++) {
            if (text[k] == '\n') kept += '\n';
        }
        copied = at = end;
    }
    kept.append(text, copied, std::string::npos);
    return kept;
}
