/*
 * Creates the lock file where needed and asks for an exclusive lock without waiting; a refusal
 * becomes an error that tells a held lock from other failures.
 */
#include "run_lock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace quarvel {

void lockResultFolder(const std::string &outDir)
{
    std::filesystem::path folder = std::filesystem::path(outDir) / ".quarvel-fva";
    std::filesystem::create_directories(folder);
    std::string path = (folder / "lock").string();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    // A POSIX record lock: it also holds on network file systems.
    struct flock whole = {};
    // l_len stays 0, which covers the file to its end, however long.
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) == 0)
        return;  // fd stays open: the lock lasts as long as the process
    // Kept now, because the next fcntl and close may overwrite errno.
    int reason = errno;
    struct flock holder = whole;
    std::string who;
    // The holder may have ended since the refusal; then F_UNLCK comes back and no pid is named.
    if (fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK)
        who = " (process " + std::to_string(holder.l_pid) + ")";
    close(fd);
    if (reason != EACCES && reason != EAGAIN)
        throw std::runtime_error("cannot lock " + path + ": " + std::strerror(reason));
    throw std::runtime_error("another quarvel-fva run" + who + " is writing to " + outDir +
                             "; wait for it to end, or give this run another --out folder");
}

}  // namespace quarvel
