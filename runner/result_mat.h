// The result as a MAT file: one struct `result` with the fields of the
// front door's fva result (rxns, min, max, objective, held, percent, solver, and
// status with code, message and reaction), for load() in MATLAB or Octave.
#ifndef QUARVEL_RESULT_MAT_H
#define QUARVEL_RESULT_MAT_H

#include "model_result.h"

#include <string>

namespace quarvel {

// Writes path whole (a temporary file, then a rename). Throws
// std::runtime_error naming the file when it cannot.
void writeResultMat(const std::string &path, const ModelResult &result);

}  // namespace quarvel

#endif
