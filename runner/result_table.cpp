#include "result_table.h"

#include <cmath>
#include <cstdio>

namespace quarvel {

// Numbers as spreadsheets and pandas read them back exactly.
static std::string tableNumber(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A text field; in CSV quoted where it holds a comma, a quote or a line end.
static std::string tableText(const std::string &text, bool commaSeparated)
{
    if (!commaSeparated) {
        std::string out = text;
        for (char &c : out)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        return out;
    }
    if (text.find_first_of(",\"\n\r") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string resultTableText(const ModelResult &result, bool commaSeparated)
{
    const char *separator = commaSeparated ? "," : "\t";
    bool withNames = !result.names.empty();
    std::string out = std::string("id") + separator + (withNames ? std::string("name") + separator : "") +
                      "min" + separator + "max\n";
    for (size_t i = 0; i < result.ids.size(); ++i) {
        out += tableText(result.ids[i], commaSeparated) + separator;
        if (withNames)
            out += tableText(result.names[i], commaSeparated) + separator;
        out += tableNumber(result.minimum[i]) + separator + tableNumber(result.maximum[i]) + "\n";
    }
    return out;
}

}  // namespace quarvel
