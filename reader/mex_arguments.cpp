// read_file_argument and read_call_arguments: the arguments of readsbml
// and readjson, checked before any file is opened.
#include <cctype>
#include <vector>

#include "mex_model.h"

namespace {

// Accepts '' as well as a character row, since a 0-by-0 array has no more than one row. A char
// matrix of two or more rows fails, so its columns never run together into one name.
bool is_text(const mxArray *array)
{
    return mxIsChar(array) && mxGetM(array) <= 1;
}

std::string text_of(const mxArray *array)
{
    std::size_t length = mxGetNumberOfElements(array);
    // One char more than the array holds, for the terminating null that mxGetString writes.
    std::vector<char> buffer(length + 1, '\0');
    if (mxGetString(array, buffer.data(), buffer.size()) != 0 && length > 0) return "";
    return std::string(buffer.data());
}

bool is_flag(const mxArray *array)
{
    // A numeric 0 or 1 passes as well as a logical. Complex values are refused because mxGetScalar
    // would read only their real part.
    return (mxIsLogical(array) || mxIsNumeric(array)) && mxGetNumberOfElements(array) == 1 &&
           !mxIsComplex(array);
}

}  // namespace

std::string read_file_argument(int nrhs, const mxArray *prhs[], const std::string &reader,
                               std::string &file)
{
    if (nrhs < 1) return reader + " needs a file name: model = " + reader + "(file)";
    if (!is_text(prhs[0]) || mxGetNumberOfElements(prhs[0]) == 0) {
        return "the file name must be a non-empty character row";
    }
    file = text_of(prhs[0]);
    return "";
}

std::string read_call_arguments(int nrhs, const mxArray *prhs[], std::string &file,
                                SbmlReadOptions &options)
{
    std::string problem = read_file_argument(nrhs, prhs, "readsbml", file);
    if (!problem.empty()) return problem;
    // nrhs counts the file name too, so whole pairs leave it odd: readsbml(file, 'stripPrefixes',
    // true) has nrhs 3. This also guarantees that prhs[k + 1] exists in the loop below.
    if (nrhs % 2 == 0) return "options come in name, value pairs";
    for (int k = 1; k < nrhs; k += 2) {
        std::string name = is_text(prhs[k]) ? text_of(prhs[k]) : "";
        // The comparison ignores case through this copy, while name keeps the caller's spelling
        // for the message. A name that is not text becomes "" and is reported without quotes.
        std::string lower = name;
        for (char &ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower != "stripprefixes") {
            return "unknown option" + (name.empty() ? std::string() : " '" + name + "'") +
                   "; the one option is 'stripPrefixes'";
        }
        if (!is_flag(prhs[k + 1])) return "'stripPrefixes' must be true or false";
        // A repeated option overwrites the earlier one; with no pairs, options stays as the caller
        // set it.
        options.strip_prefixes = mxGetScalar(prhs[k + 1]) != 0;
    }
    return "";
}
