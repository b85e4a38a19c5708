// What the MAT v5 readers of raw bytes share (mat_inflate.cpp,
// mat_variable.cpp): the layout of a little-endian v5 file, a 128-byte
// header and then elements, each an 8-byte tag (type, size) and its bytes.
#ifndef QUARVEL_MAT_ELEMENTS_H
#define QUARVEL_MAT_ELEMENTS_H

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace quarvel {
namespace matfile {

const size_t kHeaderBytes = 128;
const uint32_t kMiUint32 = 6;
const uint32_t kMiMatrix = 14;
const uint32_t kMiCompressed = 15;

inline uint32_t wordAt(const unsigned char *bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// Little-endian v5: version 0x0100 and "IM" read from the header's end.
inline bool isLittleEndianVersion5(const std::vector<unsigned char> &file)
{
    return file.size() >= kHeaderBytes && file[124] == 0x00 && file[125] == 0x01 && file[126] == 'I' &&
           file[127] == 'M';
}

// The first count bytes of a compressed element, inflated; fewer where the
// element is shorter, none where its stream is damaged.
inline std::vector<unsigned char> inflatedHead(const unsigned char *in, size_t size, size_t count)
{
    std::vector<unsigned char> head(count);
    z_stream stream = {};
    if (inflateInit(&stream) != Z_OK)
        throw std::bad_alloc();
    stream.next_in = const_cast<unsigned char *>(in);
    stream.avail_in = (uInt)size;
    stream.next_out = head.data();
    stream.avail_out = (uInt)head.size();
    int status = inflate(&stream, Z_SYNC_FLUSH);
    head.resize(status == Z_OK || status == Z_STREAM_END ? head.size() - stream.avail_out : 0);
    inflateEnd(&stream);
    return head;
}

}  // namespace matfile
}  // namespace quarvel

#endif
