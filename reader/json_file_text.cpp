// The JSON file's text with a cap on its size: a small .json.gz may
// inflate to gigabytes, and the host should refuse it rather than run out
// of memory.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "json_parts.h"
#include "model_text.h"

namespace {

std::string how_to_raise_limit()
{
    return std::string("to read a larger file, set the environment variable ") +
           json_text_limit_variable + " to more megabytes (in Octave or MATLAB: setenv('" +
           json_text_limit_variable + "', '2000'); in a shell: export " +
           json_text_limit_variable + "=2000)";
}

}  // namespace

// The limit in bytes: json_default_text_limit_mb megabytes, or the number
// of megabytes the environment variable gives.
std::size_t json_text_limit()
{
    const std::size_t megabyte = 1000000;
    const char *setting = std::getenv(json_text_limit_variable);
    if (setting == nullptr || *setting == '\0') return json_default_text_limit_mb * megabyte;
    char *end = nullptr;
    errno = 0;
    unsigned long long mb = std::strtoull(setting, &end, 10);
    bool whole = *end == '\0' && setting[0] != '-' && errno == 0 && mb > 0;
    if (!whole || mb > SIZE_MAX / megabyte) {
        throw JsonReadError(std::string("the environment variable ") + json_text_limit_variable +
                            " is '" + setting +
                            "'; it must be a whole number of megabytes, such as 2000");
    }
    return static_cast<std::size_t>(mb) * megabyte;
}

std::string read_json_file_text(const std::string &path)
{
    const std::size_t limit = json_text_limit();
    std::string text;
    if (read_model_text(path, limit, text)) return text;
    throw JsonReadError("the model's text (inflated, for a compressed file) is larger than " +
                        std::to_string(limit / 1000000) + " MB, the limit of " +
                        json_text_limit_variable + "; " + how_to_raise_limit());
}
