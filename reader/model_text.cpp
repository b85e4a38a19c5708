// read_model_text: a model file's text, inflated when it is compressed,
// up to a limit.
#include "model_text.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <zlib.h>

namespace {

// zlib's account of a failed read, in words.
std::string read_failure(gzFile file)
{
    int code = 0;
    std::string why = gzerror(file, &code);
    // Z_ERRNO means the failure came from the file system, so the reason is in errno and not in
    // zlib's message.
    if (code == Z_ERRNO) return std::strerror(errno);
    return "the compressed data is damaged (" + why + ")";
}

}  // namespace

bool read_model_text(const std::string &path, std::size_t max_bytes, std::string &text)
{
    text.clear();
    // Cleared so that a null from gzopen with errno still 0 can be told apart as a lack of memory.
    errno = 0;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error(std::string("cannot open the file: ") +
                                 (errno != 0 ? std::strerror(errno) : "out of memory"));
    }
    // zlib accepts a new buffer size only before the first read.
    gzbuffer(file, 1 << 17);
    char chunk[1 << 16];
    for (;;) {
        // gzread passes a file that is not gzip through unchanged, so plain and compressed files
        // share this loop.
        int got = gzread(file, chunk, sizeof chunk);
        if (got < 0) {
            // Fetched before gzclose, which frees the message along with the file.
            std::string why = read_failure(file);
            gzclose(file);
            throw std::runtime_error("cannot read the file: " + why);
        }
        if (got == 0) break;
        // text never grows past max_bytes, so the subtraction cannot wrap. With a limit of 100000,
        // a first chunk of 65536 leaves 34464; a text of exactly the limit still passes.
        if (static_cast<std::size_t>(got) > max_bytes - text.size()) {
            gzclose(file);
            text.clear();
            text.shrink_to_fit();
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    int code = gzclose(file);
    // A gzip stream that is cut short can end the loop like a normal end of file; gzclose then
    // reports it as Z_BUF_ERROR, so its result must be checked.
    if (code == Z_BUF_ERROR) {
        throw std::runtime_error("the compressed file ends before its data does (cut short?)");
    }
    if (code != Z_OK) {
        throw std::runtime_error("cannot read the file to its end (zlib error " + std::to_string(code) + ")");
    }
    return true;
}
