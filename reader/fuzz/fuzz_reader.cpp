// libFuzzer harness of the SBML reader: any bytes as SBML text, through
// the annotation filter, libSBML and every reading step. A refusal is fine;
// a crash, a sanitizer report or a leak is a fault. Seeds: fuzz/corpus/reader.
#include <cstdint>
#include <string>

#include "sbml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    SbmlReadOptions options;
    options.strip_prefixes = size % 2 == 0;  // both ways of naming ids
    MetabolicModel model;
    std::string error;
    bool read = read_sbml_text(text, "input", options, model, error);
    if (read == error.empty()) return 0;
    __builtin_trap();  // success with a message, or failure without one
}
