// A MAT v5 file with compressed variables, rewritten uncompressed into an
// anonymous file in memory for matio to read. matio inflates a compressed
// variable element by element, with a file seek (a system call) after each
// step: 311,000 of them for RECON1, two thirds of its reading time. The same
// variables uncompressed read three times as fast.
#ifndef QUARVEL_MAT_INFLATE_H
#define QUARVEL_MAT_INFLATE_H

#include <string>

namespace quarvel {

// Holds the memory file while it is read; closing it frees the memory.
class InflatedMatFile {
public:
    InflatedMatFile() = default;
    InflatedMatFile(const InflatedMatFile &) = delete;
    InflatedMatFile &operator=(const InflatedMatFile &) = delete;
    ~InflatedMatFile();

    // The path to give matio for the file at path: the memory file's (its
    // compressed structs inflated, any other variable left compressed, as
    // only a struct can be the model), or path itself where the file is
    // not a little-endian v5 file with compressed structs (v7.3,
    // uncompressed, big-endian) or one inflates past 1 GiB: matio then
    // reads, or refuses, the file as it is. Throws
    // std::runtime_error naming the file where a compressed struct is cut
    // short or does not inflate whole (zlib checks every byte; matio reads
    // some such streams without a word).
    std::string open(const std::string &path);

private:
    int descriptor_ = -1;
};

}  // namespace quarvel

#endif
