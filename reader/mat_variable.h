// One variable of a MAT v5 file copied alone into a file of its own, its
// bytes as they are (compressed or not), for a host whose own MAT reader
// inflates every variable of a file it loads, even one it was not asked
// for: loaded from the copy, a large variable beside the model costs
// nothing.
#ifndef QUARVEL_MAT_VARIABLE_H
#define QUARVEL_MAT_VARIABLE_H

#include <string>

namespace quarvel {

// Writes the header of the MAT file at path and its variable `name` to
// out. False, with nothing written, where the file is not a little-endian
// v5 file (v7.3, big-endian) or holds no variable of that name whole.
bool copyMatVariable(const std::string &path, const std::string &name, const std::string &out);

}  // namespace quarvel

#endif
