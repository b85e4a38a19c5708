// model_to_struct: a MetabolicModel as an Octave or MATLAB struct.
#include <vector>

#include "mex_model.h"

namespace {

// An empty vector gives a 0-by-1 array, still a column.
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
        // The cell takes ownership of each new string, so nothing here destroys them.
        mxSetCell(cell, i, mxCreateString(texts[i].c_str()));
    }
    return cell;
}

// mxCreateString would give a row, so the array is created n-by-1 and filled one character at a
// time: "EEL" becomes a 3-by-1 char array.
mxArray *char_column_of(const std::string &text)
{
    mwSize dims[2] = {static_cast<mwSize>(text.size()), 1};
    mxArray *array = mxCreateCharArray(2, dims);
    mxChar *data = static_cast<mxChar *>(mxGetData(array));
    for (std::size_t i = 0; i < text.size(); i++) data[i] = static_cast<mxChar>(text[i]);
    return array;
}

// The model already keeps S in compressed columns, the layout of an mxArray sparse matrix, so the
// three arrays are copied across without sorting or merging. Row indices must therefore already
// ascend within each column. Both sides count from zero.
mxArray *sparse_of(const MetabolicModel &model)
{
    std::size_t nnz = model.values.size();
    // A matrix without nonzeros still asks for room for one entry.
    mxArray *array = mxCreateSparse(model.rows, model.columns, nnz > 0 ? nnz : 1, mxREAL);
    mwIndex *column_start = mxGetJc(array);
    mwIndex *row = mxGetIr(array);
    double *value = mxGetPr(array);
    // There is one start more than there are columns, the last being the total count. Starts 0, 2,
    // 3 put entries 0 and 1 in the first column and entry 2 in the second; stopping at j < columns
    // would lose the 3 that ends it.
    for (std::size_t j = 0; j <= model.columns; j++) column_start[j] = model.columnStarts[j];
    for (std::size_t k = 0; k < nnz; k++) {
        row[k] = model.rowIndices[k];
        value[k] = model.values[k];
    }
    return array;
}

}  // namespace

// Works in two passes: the field names are gathered first, because the struct is created with its
// full list, and then each field gets its value. The struct owns the arrays set into it, and the
// caller owns the struct.
mxArray *model_to_struct(const MetabolicModel &model, bool every_annotation)
{
    // Annotations a file does not carry are left out where asked: fva
    // takes a missing rxnNames, not an empty one beside reactions.
    const std::pair<const char *, const std::vector<std::string> *> annotations[] = {
        {"rxnNames", &model.rxnNames}, {"metNames", &model.metNames}, {"subSystems", &model.subSystems},
        {"genes", &model.genes}, {"grRules", &model.grRules}};
    // The order here is the order in which the fields appear in the struct; annotations follow,
    // and description comes last.
    std::vector<const char *> fields = {"S", "b", "c", "lb", "ub", "csense", "osense", "rxns", "mets"};
    for (const auto &annotation : annotations)
        if (every_annotation || !annotation.second->empty()) fields.push_back(annotation.first);
    fields.push_back("description");
    mxArray *s = mxCreateStructMatrix(1, 1, (int)fields.size(), fields.data());
    mxSetField(s, 0, "S", sparse_of(model));
    mxSetField(s, 0, "b", column_of(model.rhs));
    mxSetField(s, 0, "c", column_of(model.objective));
    mxSetField(s, 0, "lb", column_of(model.lower));
    mxSetField(s, 0, "ub", column_of(model.upper));
    mxSetField(s, 0, "csense", char_column_of(model.rowSenses));
    mxSetField(s, 0, "osense", mxCreateDoubleScalar(model.objectiveSense));
    mxSetField(s, 0, "rxns", cell_column_of(model.rxns));
    mxSetField(s, 0, "mets", cell_column_of(model.mets));
    // The test must stay the same as the one that gathered the names: mxSetField can only fill a
    // field the struct was created with, and a declared field left unset would read as [].
    for (const auto &annotation : annotations)
        if (every_annotation || !annotation.second->empty())
            mxSetField(s, 0, annotation.first, cell_column_of(*annotation.second));
    mxSetField(s, 0, "description", mxCreateString(model.description.c_str()));
    return s;
}
