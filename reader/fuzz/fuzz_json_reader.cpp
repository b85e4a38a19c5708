// libFuzzer harness of the JSON reader: any bytes as JSON text, through
// the parser with its nesting limit and every reading step. A refusal is
// fine; a crash, a sanitizer report or a leak is a fault. Seeds:
// fuzz/corpus/json_reader.
#include <cstdint>
#include <string>

#include "json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    MetabolicModel model;
    std::string error;
    bool read = read_json_text(text, "input", model, error);
    if (read == error.empty()) return 0;
    __builtin_trap();  // success with a message, or failure without one
}
