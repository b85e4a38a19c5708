// Where a run's results go: DIR/NAME.EXTENSION for the model file NAME.*,
// and the checks that no two results, and no result and model file, share
// a path.
#ifndef QUARVEL_RESULT_FILES_H
#define QUARVEL_RESULT_FILES_H

#include <string>
#include <vector>

namespace quarvel {

// outDir/NAME.EXTENSION: where a result of NAME goes.
std::string resultPath(const std::string &outDir, const std::string &name, const std::string &extension);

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
