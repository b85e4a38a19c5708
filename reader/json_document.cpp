// From JSON text to a RapidJSON document, with the text's own faults (not
// JSON, nested too deep, numbers out of range) told with line and column.
#include <algorithm>
#include <charconv>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "json_parts.h"

namespace {

using rapidjson::SizeType;

// Passes the parser's events on to the document, refusing nesting past
// json_depth_limit. Numbers arrive as their text and are converted here by
// from_chars, which rounds correctly and ignores the host's locale.
struct LimitedBuilder {
    rapidjson::Document &document;
    std::size_t depth = 0;
    std::string refusal;  // why the parse was stopped, "" when it was not

    bool Null() { return document.Null(); }
    bool Bool(bool b) { return document.Bool(b); }
    bool Int(int i) { return document.Int(i); }
    bool Uint(unsigned i) { return document.Uint(i); }
    bool Int64(int64_t i) { return document.Int64(i); }
    bool Uint64(uint64_t i) { return document.Uint64(i); }
    bool Double(double d) { return document.Double(d); }
    bool String(const char *s, SizeType length, bool copy) { return document.String(s, length, copy); }
    bool Key(const char *s, SizeType length, bool copy) { return document.Key(s, length, copy); }
    bool StartObject() { return deeper() && document.StartObject(); }
    bool StartArray() { return deeper() && document.StartArray(); }
    bool EndObject(SizeType count) { depth--; return document.EndObject(count); }
    bool EndArray(SizeType count) { depth--; return document.EndArray(count); }

    bool RawNumber(const char *s, SizeType length, bool)
    {
        double value = 0;
        const char *end = s + length;
        // from_chars takes no leading '+', which JSON does not have either.
        auto [stop, fault] = std::from_chars(s, end, value);
        if (fault == std::errc() && stop == end) return document.Double(value);
        refusal = "the number " + std::string(s, length) +
                  (fault == std::errc::result_out_of_range
                       ? " is out of the range of double-precision numbers"
                       : " cannot be read");
        return false;
    }

    bool deeper()
    {
        if (++depth <= json_depth_limit) return true;
        refusal = "the text nests deeper than " + std::to_string(json_depth_limit) +
                  " levels of lists and objects, far more than a model needs";
        return false;
    }
};

// The length of the UTF-8 character that begins with lead, 0 when no
// character begins so.
std::size_t utf8_length(unsigned lead)
{
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // a continuation, or an overlong form
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF5 ? 4 : 0;
}

// Where the text stops being UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF included), or npos. RapidJSON's own check reads
// past the end of a text that ends inside a character, so it is not used.
std::size_t first_invalid_utf8(const std::string &text)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        unsigned lead = bytes[i];
        std::size_t length = utf8_length(lead);
        if (length == 0 || length > size - i) return i;
        // The second byte's range rules out overlong forms, surrogates and
        // code points past U+10FFFF; the others are plain continuations.
        unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        if (length > 1 && (bytes[i + 1] < low || bytes[i + 1] > high)) return i;
        for (std::size_t k = 2; k < length; k++) {
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
        }
        i += length;
    }
    return std::string::npos;
}

std::string place_of(const std::string &text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1 + std::count(text.begin(), text.begin() + offset, '\n');
    std::size_t newline = offset == 0 ? std::string::npos : text.rfind('\n', offset - 1);
    std::size_t column = newline == std::string::npos ? offset + 1 : offset - newline;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

void parse_json_text(const std::string &text, rapidjson::Document &document)
{
    // RapidJSON reads a NUL byte as the end of the text.
    std::size_t nul = text.find('\0');
    if (nul != std::string::npos) {
        throw JsonReadError("not valid JSON at " + place_of(text, nul) +
                            ": the file holds binary data (a NUL byte)");
    }
    std::size_t invalid = first_invalid_utf8(text);
    if (invalid != std::string::npos) {
        throw JsonReadError("not valid JSON at " + place_of(text, invalid) +
                            ": the text is not UTF-8 there");
    }
    // A UTF-8 byte-order mark says what the check above found; it is passed over.
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Iterative: the parser's own stack does not grow with the nesting.
    // NaN and Infinity are taken as numbers, as Octave's jsondecode takes
    // them; the model's checks then refuse them where they are not allowed.
    const unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
                           rapidjson::kParseNanAndInfFlag;
    rapidjson::StringStream stream(text.c_str() + start);
    rapidjson::ParseResult result;
    std::string refusal;
    auto generate = [&](rapidjson::Document &target) {
        LimitedBuilder builder{target, 0, {}};
        rapidjson::Reader reader;
        result = reader.Parse<flags>(stream, builder);
        refusal = builder.refusal;
        return !result.IsError();
    };
    document.Populate(generate);
    if (!result.IsError()) return;
    std::string where = place_of(text, start + result.Offset());
    if (!refusal.empty()) throw JsonReadError(where + ": " + refusal);
    std::string why = rapidjson::GetParseError_En(result.Code());
    if (!why.empty() && why.back() == '.') why.pop_back();
    throw JsonReadError("not valid JSON at " + where + ": " + why);
}
