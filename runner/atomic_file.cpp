/*
 * Replaces files by writing a temporary one beside the target and renaming it over the target, so
 * a reader opening the path finds the old content or the new, not a half-written file. Failures
 * are thrown as runtime_error with the system's reason.
 */
#include "atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace quarvel {

static const char TEMPORARY_MARK[] = ".part-";

static std::runtime_error fileError(const std::string &what, const std::string &path)
{
    // Reads errno, so call it before anything else can change that value.
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

std::string temporaryNameFor(const std::string &path)
{
    // Staying in the target's directory keeps the rename within one directory; the process id
    // keeps two processes apart.
    return path + TEMPORARY_MARK + std::to_string(getpid());
}

bool isTemporaryName(const std::string &name)
{
    return name.find(TEMPORARY_MARK) != std::string::npos;
}

// Flushes a file's data to the disk: a node that fails after the rename
// must not leave a renamed file whose blocks never reached the disk.
static void flushToDisk(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw fileError("cannot reopen", path);
    int failed = fsync(fd);
    close(fd);
    if (failed != 0)
        throw fileError("cannot flush", path);
}

static void renameInto(const std::string &temporary, const std::string &path)
{
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The error is built before the cleanup, because remove may overwrite errno.
        std::runtime_error failure = fileError("cannot rename into", path);
        std::remove(temporary.c_str());
        throw failure;
    }
}

void commitTemporaryFile(const std::string &temporary, const std::string &path)
{
    flushToDisk(temporary);
    renameInto(temporary, path);
}

void writeFileAtomically(const std::string &path, const std::string &text, Flush flush)
{
    std::string temporary = temporaryNameFor(path);
    FILE *file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        throw fileError("cannot write", temporary);
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing writes out buffered data, so a full disk may show only here.
    bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::runtime_error failure = fileError("cannot write", temporary);
        std::remove(temporary.c_str());
        throw failure;
    }
    if (flush == Flush::ToDisk)
        flushToDisk(temporary);
    renameInto(temporary, path);
}

std::string readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw fileError("cannot read", path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace quarvel
