// readmat: [model, variable] = readmat(file [, copy]) for Octave and
// MATLAB. The help is in readmat.m.
#include "mat_model.h"
#include "mat_variable.h"
#include "mex_model.h"
#include "model_check.h"

#include <stdexcept>
#include <vector>

// The reading runs here, so that its memory is freed before an error
// leaves mexFunction.
static std::string read_into(int nrhs, const mxArray *prhs[], mxArray *&result, std::string &variable)
{
    std::string file, copy;
    std::string error = read_file_argument(nrhs, prhs, "readmat", file);
    if (error.empty() && nrhs > 2) error = "readmat takes the file name and a copy's name";
    if (error.empty() && nrhs == 2 && !(mxIsChar(prhs[1]) && mxGetM(prhs[1]) == 1))
        error = "readmat: the copy's name must be a character row";
    if (!error.empty()) return error;
    if (nrhs == 2) {
        std::vector<char> text(mxGetNumberOfElements(prhs[1]) + 1, '\0');
        mxGetString(prhs[1], text.data(), text.size());
        copy = text.data();
    }
    try {
        MetabolicModel model = quarvel::readMatModel(file, &variable);
        std::string problem = model_problem(model);
        if (!problem.empty()) return file + ": " + problem;
        if (!copy.empty()) quarvel::copyMatVariable(file, variable, copy);
        result = model_to_struct(model, false);  // a MAT model has the fields its file has
    } catch (const std::runtime_error &refusal) {
        return refusal.what();
    } catch (const std::bad_alloc &) {
        return file + ": not enough memory to read the model";
    }
    return "";
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[])
{
    static std::string error;
    if (nlhs > 2) mexErrMsgIdAndTxt("readmat:badCall", "readmat returns the model and its variable's name");
    mxArray *model = nullptr;
    std::string variable;
    error = read_into(nrhs, prhs, model, variable);
    if (model == nullptr) mexErrMsgIdAndTxt("readmat:notRead", "%s", error.c_str());
    plhs[0] = model;
    if (nlhs > 1) plhs[1] = mxCreateString(variable.c_str());
}
