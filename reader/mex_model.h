// The MEX side of the reader: call arguments in, the model struct out.
#ifndef MEX_MODEL_H
#define MEX_MODEL_H

#include <string>

#include "mex.h"
#include "metabolic_model.h"
#include "sbml_reader.h"

// The file name, the first argument of the reader's call (model =
// reader(file, ...)). Returns "" or a sentence that names the fault.
std::string read_file_argument(int nrhs, const mxArray *prhs[], const std::string &reader,
                               std::string &file);

// The file name and options of readsbml(file, name, value, ...). Returns ""
// or a sentence that names the faulty argument.
std::string read_call_arguments(int nrhs, const mxArray *prhs[], std::string &file,
                                SbmlReadOptions &options);

// The model as the struct fva takes: S sparse, vectors as columns, ids and
// names as cell columns, csense a char column, description a char row.
// With every_annotation false, the annotations the model has none of are
// left out rather than given empty.
mxArray *model_to_struct(const MetabolicModel &model, bool every_annotation = true);

#endif
