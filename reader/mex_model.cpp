// model_to_struct: a MetabolicModel as an Octave or MATLAB struct.
#include <vector>

#include "mex_model.h"

namespace {

mxArray *column_of(const std::vector<double> &values)
{
    mxArray *array = mxCreateDoubleMatrix(values.size(), 1, mxREAL);
    double *data = mxGetPr(array);
    for (std::size_t i = 0; i < values.size(); i++) data[i] = values[i];
    return array;
}

mxArray *cell_column_of(const std::vector<std::string> &texts)
{
    mxArray *cell = mxCreateCellMatrix(texts.size(), 1);
    for (std::size_t i = 0; i < texts.size(); i++) {
        mxSetCell(cell, i, mxCreateString(texts[i].c_str()));
    }
    return cell;
}

mxArray *char_column_of(const std::string &text)
{
    mwSize dims[2] = {static_cast<mwSize>(text.size()), 1};
    mxArray *array = mxCreateCharArray(2, dims);
    mxChar *data = static_cast<mxChar *>(mxGetData(array));
    for (std::size_t i = 0; i < text.size(); i++) data[i] = static_cast<mxChar>(text[i]);
    return array;
}

mxArray *sparse_of(const MetabolicModel &model)
{
    std::size_t nnz = model.values.size();
    mxArray *array = mxCreateSparse(model.rows, model.columns, nnz > 0 ? nnz : 1, mxREAL);
    mwIndex *column_start = mxGetJc(array);
    mwIndex *row = mxGetIr(array);
    double *value = mxGetPr(array);
    for (std::size_t j = 0; j <= model.columns; j++) column_start[j] = model.columnStarts[j];
    for (std::size_t k = 0; k < nnz; k++) {
        row[k] = model.rowIndices[k];
        value[k] = model.values[k];
    }
    return array;
}

}  // namespace

mxArray *model_to_struct(const MetabolicModel &model)
{
    const char *fields[] = {"S",      "b",        "c",        "lb",         "ub",
                            "csense", "osense",   "rxns",     "mets",       "rxnNames",
                            "metNames", "subSystems", "genes", "grRules", "description"};
    const int count = sizeof fields / sizeof fields[0];
    mxArray *s = mxCreateStructMatrix(1, 1, count, fields);
    mxSetField(s, 0, "S", sparse_of(model));
    mxSetField(s, 0, "b", column_of(model.rhs));
    mxSetField(s, 0, "c", column_of(model.objective));
    mxSetField(s, 0, "lb", column_of(model.lower));
    mxSetField(s, 0, "ub", column_of(model.upper));
    mxSetField(s, 0, "csense", char_column_of(model.rowSenses));
    mxSetField(s, 0, "osense", mxCreateDoubleScalar(model.objectiveSense));
    mxSetField(s, 0, "rxns", cell_column_of(model.rxns));
    mxSetField(s, 0, "mets", cell_column_of(model.mets));
    mxSetField(s, 0, "rxnNames", cell_column_of(model.rxnNames));
    mxSetField(s, 0, "metNames", cell_column_of(model.metNames));
    mxSetField(s, 0, "subSystems", cell_column_of(model.subSystems));
    mxSetField(s, 0, "genes", cell_column_of(model.genes));
    mxSetField(s, 0, "grRules", cell_column_of(model.grRules));
    mxSetField(s, 0, "description", mxCreateString(model.description.c_str()));
    return s;
}
