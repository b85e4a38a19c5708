#include "mat_inflate.h"

#include "mat_elements.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <stdexcept>
#include <vector>

namespace quarvel {
namespace {

using namespace matfile;

const unsigned char kStructClass = 2;  // mxSTRUCT_CLASS in an array's flags
// A genome-scale model inflates to a few MB (Recon3D: 6 MB); a file whose
// variables inflate past this is left to matio, which reads one variable at
// a time without a copy of the file in memory.
const size_t kLargestInflated = (size_t)1 << 30;
const size_t kInflateStep = (size_t)1 << 22;

enum class Inflated { Whole, TooLarge, Damaged };

// Whether a compressed element holds a struct: its first 24 bytes inflated
// are the miMATRIX tag and the array flags (a miUINT32 tag, then the class
// in the low byte). Only a struct can be the model; any other variable
// stays compressed, so that a large one beside the model costs nothing.
bool holdsStruct(const unsigned char *in, size_t size)
{
    std::vector<unsigned char> head = inflatedHead(in, size, 24);
    // A head that does not inflate is inflated whole below, and refused there.
    return head.size() < 24 ||
           (wordAt(head.data()) == kMiMatrix && wordAt(head.data() + 8) == kMiUint32 && head[16] == kStructClass);
}

// Inflates one compressed element onto out: a whole miMATRIX element whose
// own tag gives its size, and not a byte more or less.
Inflated inflateElement(const unsigned char *in, size_t size, std::vector<unsigned char> &out)
{
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        throw std::bad_alloc();
    stream.next_in = const_cast<unsigned char *>(in);
    stream.avail_in = (uInt)size;
    size_t start = out.size();
    unsigned char tag[8];
    stream.next_out = tag;
    stream.avail_out = sizeof tag;
    int status = inflate(&stream, Z_SYNC_FLUSH);
    uint32_t type, bytes;
    std::memcpy(&type, tag, 4);
    std::memcpy(&bytes, tag + 4, 4);
    bool matrix = stream.avail_out == 0 && type == kMiMatrix && (status == Z_OK || status == Z_STREAM_END);
    bool fits = matrix && start + sizeof tag + bytes <= kLargestInflated;
    if (fits) {
        // In steps, so that a tag that claims more than its stream holds
        // costs only what the stream gives.
        out.insert(out.end(), tag, tag + sizeof tag);
        size_t end = start + sizeof tag + bytes;
        do {
            size_t at = out.size();
            out.resize(std::min(end, at + kInflateStep));
            stream.next_out = out.data() + at;
            stream.avail_out = (uInt)(out.size() - at);
            status = inflate(&stream, Z_NO_FLUSH);
            out.resize(out.size() - stream.avail_out);
        } while (status == Z_OK && out.size() < end);
        // Full: the stream must end here, its checksum read.
        if (status == Z_OK && out.size() == end) {
            stream.next_out = out.data() + end;
            stream.avail_out = 0;
            status = inflate(&stream, Z_FINISH);
        }
    }
    bool whole = fits && status == Z_STREAM_END && out.size() == start + sizeof tag + bytes;
    inflateEnd(&stream);
    if (!whole)
        out.resize(start);
    return whole ? Inflated::Whole : matrix && !fits ? Inflated::TooLarge : Inflated::Damaged;
}

// The file with each compressed struct inflated and every other element
// as it is. Whole where at least one struct was compressed; TooLarge where
// one inflates past what this copy takes, or none is compressed (the file
// is left to matio); Damaged where an element runs past the file's end or
// a compressed struct does not inflate whole.
Inflated inflateFile(const std::vector<unsigned char> &file, std::vector<unsigned char> &out)
{
    out.assign(file.begin(), file.begin() + kHeaderBytes);
    bool compressed = false;
    size_t at = kHeaderBytes;
    while (at < file.size()) {
        if (file.size() - at < 8)
            return Inflated::Damaged;
        uint32_t type = wordAt(file.data() + at), bytes = wordAt(file.data() + at + 4);
        if (bytes > file.size() - at - 8)
            return Inflated::Damaged;
        const unsigned char *body = file.data() + at + 8;
        if (type == kMiCompressed && holdsStruct(body, bytes)) {
            Inflated element = inflateElement(body, bytes, out);
            if (element != Inflated::Whole)
                return element;
            compressed = true;
        } else {
            out.insert(out.end(), file.data() + at, body + bytes);
        }
        at += 8 + (size_t)bytes;
    }
    return compressed ? Inflated::Whole : Inflated::TooLarge;
}

}  // namespace

InflatedMatFile::~InflatedMatFile()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

std::string InflatedMatFile::open(const std::string &path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? (std::streamoff)in.tellg() : -1;
    if (size < (std::streamoff)kHeaderBytes)
        return path;
    std::vector<unsigned char> file((size_t)size);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char *>(file.data()), size) || !isLittleEndianVersion5(file))
        return path;
    std::vector<unsigned char> inflated;
    Inflated whole = inflateFile(file, inflated);
    if (whole == Inflated::Damaged)
        throw std::runtime_error(path + ": the MAT file is damaged: a compressed variable in it is cut "
                                 "short or does not inflate whole.");
    if (whole != Inflated::Whole)
        return path;

    // The copy in an anonymous memory file, read through its /proc name.
    int descriptor = memfd_create("quarvel-mat", MFD_CLOEXEC);
    if (descriptor < 0)
        return path;
    size_t written = 0;
    while (written < inflated.size()) {
        ssize_t step = write(descriptor, inflated.data() + written, inflated.size() - written);
        if (step <= 0) {
            close(descriptor);
            return path;
        }
        written += (size_t)step;
    }
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = descriptor;
    return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace quarvel
