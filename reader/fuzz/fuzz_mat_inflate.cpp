// libFuzzer harness of the MAT file inflation: any bytes as a MAT file.
// Falling back to the file itself, or refusing it as damaged, is fine; a
// crash, a sanitizer report, or a copy that is not the file's header and
// whole elements is a fault. Seeds: fuzz/corpus/mat_inflate (project models).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "mat_inflate.h"

static std::string wholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The copy: the input's header, then elements of 8-byte tags whose sizes
// add up to the copy's length.
static bool wellFormed(const std::string &copy, const std::string &input)
{
    if (copy.size() < 128 || copy.compare(0, 128, input, 0, 128) != 0)
        return false;
    size_t at = 128;
    while (at < copy.size()) {
        if (copy.size() - at < 8)
            return false;
        uint32_t bytes;
        copy.copy(reinterpret_cast<char *>(&bytes), 4, at + 4);
        if (bytes > copy.size() - at - 8)
            return false;
        at += 8 + (size_t)bytes;
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = "/tmp/fuzz_mat_inflate." + std::to_string(getpid()) + ".mat";
    std::string input(reinterpret_cast<const char *>(data), size);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << input;
    }
    quarvel::InflatedMatFile inflated;
    std::string readable;
    try {
        readable = inflated.open(path);
    } catch (const std::runtime_error &) {
        return 0;
    }
    // A copy that cannot be read back is a fault too: the exception ends the run.
    if (readable != path && !wellFormed(wholeFile(readable), input))
        __builtin_trap();
    return 0;
}
