// readsbml: model = readsbml(file, 'stripPrefixes', true) for Octave and
// MATLAB. The help is in readsbml.m.
#include "mex_model.h"

// The reading runs here, so that its memory is freed before an error
// leaves mexFunction.
static std::string read_into(int nrhs, const mxArray *prhs[], mxArray *&result)
{
    std::string file, error;
    SbmlReadOptions options;
    error = read_call_arguments(nrhs, prhs, file, options);
    MetabolicModel model;
    if (error.empty() && read_sbml_model(file, options, model, error)) {
        result = model_to_struct(model);
    }
    return error;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    static std::string error;
    if (nlhs > 1) mexErrMsgIdAndTxt("readsbml:badCall", "readsbml returns one model");
    mxArray *model = nullptr;
    error = read_into(nrhs, prhs, model);
    if (model == nullptr) mexErrMsgIdAndTxt("readsbml:notRead", "%s", error.c_str());
    plhs[0] = model;
}
