// Model files by name: which reader takes a file, and the NAME a file is
// known by (NAME.xml, NAME.xml.gz, NAME.json, NAME.json.gz or NAME.mat).
#ifndef QUARVEL_MODEL_FILES_H
#define QUARVEL_MODEL_FILES_H

#include "metabolic_model.h"

#include <string>

namespace quarvel {

// NAME for a model file path; "" when the file is none of the kinds read.
std::string resultName(const std::string &path);

// The message for a path that resultName gives no NAME.
std::string notModelFileText(const std::string &path);

// Reads a model file of any kind read. Throws std::runtime_error naming
// the file and the problem.
MetabolicModel readModelFile(const std::string &path);

}  // namespace quarvel

#endif
