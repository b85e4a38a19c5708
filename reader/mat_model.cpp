/*
 * Reads a COBRA model struct from a MAT file through matio into a MetabolicModel. readMatModel
 * opens the file, or its inflated copy, modelStruct picks the one struct that can be the model,
 * and modelFromStruct copies its fields out. The matrix is read first, because its size is what
 * the other fields are counted against. Helpers throw Refusal with a sentence lacking its subject,
 * and readMatModel completes it with the path. matio reports failure by returning nothing, so
 * errno is cleared before calls whose failure may mean that memory ran short.
 */
#include "mat_model.h"

#include "mat_inflate.h"

#include <matio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>

namespace quarvel {

namespace {

struct MatFileCloser {
    void operator()(mat_t *file) const { Mat_Close(file); }
};
// Freeing the variable frees its fields and cells too. The plain matvar_t pointers that the
// helpers fetch from a struct point into it, so they are not freed on their own and must not
// outlive the MatVar.
struct MatVarFreer {
    void operator()(matvar_t *var) const { Mat_VarFree(var); }
};
using MatFile = std::unique_ptr<mat_t, MatFileCloser>;
using MatVar = std::unique_ptr<matvar_t, MatVarFreer>;

// The message is the rest of a sentence that begins "the MAT file": "has no field c (the objective
// coefficients)" reaches the user as "<path>: the MAT file has no field c (the objective
// coefficients)."
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// matio answers a failed allocation as it answers a damaged file, with
// nothing; the allocator's errno tells them apart.
void throwIfMemoryRanShort()
{
    // This holds only if errno was set to 0 before the matio call in question and nothing that may
    // change it ran in between; an older ENOMEM would otherwise be blamed on this call.
    if (errno == ENOMEM)
        throw std::bad_alloc();
}

// The product of the dimensions: 0 as soon as one of them is 0, so a 0 x 5 array counts as empty.
size_t elementCount(const matvar_t *var)
{
    size_t count = 1;
    for (int i = 0; i < var->rank; ++i)
        count *= var->dims[i];
    return count;
}

bool isVectorShaped(const matvar_t *var)
{
    if (var->rank != 2)
        return false;
    // Using <= 1 rather than == 1 lets empty arrays such as 0 x 0 pass along with 1 x n and n x 1;
    // a 2 x 3 array fails.
    return var->dims[0] <= 1 || var->dims[1] <= 1;
}

// Sparse is not among these classes, so callers have to take their sparse branch before they ask.
bool isNumericClass(enum matio_classes type)
{
    switch (type) {
    case MAT_C_DOUBLE: case MAT_C_SINGLE:
    case MAT_C_INT8: case MAT_C_UINT8: case MAT_C_INT16: case MAT_C_UINT16:
    case MAT_C_INT32: case MAT_C_UINT32: case MAT_C_INT64: case MAT_C_UINT64:
        return true;
    default:
        return false;
    }
}

// Element i of a full numeric array, whatever its stored type.
double numberAt(const matvar_t *var, size_t i)
{
    const void *data = var->data;
    // The cast must follow data_type, the type of the elements in memory, or the index would step
    // by the wrong width. 64-bit integers beyond 2^53 are rounded to the nearest double.
    switch (var->data_type) {
    case MAT_T_DOUBLE: return static_cast<const double *>(data)[i];
    case MAT_T_SINGLE: return static_cast<const float *>(data)[i];
    case MAT_T_INT8: return static_cast<const int8_t *>(data)[i];
    case MAT_T_UINT8: return static_cast<const uint8_t *>(data)[i];
    case MAT_T_INT16: return static_cast<const int16_t *>(data)[i];
    case MAT_T_UINT16: return static_cast<const uint16_t *>(data)[i];
    case MAT_T_INT32: return static_cast<const int32_t *>(data)[i];
    case MAT_T_UINT32: return static_cast<const uint32_t *>(data)[i];
    case MAT_T_INT64: return (double)static_cast<const int64_t *>(data)[i];
    case MAT_T_UINT64: return (double)static_cast<const uint64_t *>(data)[i];
    default: throw Refusal("has numbers of a storage type this reader does not know");
    }
}

// A numeric field as one vector, dense or sparse; empty when absent.
std::vector<double> numericVector(matvar_t *model, const char *name)
{
    matvar_t *var = Mat_VarGetStructFieldByName(model, name, 0);
    // An absent field gives the same empty vector as an empty one; a caller that must tell them
    // apart looks the field up itself, as modelFromStruct does for c, lb and ub.
    if (!var)
        return {};
    if (var->isComplex)
        throw Refusal(std::string("field ") + name + " holds complex numbers");
    if (!isVectorShaped(var))
        throw Refusal(std::string("field ") + name + " is not a vector");
    size_t count = elementCount(var);
    std::vector<double> values(count, 0.0);
    if (var->class_type == MAT_C_SPARSE) {
        const mat_sparse_t *sparse = static_cast<const mat_sparse_t *>(var->data);
        const double *data = static_cast<const double *>(sparse->data);
        if (var->data_type != MAT_T_DOUBLE)
            throw Refusal(std::string("field ") + name + " is a sparse array of non-doubles");
        // In a column vector the row index is the position, in a row vector the column j is. A 1 x
        // 4 vector with column pointers 0, 0, 0, 1, 1 and the value 5 has its one entry in column
        // 2, so values[2] becomes 5 and the rest keep the 0 they were filled with.
        bool column = var->dims[1] == 1;
        for (size_t j = 0; j + 1 < sparse->njc; ++j)
            for (size_t k = sparse->jc[j]; k < sparse->jc[j + 1] && k < sparse->ndata; ++k)
                values[column ? sparse->ir[k] : j] = data[k];
        return values;
    }
    if (!isNumericClass(var->class_type) || !var->data)
        throw Refusal(std::string("field ") + name + " is not numeric");
    for (size_t i = 0; i < count; ++i)
        values[i] = numberAt(var, i);
    return values;
}

// The characters of a char array in storage order (column-major), as bytes
// where they fit in one.
std::string charData(const matvar_t *var)
{
    size_t count = elementCount(var);
    std::string text(count, ' ');
    if (count == 0 || !var->data)
        return "";
    for (size_t i = 0; i < count; ++i) {
        unsigned code;
        // Two-byte storage must be read in two-byte steps; the other types are taken one byte per
        // character.
        if (var->data_type == MAT_T_UINT16 || var->data_type == MAT_T_UTF16)
            code = static_cast<const uint16_t *>(var->data)[i];
        else
            code = static_cast<const uint8_t *>(var->data)[i];
        // Code 233 stays as the byte 233, while 8364 becomes '?'. One character in gives one byte
        // out, so the column-major positions that charRows computes still hold.
        text[i] = code < 256 ? (char)code : '?';
    }
    return text;
}

// The rows of a char matrix are padded to equal width, and the padding is not part of the name.
// Blanks at the start are kept.
std::string trimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// A char array as one string per row (a char row gives one string).
std::vector<std::string> charRows(const matvar_t *var)
{
    std::string data = charData(var);
    size_t rows = var->rank == 2 ? var->dims[0] : 1;
    size_t cols = var->rank == 2 ? var->dims[1] : data.size();
    std::vector<std::string> out;
    for (size_t r = 0; r < rows && cols > 0; ++r) {
        std::string row;
        // A row's characters lie `rows` apart. The 2 x 3 matrix with rows "ab " and "cde" is
        // stored as "acbd e": row 0 takes positions 0, 2 and 4, which is "ab" once trimmed, and
        // row 1 takes 1, 3 and 5, "cde".
        for (size_t c = 0; c < cols; ++c)
            row += data[c * rows + r];
        out.push_back(trimRight(row));
    }
    return out;
}

// The text of one cell element: a char array, or a cell whose elements
// are joined with "; " (COBRA files nest subsystems that way).
std::string cellText(const matvar_t *var)
{
    if (!var)
        return "";
    if (var->class_type == MAT_C_CHAR) {
        std::vector<std::string> rows = charRows(var);
        // Only the first row of a char matrix counts as the cell's text.
        return rows.empty() ? "" : rows[0];
    }
    if (var->class_type == MAT_C_CELL) {
        std::string joined;
        size_t count = elementCount(var);
        for (size_t i = 0; i < count; ++i) {
            // The call to itself handles cells nested to further levels. Empty parts are skipped
            // before joining, so {'Glycolysis', '', 'TCA'} gives "Glycolysis; TCA" with no stray
            // separator.
            std::string part = cellText(Mat_VarGetCell(const_cast<matvar_t *>(var), (int)i));
            if (part.empty())
                continue;
            joined += joined.empty() ? part : "; " + part;
        }
        return joined;
    }
    // The field's name is not known here; textList catches this and puts it in front.
    throw Refusal("holds something other than text");
}

// A field of texts: a cell of chars (any shape) or a char matrix, one
// string per row. Empty when absent.
std::vector<std::string> textList(matvar_t *model, const char *name)
{
    matvar_t *var = Mat_VarGetStructFieldByName(model, name, 0);
    if (!var)
        return {};
    try {
        if (var->class_type == MAT_C_CHAR)
            return charRows(var);
        if (var->class_type != MAT_C_CELL)
            throw Refusal("is neither a cell of texts nor a char array");
        std::vector<std::string> out;
        size_t count = elementCount(var);
        // Empty cells are pushed as "" rather than skipped, so entry i still belongs to reaction
        // or metabolite i.
        for (size_t i = 0; i < count; ++i)
            out.push_back(cellText(Mat_VarGetCell(var, (int)i)));
        return out;
    } catch (const Refusal &refusal) {
        // Turns "holds something other than text" into "field rxns holds something other than
        // text", for example.
        throw Refusal(std::string("field ") + name + " " + refusal.what());
    }
}

// A field of another class than char reads as absent here, without a refusal, unlike in textList.
std::string oneText(matvar_t *model, const char *name)
{
    matvar_t *var = Mat_VarGetStructFieldByName(model, name, 0);
    if (!var || var->class_type != MAT_C_CHAR)
        return "";
    std::vector<std::string> rows = charRows(var);
    return rows.empty() ? "" : rows[0];
}

// csense as one char per row: a char row or column, or a cell of chars.
std::string senseText(matvar_t *model)
{
    matvar_t *var = Mat_VarGetStructFieldByName(model, "csense", 0);
    if (!var)
        return "";
    std::string sense;
    if (var->class_type == MAT_C_CHAR) {
        // charData and not charRows: a column of n characters has n rows of one, and the storage
        // order gives the same n letters for a row and a column. Nothing is trimmed, so the length
        // can be checked against the rows of S.
        sense = charData(var);
    } else if (var->class_type == MAT_C_CELL) {
        for (const std::string &one : textList(model, "csense")) {
            // The texts come trimmed from cellText, so a cell holding just a blank arrives with
            // size 0 and is refused too.
            if (one.size() != 1)
                throw Refusal("field csense is a cell but not of single characters: it holds '" + one +
                              "' where one character belongs");
            sense += one;
        }
    } else {
        throw Refusal("field csense is neither text nor a cell of chars");
    }
    // Lower-case letters are accepted, 'e' as 'E'. Whether a letter is a known sense is not
    // decided here.
    for (char &c : sense)
        c = (char)std::toupper((unsigned char)c);
    return sense;
}

// The number osense takes precedence, and osenseStr is looked at only when osense is absent or
// empty: with osense = 1 and osenseStr = 'max' the result is 1, minimise.
int objectiveSense(matvar_t *model)
{
    std::vector<double> osense = numericVector(model, "osense");
    if (osense.size() == 1) {
        // Compared as a double before the cast, so 1.5 is refused instead of being cut to 1.
        if (osense[0] != 1 && osense[0] != -1)
            throw Refusal("field osense is " + std::to_string(osense[0]) +
                          "; it must be -1 (maximise) or 1 (minimise)");
        return (int)osense[0];
    }
    if (!osense.empty())
        throw Refusal("field osense must be one number");
    std::string word = oneText(model, "osenseStr");
    for (char &c : word)
        c = (char)std::tolower((unsigned char)c);
    // A model that gives neither field is maximised, the same sense the JSON reader sets.
    if (word.empty() || word == "max" || word == "maximize" || word == "maximise")
        return -1;
    if (word == "min" || word == "minimize" || word == "minimise")
        return 1;
    throw Refusal("field osenseStr is '" + word + "'; it must be 'max' or 'min'");
}

// The constraint matrix: S, or A where there is no S.
const char *matrixName(matvar_t *model)
{
    // A is chosen only when it exists and S does not. With neither, the answer is "S", and
    // readMatrix then finds no such field and refuses.
    return Mat_VarGetStructFieldByName(model, "S", 0) || !Mat_VarGetStructFieldByName(model, "A", 0) ? "S" : "A";
}

// S in compressed-column form, from a sparse or full numeric matrix;
// entries that are zero are left out.
void readMatrix(matvar_t *model, MetabolicModel &out)
{
    const char *name = matrixName(model);
    matvar_t *var = Mat_VarGetStructFieldByName(model, name, 0);
    if (!var)
        throw Refusal("has no stoichiometric matrix (no field S or A)");
    if (var->rank != 2 || var->isComplex)
        throw Refusal(std::string("field ") + name + " is not a real matrix");
    // The engine and the solvers index rows and columns with int.
    if (var->dims[0] >= (size_t)INT_MAX || var->dims[1] >= (size_t)INT_MAX)
        throw Refusal(std::string("field ") + name + " has more rows or columns than the solvers take (2^31)");
    const size_t rows = var->dims[0], columns = var->dims[1];
    out.rows = (int)rows;
    out.columns = (int)columns;
    // The leading 0 and one push per column make columns + 1 starts, in the sparse and in the full
    // branch.
    out.columnStarts.assign(1, 0);
    if (var->class_type == MAT_C_SPARSE) {
        const mat_sparse_t *sparse = static_cast<const mat_sparse_t *>(var->data);
        if (var->data_type != MAT_T_DOUBLE)
            throw Refusal(std::string("field ") + name + " is a sparse matrix of non-doubles");
        if (!sparse || sparse->njc != columns + 1)
            throw Refusal(std::string("field ") + name + " has a malformed sparse layout");
        const double *data = static_cast<const double *>(sparse->data);
        for (size_t j = 0; j < columns; ++j) {
            size_t begin = sparse->jc[j], end = sparse->jc[j + 1];
            // These limits are checked before the inner loop because it indexes ir and data with k
            // directly; a column pointer past either array would read beyond its end.
            if (end < begin || end > sparse->nir || end > sparse->ndata)
                throw Refusal(std::string("field ") + name + " has a malformed sparse layout");
            for (size_t k = begin; k < end; ++k) {
                if (sparse->ir[k] >= rows)
                    throw Refusal(std::string("field ") + name + " has a row index out of range");
                // Sparse arrays may store explicit zeros. As they are dropped, the starts are
                // counted anew and not copied from jc: with jc = 0, 2, 3 and data[1] = 0, the
                // starts become 0, 1, 2.
                if (data[k] != 0) {
                    out.rowIndices.push_back(sparse->ir[k]);
                    out.values.push_back(data[k]);
                }
            }
            out.columnStarts.push_back(out.rowIndices.size());
        }
        return;
    }
    // A matrix without elements may come with no data at all; that passes, since the loops below
    // then read nothing.
    if (!isNumericClass(var->class_type) || (!var->data && elementCount(var) > 0))
        throw Refusal(std::string("field ") + name + " is not numeric");
    for (size_t j = 0; j < columns; ++j) {
        for (size_t i = 0; i < rows; ++i) {
            // Full arrays are stored column by column: with 3 rows, row 1 of column 2 is element 2
            // * 3 + 1 = 7. Looping over i inside j also yields ascending rows within each column.
            double v = numberAt(var, j * rows + i);
            if (v != 0) {
                out.rowIndices.push_back(i);
                out.values.push_back(v);
            }
        }
        out.columnStarts.push_back(out.rowIndices.size());
    }
}

// A model with 95 reactions and 94 values in c is refused with "field c holds 94 entries; it needs
// 95, one per reaction".
void requireCount(const char *name, size_t have, size_t want, const char *per)
{
    if (have != want)
        throw Refusal(std::string("field ") + name + " holds " + std::to_string(have) +
                      " entries; it needs " + std::to_string(want) + ", one per " + per);
}

// Annotations are kept only where there is one per reaction or metabolite.
std::vector<std::string> annotation(matvar_t *model, const char *name, size_t count)
{
    std::vector<std::string> texts = textList(model, name);
    // A wrong count drops the whole list rather than refusing the model, as nothing tells which
    // entry belongs where. A field that is not text is still refused, by textList.
    return texts.size() == count ? texts : std::vector<std::string>();
}

MetabolicModel modelFromStruct(matvar_t *model)
{
    MetabolicModel out;
    // Must come first: it sets out.rows and out.columns, which the counts and default values below
    // depend on.
    readMatrix(model, out);
    out.objective = numericVector(model, "c");
    out.lower = numericVector(model, "lb");
    out.upper = numericVector(model, "ub");
    // An absent field has read as an empty vector by now. Asking for its presence before counting
    // gives "has no field c" instead of a complaint about 0 entries.
    if (Mat_VarGetStructFieldByName(model, "c", 0) == nullptr)
        throw Refusal("has no field c (the objective coefficients)");
    if (Mat_VarGetStructFieldByName(model, "lb", 0) == nullptr)
        throw Refusal("has no field lb (the lower flux bounds)");
    if (Mat_VarGetStructFieldByName(model, "ub", 0) == nullptr)
        throw Refusal("has no field ub (the upper flux bounds)");
    requireCount("c", out.objective.size(), out.columns, "reaction");
    requireCount("lb", out.lower.size(), out.columns, "reaction");
    requireCount("ub", out.upper.size(), out.columns, "reaction");
    out.rhs = numericVector(model, "b");
    // An absent b means a right-hand side of 0 for each row. The count below then holds by
    // construction, and so it does for csense filled with 'E'.
    if (out.rhs.empty())
        out.rhs.assign(out.rows, 0.0);
    requireCount("b", out.rhs.size(), out.rows, "row of S");
    out.rowSenses = senseText(model);
    if (out.rowSenses.empty())
        out.rowSenses.assign(out.rows, 'E');
    requireCount("csense", out.rowSenses.size(), out.rows, "row of S");
    out.objectiveSense = objectiveSense(model);
    out.rxns = textList(model, "rxns");
    // Without names the reactions become R1, R2 and so on, counted from 1. Names that are there
    // must match the columns in number; unlike the annotations, they are not dropped.
    if (out.rxns.empty())
        for (int j = 0; j < out.columns; ++j)
            out.rxns.push_back("R" + std::to_string(j + 1));
    requireCount("rxns", out.rxns.size(), out.columns, "reaction");
    out.mets = annotation(model, "mets", out.rows);
    // Names are made up only where the field is missing altogether. A mets field with the wrong
    // count leaves out.mets empty, so that made-up names do not stand in for the file's own.
    if (out.mets.empty() && !Mat_VarGetStructFieldByName(model, "mets", 0))
        for (int i = 0; i < out.rows; ++i)
            out.mets.push_back("M" + std::to_string(i + 1));
    out.rxnNames = annotation(model, "rxnNames", out.columns);
    out.metNames = annotation(model, "metNames", out.rows);
    out.subSystems = annotation(model, "subSystems", out.columns);
    out.grRules = annotation(model, "grRules", out.columns);
    // Kept at whatever length it has, since S has no dimension to compare the genes with.
    out.genes = textList(model, "genes");
    out.description = oneText(model, "description");
    return out;
}

bool hasMatrix(matvar_t *var)
{
    return Mat_VarGetStructFieldByName(var, "S", 0) || Mat_VarGetStructFieldByName(var, "A", 0);
}

std::string nameList(const std::vector<std::string> &names)
{
    std::string list;
    for (const std::string &name : names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The model struct of the file: its one 1 x 1 struct, or among several the
// one with a matrix S or A; its variable's name into name.
MatVar modelStruct(mat_t *file, std::string &name)
{
    std::vector<std::string> structs, variables;
    errno = 0;
    // The first pass reads only the variables' headers, which is enough to list names and pick
    // candidates; the data of variables that are not structs is never loaded.
    while (matvar_t *info = Mat_VarReadNextInfo(file)) {
        MatVar held(info);
        if (info->name)
            variables.push_back(info->name);
        // Struct arrays are left out, as the fields are later taken from element 0 alone.
        if (info->class_type == MAT_C_STRUCT && elementCount(info) == 1 && info->name)
            structs.push_back(info->name);
        // Cleared after each variable, so that the check below the loop sees only what the last
        // call, the one that returned nothing, left in errno.
        errno = 0;
    }
    throwIfMemoryRanShort();
    std::vector<MatVar> models;
    std::vector<std::string> names;
    for (const std::string &candidate : structs) {
        // The first pass, and then each read, moves the position in the file, so every candidate
        // is sought from the start.
        Mat_Rewind(file);
        errno = 0;
        MatVar var(Mat_VarRead(file, candidate.c_str()));
        if (!var)
            throwIfMemoryRanShort();
        if (!var)
            throw Refusal("has a struct " + candidate + " that cannot be read (the file may be truncated)");
        // A lone struct is taken even without a matrix, so that readMatrix can say what it lacks.
        // Among several, those without S or A are freed at the end of their turn.
        if (structs.size() == 1 || hasMatrix(var.get())) {
            models.push_back(std::move(var));
            names.push_back(candidate);
        }
    }
    if (models.empty())
        throw Refusal("holds no model struct (its variables: " +
                      (variables.empty() ? std::string("none") : nameList(variables)) + ")");
    if (models.size() > 1)
        throw Refusal("holds several model structs (" + nameList(names) + "); it should hold one");
    name = names[0];
    // Moves the ownership to the caller; the vector is then destroyed holding an empty pointer and
    // frees nothing.
    return std::move(models[0]);
}

}  // namespace

MetabolicModel readMatModel(const std::string &path, std::string *variable)
{
    // The inflated copy where there is one; the file itself should its
    // /proc name not open (no /proc mounted).
    try {
        // Declared before `file` and so destroyed after it: the memory file stays open until matio
        // has closed its handle on it.
        InflatedMatFile inflated;
        std::string readable = inflated.open(path);
        // Trying for the inflated copy may leave errno set even when it ends well, so it is
        // cleared before matio opens the file.
        errno = 0;
        MatFile file(Mat_Open(readable.c_str(), MAT_ACC_RDONLY));
        if (!file && readable != path)
            file.reset(Mat_Open(path.c_str(), MAT_ACC_RDONLY));
        if (!file)
            throwIfMemoryRanShort();
        // Separates a missing file from one that exists but is not a MAT file or may not be
        // opened.
        if (!file && ::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
            throw std::runtime_error(path + ": no such file");
        if (!file)
            throw std::runtime_error(path + ": not a readable MAT file (or it cannot be opened)");
        try {
            std::string name;
            MatVar model = modelStruct(file.get(), name);
            MetabolicModel read = modelFromStruct(model.get());
            // Set only once the whole model has been read, so after a failure the caller's string
            // is unchanged. A null pointer means that the name is not wanted.
            if (variable)
                *variable = name;
            return read;
        } catch (const Refusal &refusal) {
            throw std::runtime_error(path + ": the MAT file " + refusal.what() + ".");
        }
    } catch (const std::bad_alloc &) {
        throw std::runtime_error(path + ": out of memory while reading the MAT file (the file itself "
                                        "may be whole); give the process more memory");
    }
}

}  // namespace quarvel
