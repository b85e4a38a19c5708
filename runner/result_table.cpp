#include "result_table.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarvel {

std::string tableNumber(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";
    if (value == 0)
        value = 0;  // -0 too
    char text[40];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

// The leading characters that make a spreadsheet read a cell as a formula
// (a quoted one too).
static bool readAsFormula(const std::string &text)
{
    return !text.empty() && std::string("=+-@\t\r").find(text[0]) != std::string::npos;
}

// A text field, with an apostrophe before a formula's first character
// unless rawText, quoted where it holds the separator, a quote, a line end
// or the comment sign.
static std::string tableText(const std::string &given, char separator, bool rawText)
{
    std::string text = !rawText && readAsFormula(given) ? "'" + given : given;
    if (text.find_first_of(std::string("\"\n\r#") + separator) == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

Setting textFieldsRecord(bool rawText)
{
    return {"text", rawText ? "raw" : "apostrophe before a leading = + - @ tab or carriage return"};
}

std::string resultTableText(const ModelResult &result, bool commaSeparated, const std::vector<Setting> &record,
                            bool rawText)
{
    char separator = commaSeparated ? ',' : '\t';
    std::string sep(1, separator);
    bool withNames = !result.names.empty();
    std::string out;
    for (const Setting &field : record)
        out += "# " + field.name + sep + tableText(field.value, separator, rawText) + "\n";
    out += "id" + sep + (withNames ? "name" + sep : "") + "min" + sep + "max\n";
    for (size_t i = 0; i < result.ids.size(); ++i) {
        out += tableText(result.ids[i], separator, rawText) + sep;
        if (withNames)
            out += tableText(result.names[i], separator, rawText) + sep;
        out += tableNumber(result.minimum[i]) + sep + tableNumber(result.maximum[i]) + "\n";
    }
    return out;
}

}  // namespace quarvel
