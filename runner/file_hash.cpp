/*
 * Carries one running hash through a file read in blocks of 1 MiB, so the hash does not depend on
 * where the blocks end.
 */
#include "file_hash.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace quarvel {

std::uint64_t hashBytes(const char *bytes, std::size_t count, std::uint64_t hash)
{
    const std::uint64_t prime = 0x100000001b3ULL;
    for (std::size_t i = 0; i < count; ++i) {
        // Where char is signed, a negative one without the cast would extend its sign into the
        // upper 56 bits.
        hash ^= (unsigned char)bytes[i];
        hash *= prime;
    }
    return hash;
}

std::string hashText(std::uint64_t hash)
{
    char text[32];
    std::snprintf(text, sizeof text, "fnv1a64:%016llx", (unsigned long long)hash);
    return text;
}

std::string fileContentHash(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "";
    std::vector<char> block(1 << 20);
    std::uint64_t hash = FNV_START;
    while (in) {
        // The last read falls short and fails, yet gcount still counts the bytes it got.
        in.read(block.data(), (std::streamsize)block.size());
        hash = hashBytes(block.data(), (std::size_t)in.gcount(), hash);
    }
    if (in.bad() || !in.eof())
        return "";
    return hashText(hash);
}

}  // namespace quarvel
