// Files that appear whole or not at all: the text goes to a temporary file
// beside the target and is renamed over the target. A run killed at any
// moment leaves either the old file or the new one, never half of one (and
// at worst a temporary file that cleanup removes). Against a node that
// fails before its disk has the data, a result file is flushed to disk
// before the rename; checkpoint files need not be, as a damaged one is
// found when it is read and its work is done again.
#ifndef QUARVEL_ATOMIC_FILE_H
#define QUARVEL_ATOMIC_FILE_H

#include <string>

namespace quarvel {

enum class Flush { ToDisk, Later };

// Writes text to path through a temporary file and a rename. Throws
// std::runtime_error naming the file and the system's reason.
void writeFileAtomically(const std::string &path, const std::string &text, Flush flush);

// Renames a finished temporary file over path after flushing it to disk.
void commitTemporaryFile(const std::string &temporary, const std::string &path);

// The temporary name writeFileAtomically uses for path in this process.
std::string temporaryNameFor(const std::string &path);

// True when name is one of those temporary names (to clean them up).
bool isTemporaryName(const std::string &name);

// Reads a whole file; throws std::runtime_error naming it when it cannot.
std::string readWholeFile(const std::string &path);

}  // namespace quarvel

#endif
