// readjson: model = readjson(file) for Octave and MATLAB. The help is in
// readjson.m.
#include "json_reader.h"
#include "mex_model.h"

// The reading runs here, so that its memory is freed before an error
// leaves mexFunction.
static std::string read_into(int nrhs, const mxArray *prhs[], mxArray *&result)
{
    std::string file;
    std::string error = read_file_argument(nrhs, prhs, "readjson", file);
    if (error.empty() && nrhs > 1) error = "readjson takes one argument, the file name";
    MetabolicModel model;
    if (error.empty() && read_json_model(file, model, error)) {
        result = model_to_struct(model);
    }
    return error;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    static std::string error;
    if (nlhs > 1) mexErrMsgIdAndTxt("readjson:badCall", "readjson returns one model");
    mxArray *model = nullptr;
    error = read_into(nrhs, prhs, model);
    if (model == nullptr) mexErrMsgIdAndTxt("readjson:notRead", "%s", error.c_str());
    plhs[0] = model;
}
