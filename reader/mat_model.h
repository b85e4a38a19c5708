// Reading COBRA-style MAT files (MATLAB v5, v7 and v7.3) into a
// MetabolicModel, with the conventions such files follow: the model is the
// one struct in the file, whatever its variable name; osenseStr ('max' or
// 'min') stands in for a missing osense; csense may be a char row, a char
// column or a cell of chars; rev is ignored; a model that carries both A
// and S is read by its S (A only where there is no S), as fvaread does.
#ifndef QUARVEL_MAT_MODEL_H
#define QUARVEL_MAT_MODEL_H

#include "metabolic_model.h"

#include <string>

namespace quarvel {

// Reads the model in the MAT file at path, and the name of its variable
// into variable when given. Throws std::runtime_error with a message that
// names the file and what is wrong with it.
MetabolicModel readMatModel(const std::string &path, std::string *variable = nullptr);

}  // namespace quarvel

#endif
