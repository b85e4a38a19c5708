/*
 * Builds a result as a tree of matio variables, writes it to a temporary file, reads that file
 * back and only then gives it the final name. The small builders each return a new variable.
 * Setting it as a field or cell hands it to its parent, so one Mat_VarFree on the root releases
 * the whole tree. The file has to be closed before the check, and the check has to pass before the
 * commit.
 */
#include "result_mat.h"

#include "atomic_file.h"

#include <matio.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace quarvel {

namespace {

matvar_t *textVariable(const std::string &text)
{
    size_t dims[2] = {1, text.size()};
    return Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT8, 2, dims, (void *)text.data(), 0);
}

// An n by 1 column of doubles. With the last argument 0 matio copies the data, so the vector need
// not outlive the call.
matvar_t *numberColumn(const std::vector<double> &values)
{
    size_t dims[2] = {values.size(), 1};
    return Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, (void *)values.data(), 0);
}

// The address of the parameter may be passed here only because matio copies the value: with
// MAT_F_DONT_COPY_DATA the variable would point into a dead stack frame.
matvar_t *scalar(double value)
{
    size_t dims[2] = {1, 1};
    return Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &value, 0);
}

// Texts of different lengths cannot share one char matrix without padding, so each goes into its
// own cell.
matvar_t *textColumn(const std::vector<std::string> &texts)
{
    size_t dims[2] = {texts.size(), 1};
    matvar_t *cell = Mat_VarCreate(nullptr, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
    for (size_t i = 0; i < texts.size(); ++i)
        Mat_VarSetCell(cell, (int)i, textVariable(texts[i]));
    return cell;
}

// Takes the field names by value because it appends the closing null to its own copy.
matvar_t *structOf(const char *name, std::vector<const char *> fields)
{
    size_t dims[2] = {1, 1};
    fields.push_back(nullptr);  // the list ends with a null
    return Mat_VarCreateStruct2(name, 2, dims, fields.data());
}

matvar_t *statusStruct(const ModelResult &r)
{
    matvar_t *status = structOf("status", {"code", "message", "reaction"});
    Mat_VarSetStructFieldByName(status, "code", 0, scalar(r.status));
    Mat_VarSetStructFieldByName(status, "message", 0, textVariable(r.message));
    Mat_VarSetStructFieldByName(status, "reaction", 0, textVariable(r.failedReaction));
    return status;
}

// matio does not report every failed write (a full disk among them), so
// the file is read back whole before it takes the result's name: the last
// field written must be there, and the ranges must be those written.
bool holdsResult(const std::string &path, const ModelResult &r)
{
    mat_t *file = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (!file)
        return false;
    matvar_t *result = Mat_VarRead(file, "result");
    Mat_Close(file);
    if (!result)
        return false;
    // Compares size before bytes, so memcmp stays inside the column: 3 values must give 24 bytes.
    // Comparing bits rather than numbers lets a NaN match itself, which == would not.
    auto sameColumn = [&](const char *field, const std::vector<double> &values) {
        matvar_t *column = Mat_VarGetStructFieldByName(result, field, 0);
        return column && column->class_type == MAT_C_DOUBLE && column->nbytes == values.size() * sizeof(double) &&
               (values.empty() || std::memcmp(column->data, values.data(), column->nbytes) == 0);
    };
    matvar_t *status = Mat_VarGetStructFieldByName(result, "status", 0);
    bool whole = sameColumn("min", r.minimum) && sameColumn("max", r.maximum) && status &&
                 Mat_VarGetStructFieldByName(status, "reaction", 0) != nullptr;
    // The columns and status fetched above point into result, so it is freed only after the last
    // look at them.
    Mat_VarFree(result);
    return whole;
}

}  // namespace

void writeResultMat(const std::string &path, const ModelResult &r)
{
    std::string temporary = temporaryNameFor(path);
    mat_t *file = Mat_CreateVer(temporary.c_str(), nullptr, MAT_FT_MAT5);
    if (!file)
        throw std::runtime_error("cannot write " + temporary);
    matvar_t *result = structOf("result", {"rxns", "min", "max", "objective", "held", "percent", "solver", "status"});
    Mat_VarSetStructFieldByName(result, "rxns", 0, textColumn(r.ids));
    Mat_VarSetStructFieldByName(result, "min", 0, numberColumn(r.minimum));
    Mat_VarSetStructFieldByName(result, "max", 0, numberColumn(r.maximum));
    Mat_VarSetStructFieldByName(result, "objective", 0, scalar(r.objective));
    Mat_VarSetStructFieldByName(result, "held", 0, scalar(r.held));
    Mat_VarSetStructFieldByName(result, "percent", 0, scalar(r.percent));
    Mat_VarSetStructFieldByName(result, "solver", 0, textVariable(r.solver));
    Mat_VarSetStructFieldByName(result, "status", 0, statusStruct(r));
    int failed = Mat_VarWrite(file, result, MAT_COMPRESSION_NONE);
    Mat_VarFree(result);
    // Closing can fail as well, so its code is joined to that of the write; Mat_Close runs
    // whatever the write returned.
    failed |= Mat_Close(file);
    if (failed || !holdsResult(temporary, r)) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + temporary + " whole (is the disk full?)");
    }
    commitTemporaryFile(temporary, path);
}

}  // namespace quarvel
