#include "mat_variable.h"

#include "mat_elements.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace quarvel {
namespace {

using namespace matfile;

// Enough of an element for its tag, array flags, dimensions and name (a
// name has at most 63 characters).
const size_t kHeadBytes = 512;

// The variable name of a miMATRIX element (its tag first), or "" where
// the bytes end before it: the array flags, the dimensions, then the
// name, each a subelement padded to 8 bytes; the name may be in the small
// form, its size in the upper half of its tag's first word.
std::string elementName(const std::vector<unsigned char> &element)
{
    if (element.size() < 8 || wordAt(element.data()) != kMiMatrix)
        return "";
    size_t at = 8;
    for (int skipped = 0; skipped < 2; ++skipped) {  // the array flags, the dimensions
        if (element.size() < at + 8)
            return "";
        uint32_t size = wordAt(element.data() + at + 4);
        at += 8 + ((size + 7) & ~(size_t)7);
    }
    if (element.size() < at + 8)
        return "";
    uint32_t first = wordAt(element.data() + at);
    size_t size = first >> 16 ? first >> 16 : wordAt(element.data() + at + 4);
    size_t start = first >> 16 ? at + 4 : at + 8;
    if (size > 63 || element.size() < start + size)
        return "";
    return std::string(element.begin() + start, element.begin() + start + size);
}

}  // namespace

bool copyMatVariable(const std::string &path, const std::string &name, const std::string &out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!isLittleEndianVersion5(file))
        return false;
    size_t at = kHeaderBytes;
    while (file.size() - at >= 8) {
        uint32_t type = wordAt(file.data() + at), bytes = wordAt(file.data() + at + 4);
        if (bytes > file.size() - at - 8)
            return false;
        const unsigned char *body = file.data() + at + 8;
        std::vector<unsigned char> head =
            type == kMiCompressed ? inflatedHead(body, bytes, kHeadBytes)
                                  : std::vector<unsigned char>(body - 8, body + std::min<size_t>(bytes, kHeadBytes - 8));
        if (elementName(head) == name) {
            std::ofstream copy(out, std::ios::binary | std::ios::trunc);
            copy.write(reinterpret_cast<const char *>(file.data()), kHeaderBytes);
            copy.write(reinterpret_cast<const char *>(file.data() + at), 8 + (std::streamsize)bytes);
            return (bool)copy;
        }
        at += 8 + (size_t)bytes;
    }
    return false;
}

}  // namespace quarvel
