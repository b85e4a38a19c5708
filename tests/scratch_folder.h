// Scratch folders for tests: one per name under a folder of this
// process, removed when the test program ends.
#ifndef TESTS_SCRATCH_FOLDER_H
#define TESTS_SCRATCH_FOLDER_H

#include <filesystem>
#include <string>

#include <unistd.h>

inline std::filesystem::path scratchRoot()
{
    return std::filesystem::temp_directory_path() / ("quarvel-test-" + std::to_string(getpid()));
}

inline std::string scratchFolder(const std::string &name)
{
    std::filesystem::path dir = scratchRoot() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The process's scratch folders go when its tests end.
struct ScratchCleaner {
    ~ScratchCleaner()
    {
        std::error_code ignored;
        std::filesystem::remove_all(scratchRoot(), ignored);
    }
};
inline ScratchCleaner scratchCleaner;

#endif
