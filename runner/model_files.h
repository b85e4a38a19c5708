// Model files by name: which reader takes a file, and the name its results
// are written under (DIR/NAME.tsv for NAME.xml, NAME.xml.gz or NAME.mat).
#ifndef QUARVEL_MODEL_FILES_H
#define QUARVEL_MODEL_FILES_H

#include "metabolic_model.h"

#include <string>
#include <vector>

namespace quarvel {

// NAME for a model file path; "" when the file is none of the kinds read.
std::string resultName(const std::string &path);

// The message for a path that resultName gives no NAME.
std::string notModelFileText(const std::string &path);

// outDir/NAME.EXTENSION: where a result of NAME goes.
std::string resultPath(const std::string &outDir, const std::string &name, const std::string &extension);

// Reads a model file of any kind read. Throws std::runtime_error naming
// the file and the problem.
MetabolicModel readModelFile(const std::string &path);

// Empty when no two files would write results of the same name; else a
// message naming the two that clash.
std::string modelListProblem(const std::vector<std::string> &paths);

// Empty when no result file of the run (NAME.FORMAT under outDir, and
// NAME.mat with writeMat) is one of its model files; else a message naming
// both.
std::string resultOverwritesModelProblem(const std::vector<std::string> &paths, const std::string &outDir,
                                         const std::string &format, bool writeMat);

}  // namespace quarvel

#endif
