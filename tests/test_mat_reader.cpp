// The MAT reader: COBRA conventions, compressed and v7.3 files, and the
// refusals that name the file and the fault.
#include "mat_inflate.h"
#include "mat_model.h"
#include "mat_variable.h"
#include "model_files.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>
#include <matio.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

using namespace quarvel;
namespace fs = std::filesystem;

namespace {

// ------------------------------------------------------- MAT fixtures --

matvar_t *doubles(const std::vector<double> &v, size_t rows, size_t cols)
{
    // MAT files store arrays column by column, so v lists the first column from top to bottom,
    // then the next. With the last argument 0 matio copies the data, which lets callers pass a
    // temporary vector.
    size_t dims[2] = {rows, cols};
    return Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, (void *)v.data(), 0);
}

// An n x 1 array, the shape in which the fixtures give c, lb, ub, b and the other number fields.
matvar_t *column(const std::vector<double> &v) { return doubles(v, v.size(), 1); }

matvar_t *text(const std::string &t, bool asColumn = false)
{
    // One byte per character. "lg" becomes 1 x 2 as a row and 2 x 1 as a column; an empty string
    // becomes 1 x 0, an array that exists but holds nothing.
    size_t dims[2] = {asColumn ? t.size() : 1, asColumn ? 1 : t.size()};
    return Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT8, 2, dims, (void *)t.data(), 0);
}

matvar_t *texts(const std::vector<std::string> &list)
{
    size_t dims[2] = {list.size(), 1};
    matvar_t *cell = Mat_VarCreate(nullptr, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
    // The cell takes over each text put into it, so freeing the cell, or a struct that holds it,
    // frees the texts too.
    for (size_t i = 0; i < list.size(); ++i)
        Mat_VarSetCell(cell, (int)i, text(list[i]));
    return cell;
}

// A sparse 2 x 3 matrix [1 -1 0; 0 1 -1] (or with an extra row for A).
matvar_t *sparseS(bool extraRow)
{
    // Compressed columns: column j owns the entries from jc[j] up to jc[j + 1], so column 1 has
    // entries 1 and 2, the values -1 and 1 in rows 0 and 1. With irA the last entry moves from row
    // 1 to row 2, which gives [1 -1 0; 0 1 0; 0 0 -1]: three rows, still four nonzeros.
    static mat_uint32_t jc[] = {0, 1, 3, 4}, ir[] = {0, 0, 1, 1}, irA[] = {0, 0, 1, 2};
    static double data[] = {1, -1, 1, -1};
    mat_sparse_t sparse = {};
    sparse.nzmax = 4;
    sparse.ir = extraRow ? irA : ir;
    sparse.nir = 4;
    sparse.jc = jc;
    // One more than the number of columns, since the last start closes the last column.
    sparse.njc = 4;
    sparse.ndata = 4;
    sparse.data = data;
    size_t dims[2] = {extraRow ? 3u : 2u, 3};
    return Mat_VarCreate(nullptr, MAT_C_SPARSE, MAT_T_DOUBLE, 2, dims, &sparse, 0);
}

using Fields = std::vector<std::pair<std::string, std::function<matvar_t *()>>>;

// The smallest complete model, three columns by two rows, from which the cases below are made by
// changing fields. The fields are functions, not finished variables, because a struct frees its
// fields when it is freed: each file written needs new ones.
Fields chainModel()
{
    return {{"S", [] { return sparseS(false); }},
            {"c", [] { return column({0, 0, 1}); }},
            {"lb", [] { return column({-10, 0, 0}); }},
            {"ub", [] { return column({10, 1000, 1000}); }},
            {"rxns", [] { return texts({"EX_a", "R1", "R2"}); }}};
}

// The list comes in by value, so the caller's own stays as it was and one chain can serve many
// cases. A field already there is replaced in place; a new one goes at the end. Calls nest to
// change several fields.
Fields with(Fields fields, const std::string &name, std::function<matvar_t *()> make)
{
    for (auto &f : fields)
        if (f.first == name) {
            f.second = make;
            return fields;
        }
    fields.push_back({name, make});
    return fields;
}

// A name that is not in the list gives back an equal copy.
Fields without(Fields fields, const std::string &name)
{
    Fields out;
    for (auto &f : fields)
        if (f.first != name)
            out.push_back(f);
    return out;
}

void writeStruct(mat_t *file, const std::string &name, const Fields &fields)
{
    // These pointers lead into the strings of fields, which must stay unchanged until the struct
    // has been created.
    std::vector<const char *> names;
    for (auto &f : fields)
        names.push_back(f.first.c_str());
    // No count is passed with the names, so the null pointer marks their end.
    names.push_back(nullptr);
    size_t dims[2] = {1, 1};
    matvar_t *s = Mat_VarCreateStruct2(name.c_str(), 2, dims, names.data());
    // Index 0 is the only element of the 1 x 1 struct. The struct owns the new field from here on,
    // and Mat_VarFree below releases both.
    for (auto &f : fields)
        Mat_VarSetStructFieldByName(s, f.first.c_str(), 0, f.second());
    Mat_VarWrite(file, s, MAT_COMPRESSION_NONE);
    Mat_VarFree(s);
}

// Writes the structs in the order given, one variable each, and returns the path so that the call
// can stand inside readMatModel's. An empty list gives a valid file without variables, which the
// refusal tests need.
std::string matFile(const std::string &dir, const std::string &name,
                    const std::vector<std::pair<std::string, Fields>> &structs, enum mat_ft version = MAT_FT_MAT5)
{
    std::string path = dir + "/" + name + ".mat";
    mat_t *file = Mat_CreateVer(path.c_str(), nullptr, version);
    for (auto &s : structs)
        writeStruct(file, s.first, s.second);
    // Closing completes the file; it has to happen before a reader opens the path.
    Mat_Close(file);
    return path;
}


std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out when the function returns. A file already there is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(MatModel, ReadsAProjectModelAsTheReaderDescribesIt)
{
    MetabolicModel m = readMatModel(std::string(MODELS_DIR) + "/e_coli_core.mat");
    EXPECT_EQ(m.columns, 95);
    EXPECT_EQ(m.rows, 72);
    EXPECT_EQ(m.values.size(), 360u);
    // The last column start equals the number of stored values, as compressed columns require.
    EXPECT_EQ(m.columnStarts.back(), 360);
    EXPECT_EQ(m.objectiveSense, -1);
    EXPECT_EQ(m.rowSenses, std::string(72, 'E'));
    EXPECT_EQ(m.rxns[0], "ACALD");
    // The reaction is looked up by name and its position used in the objective, since the two run
    // in the same order.
    EXPECT_EQ(m.objective[std::find(m.rxns.begin(), m.rxns.end(), "BIOMASS_Ecoli_core_w_GAM") - m.rxns.begin()], 1);
}

TEST(MatModel, FollowsTheCobraConventions)
{
    std::string dir = scratchFolder("conventions");
    struct Case {
        const char *what;
        std::string variable;
        Fields fields;
        double osense;
        std::string csense;
        size_t rows;
    };
    Fields chain = chainModel();
    // Each case changes the chain in the one point it names, and the last three values are what
    // must come out. In the case with both A and S, b has two entries, which fits the two rows of
    // S and not the three of A. The dense S is listed by columns: (1, 0), (-1, 1), (0, -1).
    std::vector<Case> cases = {
        {"any variable name", "ihuman", chain, -1, "EE", 2},
        {"empty csense", "model", with(chain, "csense", [] { return text(""); }), -1, "EE", 2},
        {"osenseStr min without osense", "model", with(chain, "osenseStr", [] { return text("min"); }), 1, "EE", 2},
        {"osense wins over osenseStr", "model",
         with(with(chain, "osense", [] { return column({-1}); }), "osenseStr", [] { return text("min"); }), -1, "EE", 2},
        {"csense as a char row", "model", with(chain, "csense", [] { return text("EL"); }), -1, "EL", 2},
        {"csense as a char column", "model", with(chain, "csense", [] { return text("lg", true); }), -1, "LG", 2},
        {"csense as a cell of chars", "model", with(chain, "csense", [] { return texts({"G", "E"}); }), -1, "GE", 2},
        {"rev ignored", "model", with(chain, "rev", [] { return column({1, 0, 0}); }), -1, "EE", 2},
        {"both A and S: S where b fits S", "model",
         with(with(chain, "A", [] { return sparseS(true); }), "b", [] { return column({0, 0}); }), -1, "EE", 2},
        {"A where there is no S", "model",
         with(with(without(chain, "S"), "A", [] { return sparseS(true); }), "b", [] { return column({0, 0, 5}); }),
         -1, "EEE", 3},
        {"dense S", "model", with(chain, "S", [] { return doubles({1, 0, -1, 1, 0, -1}, 2, 3); }), -1, "EE", 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        // The case's number goes into the file name, so each case has a file of its own.
        MetabolicModel m = readMatModel(matFile(dir, "case" + std::to_string(i), {{c.variable, c.fields}}));
        EXPECT_EQ(m.objectiveSense, c.osense) << c.what;
        EXPECT_EQ(m.rowSenses, c.csense) << c.what;
        EXPECT_EQ(m.rows, c.rows) << c.what;
        // Ends the test on a mismatch, before the first lower bound is read below.
        ASSERT_EQ(m.columns, 3) << c.what;
        // Four in each case: both sparse matrices store four entries, and the dense one has six of
        // which two are zeros that must be dropped.
        EXPECT_EQ(m.values.size(), 4u) << c.what;
        EXPECT_EQ(m.rxns, (std::vector<std::string>{"EX_a", "R1", "R2"})) << c.what;
        EXPECT_EQ(m.lower[0], -10) << c.what;
    }
}

TEST(MatModel, TakesTheModelAmongOtherStructs)
{
    std::string dir = scratchFolder("others");
    // A struct without a stoichiometric matrix, written first, so that taking simply the first
    // struct would fail.
    Fields options = {{"percent", [] { return column({90}); }}};
    MetabolicModel m = readMatModel(matFile(dir, "two", {{"options", options}, {"iJO", chainModel()}}));
    EXPECT_EQ(m.columns, 3);
}

// The model variable of a project file, written again uncompressed by matio.
std::string uncompressedCopy(const std::string &path, const std::string &copy)
{
    mat_t *in = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    matvar_t *var = Mat_VarRead(in, "model");
    mat_t *out = Mat_CreateVer(copy.c_str(), nullptr, MAT_FT_MAT5);
    Mat_VarWrite(out, var, MAT_COMPRESSION_NONE);
    // Closing the output completes the copy before its path goes back to the caller.
    Mat_Close(out);
    Mat_VarFree(var);
    Mat_Close(in);
    return copy;
}

TEST(MatModel, ReadsCompressedFilesInflatedAsMatioReadsThemUncompressed)
{
    std::string dir = scratchFolder("inflated");
    std::string compressed = std::string(MODELS_DIR) + "/iJO1366.mat";
    std::string plain = uncompressedCopy(compressed, dir + "/plain.mat");
    InflatedMatFile copy, none;
    // open returns the path to read from: another file where something had to be inflated, the
    // path it was given where nothing was compressed.
    EXPECT_NE(copy.open(compressed), compressed);
    EXPECT_EQ(none.open(plain), plain);

    // The values are compared exactly, without a tolerance, since both files hold the same numbers
    // and inflating must not alter a bit.
    MetabolicModel a = readMatModel(compressed), b = readMatModel(plain);
    EXPECT_EQ(a.columnStarts, b.columnStarts);
    EXPECT_EQ(a.rowIndices, b.rowIndices);
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(a.rhs, b.rhs);
    EXPECT_EQ(a.rowSenses, b.rowSenses);
    EXPECT_EQ(a.objective, b.objective);
    EXPECT_EQ(a.lower, b.lower);
    EXPECT_EQ(a.upper, b.upper);
    EXPECT_EQ(a.objectiveSense, b.objectiveSense);
    EXPECT_EQ(a.rxns, b.rxns);
    EXPECT_EQ(a.mets, b.mets);
    EXPECT_EQ(a.rxnNames, b.rxnNames);
    EXPECT_EQ(a.metNames, b.metNames);
    EXPECT_EQ(a.subSystems, b.subSystems);
    EXPECT_EQ(a.grRules, b.grRules);
    EXPECT_EQ(a.genes, b.genes);
    EXPECT_EQ(a.description, b.description);

    // A compressed file cut short, or with a byte of its stream changed, is
    // refused naming the file (matio read the changed one without a word).
    std::string bytes = fileBytes(compressed);
    std::string cut = dir + "/cut.mat", flipped = dir + "/flipped.mat";
    writeBytes(cut, bytes.substr(0, bytes.size() / 2));
    // Exclusive or with a nonzero mask is certain to change the byte. It is the first byte that
    // the cut file lacks, so both kinds of damage begin at the same place.
    bytes[bytes.size() / 2] ^= 0x5a;
    writeBytes(flipped, bytes);
    for (const std::string &damaged : {cut, flipped}) {
        try {
            readMatModel(damaged);
            ADD_FAILURE() << "no refusal for " << damaged;
        } catch (const std::runtime_error &refusal) {
            EXPECT_NE(std::string(refusal.what()).find(damaged + ": the MAT file is damaged"), std::string::npos)
                << refusal.what();
        }
    }
}

// Only a struct can be the model: a large variable beside it stays
// compressed in the copy read, so a small file cannot take the memory of
// what it would inflate to.
TEST(MatModel, InflatesTheModelAloneNotALargeVariableBesideIt)
{
    std::string dir = scratchFolder("beside");
    std::string path = dir + "/beside.mat";
    // 4096 x 2048 doubles of 8 bytes are 67108864 bytes, that is 64 MiB.
    const size_t rows = 4096, cols = 2048;  // 64 MiB of zeros, a few hundred kB compressed
    std::vector<double> zeros(rows * cols, 0.0);
    mat_t *file = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
    matvar_t *large = doubles(zeros, rows, cols);
    // Mat_VarFree frees the name along with the variable, so it must be memory from malloc, as
    // strdup gives, not a literal.
    large->name = strdup("samples");
    Mat_VarWrite(file, large, MAT_COMPRESSION_ZLIB);
    Mat_VarFree(large);
    // The struct is built here by hand because writeStruct stores it uncompressed, and then there
    // would be nothing to inflate.
    std::vector<const char *> names;
    Fields chain = chainModel();
    for (auto &f : chain)
        names.push_back(f.first.c_str());
    names.push_back(nullptr);
    size_t dims[2] = {1, 1};
    matvar_t *model = Mat_VarCreateStruct2("model", 2, dims, names.data());
    for (auto &f : chain)
        Mat_VarSetStructFieldByName(model, f.first.c_str(), 0, f.second());
    Mat_VarWrite(file, model, MAT_COMPRESSION_ZLIB);
    Mat_VarFree(model);
    Mat_Close(file);
    // Checks the fixture itself: unless the zeros were really stored compressed, the size check on
    // the copy below would prove nothing.
    ASSERT_LT(fs::file_size(path), 4u << 20);

    InflatedMatFile copy;
    std::string readable = copy.open(path);
    ASSERT_NE(readable, path);  // the model struct was inflated
    // Had the zeros been inflated too, the copy would exceed 64 MiB; the limit is 4 MiB.
    EXPECT_LT(fs::file_size(readable), 4u << 20);
    std::string variable;
    // The second argument receives the name of the variable the model was found in, which
    // copyMatVariable then takes.
    MetabolicModel m = readMatModel(path, &variable);
    EXPECT_EQ(m.columns, 3);
    EXPECT_EQ(m.rxns, (std::vector<std::string>{"EX_a", "R1", "R2"}));
    EXPECT_EQ(variable, "model");

    // The model's variable alone, as a host loads it: still compressed.
    std::string alone = dir + "/alone.mat";
    ASSERT_TRUE(copyMatVariable(path, variable, alone));
    EXPECT_LT(fs::file_size(alone), 64u << 10);
    EXPECT_EQ(readMatModel(alone).rxns, m.rxns);
    // A name the file does not hold gives false and must leave no empty file behind.
    EXPECT_FALSE(copyMatVariable(path, "none", dir + "/none.mat"));
    EXPECT_FALSE(fs::exists(dir + "/none.mat"));
}

TEST(MatModel, ReadsVersion73Files)
{
    std::string dir = scratchFolder("v73");
    // The same fixture in the HDF5 based format, so the expected numbers are those of the chain.
    std::string path = matFile(dir, "hdf5", {{"model", chainModel()}}, MAT_FT_MAT73);
    MetabolicModel m = readMatModel(path);
    EXPECT_EQ(m.columns, 3);
    EXPECT_EQ(m.values.size(), 4u);
    EXPECT_EQ(m.rxns[2], "R2");
}

TEST(MatModel, RefusesWhatIsNotOneModelNamingTheFileAndTheFault)
{
    std::string dir = scratchFolder("refusals");
    Fields chain = chainModel();
    struct Case {
        std::vector<std::pair<std::string, Fields>> structs;
        const char *expected;
    };
    // Apart from the first two, each case puts one fault into the valid chain, so the message can
    // only come from that fault. The counts follow from its size: lb needs one entry for each of
    // the 3 columns, csense one for each of the 2 rows.
    std::vector<Case> cases = {
        {{}, "holds no model struct (its variables: none)"},
        {{{"a", chain}, {"b", chain}}, "holds several model structs (a, b)"},
        {{{"model", without(chain, "S")}}, "no stoichiometric matrix (no field S or A)"},
        {{{"model", without(chain, "c")}}, "no field c"},
        {{{"model", with(chain, "lb", [] { return column({0, 0}); })}}, "field lb holds 2 entries; it needs 3"},
        {{{"model", with(chain, "csense", [] { return text("EEE"); })}}, "field csense holds 3 entries; it needs 2"},
        {{{"model", with(chain, "csense", [] { return texts({"E", "LE"}); })}}, "'LE' where one character belongs"},
        {{{"model", with(chain, "osense", [] { return column({2}); })}}, "osense is 2"},
        {{{"model", with(chain, "osenseStr", [] { return text("most"); })}}, "osenseStr is 'most'"},
        {{{"model", with(chain, "rxns", [] { return texts({"a", "b"}); })}}, "field rxns holds 2 entries"},
        {{{"model", with(chain, "c", [] { return doubles({1, 2, 3, 4, 5, 6}, 2, 3); })}}, "field c is not a vector"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string path = matFile(dir, "bad" + std::to_string(i), cases[i].structs);
        try {
            readMatModel(path);
            ADD_FAILURE() << "no refusal for case " << i << " (" << cases[i].expected << ")";
        } catch (const std::runtime_error &refusal) {
            std::string message = refusal.what();
            // The path and the fault are looked for separately, which leaves the wording between
            // them free.
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(cases[i].expected), std::string::npos) << message;
        }
    }
    std::string garbage = dir + "/garbage.mat";
    writeBytes(garbage, "this is no MAT file\n");
    EXPECT_THROW(readMatModel(garbage), std::runtime_error);
    EXPECT_THROW(readModelFile(dir + "/missing.mat"), std::runtime_error);
    try {
        readMatModel(dir + "/missing.mat");
        ADD_FAILURE() << "no refusal for a missing file";
    } catch (const std::runtime_error &refusal) {
        // Here the whole message is compared, so nothing may be added before or after it.
        EXPECT_STREQ(refusal.what(), (dir + "/missing.mat: no such file").c_str());
    }
}

// The address space this process holds now, in bytes.
static size_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel gives the figure in kB. After the seven characters of the label, stoull skips the
    // blanks and stops at the unit: "VmSize:   20480 kB" gives 20480 * 1024 = 20971520.
    while (std::getline(status, line))
        if (line.compare(0, 7, "VmSize:") == 0)
            return (size_t)std::stoull(line.substr(7)) * 1024;
    return 0;
}

TEST(MatModel, MemoryRunningShortIsSaidAsSuchNotAsADamagedFile)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators end the process when the address space runs out";
#endif
    // The address space limited to what the process holds plus a margin,
    // from nothing to well past what reading the model needs: matio's
    // failed allocations come back as nothing, as a damaged file does.
    std::string path = std::string(MODELS_DIR) + "/iJO1366.mat";
    rlimit before;
    getrlimit(RLIMIT_AS, &before);
    std::vector<std::string> outcomes;
    // Margins of 0, 1, 2 and so on to 24 MiB, 25 reads in all.
    for (size_t margin = 0; margin <= (size_t)24 << 20; margin += (size_t)1 << 20) {
        std::string outcome = "read";
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges could not raise it again afterwards.
        rlimit limited = before;
        // Measured anew in each round, since earlier reads may have left the process holding more
        // address space.
        limited.rlim_cur = addressSpaceInUse() + margin;
        setrlimit(RLIMIT_AS, &limited);
        try {
            readMatModel(path);
        } catch (const std::exception &failure) {
            outcome = failure.what();
        }
        // Lifted before anything is checked or stored, on success and failure alike, so that the
        // test's own messages and the list of outcomes do not run short of memory.
        setrlimit(RLIMIT_AS, &before);
        if (outcome != "read") {
            EXPECT_NE(outcome.find(path + ": out of memory while reading the MAT file"), std::string::npos)
                << "with " << (margin >> 20) << " MiB to spare: " << outcome;
        }
        outcomes.push_back(outcome);
    }
    // Together the two ends show that the range covers both outcomes: with no margin the read must
    // fail, with 24 MiB it must succeed. Where between them it changes is left open, as it depends
    // on the allocator.
    EXPECT_NE(outcomes.front(), "read") << "no margin was short of memory";
    EXPECT_EQ(outcomes.back(), "read");
}
