// A fast 64-bit hash of bytes (FNV-1a), by which the checkpoint and the
// result files know a model file's content: a file edited in place and
// given its old size and time stamp back (as cp -p, rsync -a and tar do)
// still gets another hash. Not a defence against a file made to collide.
#ifndef QUARVEL_FILE_HASH_H
#define QUARVEL_FILE_HASH_H

#include <cstdint>
#include <string>

namespace quarvel {

// The hash of text, to start from FNV_START or to go on from an earlier part.
const std::uint64_t FNV_START = 0xcbf29ce484222325ULL;
std::uint64_t hashBytes(const char *bytes, std::size_t count, std::uint64_t hash = FNV_START);

// "fnv1a64:" and the hash in 16 hexadecimal digits.
std::string hashText(std::uint64_t hash);

// hashText of the whole file's bytes; "" when the file cannot be read to
// its end (the model's read then says why).
std::string fileContentHash(const std::string &path);

}  // namespace quarvel

#endif
