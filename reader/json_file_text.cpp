// The JSON file's text with a cap on its size: a small .json.gz may
// inflate to gigabytes, and the host should refuse it rather than run out
// of memory.
#include "json_parts.h"
#include "model_text.h"

std::string read_json_file_text(const std::string &path)
{
    return read_limited_model_text(path);
}
