// The runner's files: MAT models in (COBRA conventions, refusals), chunk
// files and the checkpoint, result messages, and the table out.
#include "atomic_file.h"
#include "checkpoint.h"
#include "file_hash.h"
#include "mat_inflate.h"
#include "mat_model.h"
#include "model_files.h"
#include "model_result.h"
#include "result_guard.h"
#include "result_table.h"
#include "run_settings.h"
#include "wire_format.h"

#include <gtest/gtest.h>
#include <matio.h>

#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace quarvel;
namespace fs = std::filesystem;

namespace {

fs::path scratchRoot()
{
    return fs::temp_directory_path() / ("quarvel-test-" + std::to_string(getpid()));
}

std::string scratchFolder(const std::string &name)
{
    fs::path dir = scratchRoot() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// The process's scratch folders go when its tests end.
struct ScratchCleaner {
    ~ScratchCleaner()
    {
        std::error_code ignored;
        fs::remove_all(scratchRoot(), ignored);
    }
} scratchCleaner;

// ------------------------------------------------------- MAT fixtures --

matvar_t *doubles(const std::vector<double> &v, size_t rows, size_t cols)
{
    size_t dims[2] = {rows, cols};
    return Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, (void *)v.data(), 0);
}

matvar_t *column(const std::vector<double> &v) { return doubles(v, v.size(), 1); }

matvar_t *text(const std::string &t, bool asColumn = false)
{
    size_t dims[2] = {asColumn ? t.size() : 1, asColumn ? 1 : t.size()};
    return Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT8, 2, dims, (void *)t.data(), 0);
}

matvar_t *texts(const std::vector<std::string> &list)
{
    size_t dims[2] = {list.size(), 1};
    matvar_t *cell = Mat_VarCreate(nullptr, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
    for (size_t i = 0; i < list.size(); ++i)
        Mat_VarSetCell(cell, (int)i, text(list[i]));
    return cell;
}

// A sparse 2 x 3 matrix [1 -1 0; 0 1 -1] (or with an extra row for A).
matvar_t *sparseS(bool extraRow)
{
    static mat_uint32_t jc[] = {0, 1, 3, 4}, ir[] = {0, 0, 1, 1}, irA[] = {0, 0, 1, 2};
    static double data[] = {1, -1, 1, -1};
    mat_sparse_t sparse = {};
    sparse.nzmax = 4;
    sparse.ir = extraRow ? irA : ir;
    sparse.nir = 4;
    sparse.jc = jc;
    sparse.njc = 4;
    sparse.ndata = 4;
    sparse.data = data;
    size_t dims[2] = {extraRow ? 3u : 2u, 3};
    return Mat_VarCreate(nullptr, MAT_C_SPARSE, MAT_T_DOUBLE, 2, dims, &sparse, 0);
}

using Fields = std::vector<std::pair<std::string, std::function<matvar_t *()>>>;

Fields chainModel()
{
    return {{"S", [] { return sparseS(false); }},
            {"c", [] { return column({0, 0, 1}); }},
            {"lb", [] { return column({-10, 0, 0}); }},
            {"ub", [] { return column({10, 1000, 1000}); }},
            {"rxns", [] { return texts({"EX_a", "R1", "R2"}); }}};
}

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
    std::vector<const char *> names;
    for (auto &f : fields)
        names.push_back(f.first.c_str());
    names.push_back(nullptr);
    size_t dims[2] = {1, 1};
    matvar_t *s = Mat_VarCreateStruct2(name.c_str(), 2, dims, names.data());
    for (auto &f : fields)
        Mat_VarSetStructFieldByName(s, f.first.c_str(), 0, f.second());
    Mat_VarWrite(file, s, MAT_COMPRESSION_NONE);
    Mat_VarFree(s);
}

std::string matFile(const std::string &dir, const std::string &name,
                    const std::vector<std::pair<std::string, Fields>> &structs, enum mat_ft version = MAT_FT_MAT5)
{
    std::string path = dir + "/" + name + ".mat";
    mat_t *file = Mat_CreateVer(path.c_str(), nullptr, version);
    for (auto &s : structs)
        writeStruct(file, s.first, s.second);
    Mat_Close(file);
    return path;
}

}  // namespace

TEST(MatModel, ReadsAProjectModelAsTheReaderDescribesIt)
{
    MetabolicModel m = readMatModel(std::string(MODELS_DIR) + "/e_coli_core.mat");
    EXPECT_EQ(m.n, 95u);
    EXPECT_EQ(m.m, 72u);
    EXPECT_EQ(m.value.size(), 360u);
    EXPECT_EQ(m.col_start.back(), 360u);
    EXPECT_EQ(m.osense, -1);
    EXPECT_EQ(m.csense, std::string(72, 'E'));
    EXPECT_EQ(m.rxns[0], "ACALD");
    EXPECT_EQ(m.c[std::find(m.rxns.begin(), m.rxns.end(), "BIOMASS_Ecoli_core_w_GAM") - m.rxns.begin()], 1);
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
        MetabolicModel m = readMatModel(matFile(dir, "case" + std::to_string(i), {{c.variable, c.fields}}));
        EXPECT_EQ(m.osense, c.osense) << c.what;
        EXPECT_EQ(m.csense, c.csense) << c.what;
        EXPECT_EQ(m.m, c.rows) << c.what;
        ASSERT_EQ(m.n, 3u) << c.what;
        EXPECT_EQ(m.value.size(), 4u) << c.what;
        EXPECT_EQ(m.rxns, (std::vector<std::string>{"EX_a", "R1", "R2"})) << c.what;
        EXPECT_EQ(m.lb[0], -10) << c.what;
    }
}

TEST(MatModel, TakesTheModelAmongOtherStructs)
{
    std::string dir = scratchFolder("others");
    Fields options = {{"percent", [] { return column({90}); }}};
    MetabolicModel m = readMatModel(matFile(dir, "two", {{"options", options}, {"iJO", chainModel()}}));
    EXPECT_EQ(m.n, 3u);
}

// The model variable of a project file, written again uncompressed by matio.
std::string uncompressedCopy(const std::string &path, const std::string &copy)
{
    mat_t *in = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    matvar_t *var = Mat_VarRead(in, "model");
    mat_t *out = Mat_CreateVer(copy.c_str(), nullptr, MAT_FT_MAT5);
    Mat_VarWrite(out, var, MAT_COMPRESSION_NONE);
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
    EXPECT_NE(copy.open(compressed), compressed);
    EXPECT_EQ(none.open(plain), plain);

    MetabolicModel a = readMatModel(compressed), b = readMatModel(plain);
    EXPECT_EQ(a.col_start, b.col_start);
    EXPECT_EQ(a.row_index, b.row_index);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.b, b.b);
    EXPECT_EQ(a.csense, b.csense);
    EXPECT_EQ(a.c, b.c);
    EXPECT_EQ(a.lb, b.lb);
    EXPECT_EQ(a.ub, b.ub);
    EXPECT_EQ(a.osense, b.osense);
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
    std::string bytes = readWholeFile(compressed);
    std::string cut = dir + "/cut.mat", flipped = dir + "/flipped.mat";
    writeFileAtomically(cut, bytes.substr(0, bytes.size() / 2), Flush::Later);
    bytes[bytes.size() / 2] ^= 0x5a;
    writeFileAtomically(flipped, bytes, Flush::Later);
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

TEST(MatModel, ReadsVersion73Files)
{
    std::string dir = scratchFolder("v73");
    std::string path = matFile(dir, "hdf5", {{"model", chainModel()}}, MAT_FT_MAT73);
    MetabolicModel m = readMatModel(path);
    EXPECT_EQ(m.n, 3u);
    EXPECT_EQ(m.value.size(), 4u);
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
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(cases[i].expected), std::string::npos) << message;
        }
    }
    std::string garbage = dir + "/garbage.mat";
    writeFileAtomically(garbage, "this is no MAT file\n", Flush::Later);
    EXPECT_THROW(readMatModel(garbage), std::runtime_error);
    EXPECT_THROW(readModelFile(dir + "/missing.mat"), std::runtime_error);
}

// The address space this process holds now, in bytes.
size_t addressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    std::string line;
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
    for (size_t margin = 0; margin <= (size_t)24 << 20; margin += (size_t)1 << 20) {
        std::string outcome = "read";
        rlimit limited = before;
        limited.rlim_cur = addressSpaceInUse() + margin;
        setrlimit(RLIMIT_AS, &limited);
        try {
            readMatModel(path);
        } catch (const std::exception &failure) {
            outcome = failure.what();
        }
        setrlimit(RLIMIT_AS, &before);
        if (outcome != "read") {
            EXPECT_NE(outcome.find(path + ": out of memory while reading the MAT file"), std::string::npos)
                << "with " << (margin >> 20) << " MiB to spare: " << outcome;
        }
        outcomes.push_back(outcome);
    }
    EXPECT_NE(outcomes.front(), "read") << "no margin was short of memory";
    EXPECT_EQ(outcomes.back(), "read");
}

TEST(ModelFiles, NamesResultsAfterTheFileAndRefusesClashes)
{
    EXPECT_EQ(resultName("models/source/iJO1366.xml.gz"), "iJO1366");
    EXPECT_EQ(resultName("a/b.xml"), "b");
    EXPECT_EQ(resultName("Recon3D.mat"), "Recon3D");
    EXPECT_EQ(resultName("notes.txt"), "");
    EXPECT_EQ(resultName(".mat"), "");
    // These would name the results folder itself and the one above it.
    EXPECT_EQ(resultName("a/..mat"), "");
    EXPECT_EQ(resultName("a/...xml.gz"), "");
    EXPECT_EQ(resultName("a/....mat"), "...");
    EXPECT_EQ(modelListProblem({"a/x.mat", "b/y.xml"}), "");
    EXPECT_NE(modelListProblem({"a/x.mat", "b/x.xml.gz"}).find("a/x.mat and b/x.xml.gz"), std::string::npos);
}

TEST(ModelFiles, NoResultFileIsWrittenOverAModelFile)
{
    std::string dir = scratchFolder("overwrite");
    std::string model = dir + "/m.mat", elsewhere = scratchFolder("overwrite-out");
    writeFileAtomically(model, "a model", Flush::Later);
    fs::create_symlink(model, elsewhere + "/m.mat");
    struct Case {
        std::string outDir;
        std::string format;
        bool writeMat;
        bool refused;
    } cases[] = {
        {dir, "tsv", true, true},
        {dir + "/../overwrite", "csv", true, true},  // the same folder, spelt otherwise
        {elsewhere, "tsv", true, true},              // a link to the model
        {dir, "tsv", false, false},                  // only m.tsv is written
        {scratchFolder("overwrite-empty"), "tsv", true, false},
    };
    for (const Case &c : cases) {
        std::string problem = resultOverwritesModelProblem({model}, c.outDir, c.format, c.writeMat);
        EXPECT_EQ(!problem.empty(), c.refused) << c.outDir << " " << c.writeMat << ": " << problem;
        if (c.refused) {
            EXPECT_NE(problem.find("over the model file " + model), std::string::npos) << problem;
        }
    }
}

// ---------------------------------------------------------- chunks --

static ChunkResult sampleChunk()
{
    ChunkResult c;
    c.model = 2;
    c.chunk = 1;
    c.first = 3;
    c.total = 6;
    c.status = 2;
    c.objective = 0.1 + 0.2;
    c.held = 0.27;
    c.message = "The solver could not\tfind\nit \\ here";
    c.failedReaction = "R\t5";
    c.ids = {"R4", "R\\5", "R6"};
    c.names = {"", "name with\ttab", "x"};
    c.minimum = {-INFINITY, 1.0 / 3.0, NAN};
    c.maximum = {INFINITY, 2e-310, -0.0};
    c.positions = {5, 0, 3};
    c.solver = "clp";
    return c;
}

static void expectSameChunk(const ChunkResult &a, const ChunkResult &b)
{
    EXPECT_EQ(a.chunk, b.chunk);
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.total, b.total);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.objective, b.objective);
    EXPECT_EQ(a.held, b.held);
    EXPECT_EQ(a.message, b.message);
    EXPECT_EQ(a.failedReaction, b.failedReaction);
    EXPECT_EQ(a.ids, b.ids);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.solver, b.solver);
    ASSERT_EQ(a.minimum.size(), b.minimum.size());
    for (size_t i = 0; i < a.minimum.size(); ++i) {
        EXPECT_TRUE(a.minimum[i] == b.minimum[i] || (std::isnan(a.minimum[i]) && std::isnan(b.minimum[i])));
        EXPECT_TRUE(a.maximum[i] == b.maximum[i] || (std::isnan(a.maximum[i]) && std::isnan(b.maximum[i])));
        EXPECT_EQ(std::signbit(a.maximum[i]), std::signbit(b.maximum[i]));
    }
}

TEST(ChunkFiles, HoldEveryValueExactlyAndRefuseDamage)
{
    ChunkResult c = sampleChunk();
    std::string text = chunkText(c);
    expectSameChunk(c, parseChunkText(text));
    for (size_t cut : {size_t(0), size_t(25), text.size() / 2, text.size() - 4})
        EXPECT_THROW(parseChunkText(text.substr(0, cut)), std::runtime_error) << "cut at " << cut;
    std::string wrongNumber = text;
    wrongNumber.replace(wrongNumber.find("0.30000000000000004"), 3, "0x#");
    EXPECT_THROW(parseChunkText(wrongNumber), std::runtime_error);
    std::string wrongSolver = text;
    wrongSolver.replace(wrongSolver.find("solver\tclp"), 10, "solver\tcplex");
    EXPECT_THROW(parseChunkText(wrongSolver), std::runtime_error);
}

TEST(ChunkFiles, TravelBetweenRanksExactly)
{
    ChunkResult c = sampleChunk();
    c.modelFailed = true;
    c.cancelled = true;
    c.lpsSolved = 1234;
    std::string bytes = encodeResult(c);
    ChunkResult back = decodeResult(bytes);
    expectSameChunk(c, back);
    EXPECT_EQ(back.model, 2);
    EXPECT_EQ(back.lpsSolved, 1234);
    EXPECT_TRUE(back.modelFailed && back.cancelled);
    for (size_t cut : {size_t(0), size_t(7), bytes.size() - 1})
        EXPECT_THROW(decodeResult(bytes.substr(0, cut)), std::runtime_error);
    EXPECT_THROW(decodeResult(bytes + "x"), std::runtime_error);

    Assignment work;
    work.model = 4;
    Assignment back2 = decodeAssignment(encodeAssignment(work));
    EXPECT_EQ(back2.model, 4);
    EXPECT_EQ(back2.chunk, PROBE);
    EXPECT_EQ(back2.probeAhead, -1);
    EXPECT_FALSE(back2.help);
    work.probeAhead = 7;
    work.help = true;
    Assignment back3 = decodeAssignment(encodeAssignment(work));
    EXPECT_EQ(back3.probeAhead, 7);
    EXPECT_TRUE(back3.help);
    EXPECT_FALSE(back2.optimum.known);
    EXPECT_TRUE(back2.bounds.columns.empty());
    EXPECT_THROW(decodeAssignment(encodeAssignment(work) + "?"), std::runtime_error);
}

// The bounds a chunk reached, with an assignment and in a note of their own.
TEST(ChunkFiles, NotesOfBoundsTravelExactly)
{
    BoundsNote note;
    note.model = 3;
    note.objective = 0.1 + 0.2;
    note.columns = {0, 7, 10599};
    note.bits = {1, 3, 2};
    auto expectSame = [&](const BoundsNote &back) {
        EXPECT_EQ(back.model, 3);
        EXPECT_EQ(back.objective, note.objective);
        EXPECT_EQ(back.columns, note.columns);
        EXPECT_EQ(back.bits, note.bits);
    };
    std::string bytes = encodeBounds(note);
    expectSame(decodeBounds(bytes));
    EXPECT_THROW(decodeBounds(bytes.substr(0, bytes.size() - 1)), std::runtime_error);
    EXPECT_THROW(decodeBounds(bytes + "x"), std::runtime_error);
    Assignment work;
    work.chunk = 2;
    work.bounds = note;
    expectSame(decodeAssignment(encodeAssignment(work)).bounds);

    BoundsNote uneven = note;
    uneven.bits.pop_back();
    EXPECT_THROW(decodeBounds(encodeBounds(uneven)), std::runtime_error);
}

// The ends a chunk's two holders trade.
TEST(ChunkFiles, NotesOfEndsTravelExactly)
{
    EndsNote note;
    note.model = 3;
    note.chunk = 5;
    note.objective = 0.1 + 0.2;
    note.over = true;
    note.open = 42;
    note.columns = {0, 7, 10599};
    note.ends = {1, 2, 1};
    note.values = {-1000, 0.1 + 0.7, INFINITY};
    std::string bytes = encodeEnds(note);
    EndsNote back = decodeEnds(bytes);
    EXPECT_EQ(back.model, 3);
    EXPECT_EQ(back.chunk, 5);
    EXPECT_EQ(back.objective, note.objective);
    EXPECT_TRUE(back.over);
    EXPECT_EQ(back.open, 42);
    EXPECT_EQ(back.columns, note.columns);
    EXPECT_EQ(back.ends, note.ends);
    EXPECT_EQ(back.values, note.values);
    EXPECT_THROW(decodeEnds(bytes.substr(0, bytes.size() - 1)), std::runtime_error);
    EXPECT_THROW(decodeEnds(bytes + "x"), std::runtime_error);
    EndsNote uneven = note;
    uneven.values.pop_back();
    EXPECT_THROW(decodeEnds(encodeEnds(uneven)), std::runtime_error);
}

TEST(ChunkFiles, TheModelsOptimumTravelsWithAssignmentAndResult)
{
    ModelOptimum optimum;
    optimum.known = true;
    optimum.objective = 0.1 + 0.2;
    optimum.flux = {1.5, -0.0, 1e-300, 7};
    optimum.basisRows = {1, 3};
    optimum.basisColumns = {2, 1, 5, 4};
    auto expectSame = [&](const ModelOptimum &back) {
        EXPECT_TRUE(back.known);
        EXPECT_EQ(back.objective, optimum.objective);
        EXPECT_EQ(back.flux, optimum.flux);
        EXPECT_EQ(back.basisRows, optimum.basisRows);
        EXPECT_EQ(back.basisColumns, optimum.basisColumns);
    };
    Assignment work;
    work.model = 1;
    work.chunk = 3;
    work.size = 10;
    work.optimum = optimum;
    std::string bytes = encodeAssignment(work);
    Assignment back = decodeAssignment(bytes);
    EXPECT_EQ(back.chunk, 3);
    expectSame(back.optimum);
    for (size_t cut : {size_t(30), bytes.size() - 1})
        EXPECT_THROW(decodeAssignment(bytes.substr(0, cut)), std::runtime_error) << "cut at " << cut;

    ChunkResult result = sampleChunk();
    result.optimum = optimum;
    bytes = encodeResult(result);
    ChunkResult backResult = decodeResult(bytes);
    expectSameChunk(result, backResult);
    expectSame(backResult.optimum);
    EXPECT_THROW(decodeResult(bytes.substr(0, bytes.size() - 4)), std::runtime_error);
}

TEST(Checkpoint, ResumesUnderItsKeyAndStartsAfreshUnderAnother)
{
    std::string out = scratchFolder("checkpoint");
    ModelCheckpoint fresh = openCheckpoint(out, "m", "key 1\n", {});
    EXPECT_FALSE(fresh.finished);
    EXPECT_EQ(fresh.total, -1);
    savePlan(out, "m", 6, 3);
    ChunkResult c = sampleChunk();
    saveChunk(out, "m", c);
    c.chunk = 0;
    c.first = 0;
    saveChunk(out, "m", c);
    std::string folder = out + "/.quarvel-fva/models/m";
    writeFileAtomically(folder + "/chunk-000005", "quarvel-fva chunk 1\nchunk\t5\n", Flush::Later);  // cut short
    writeFileAtomically(folder + "/chunk-000009" + ".part-77", "half", Flush::Later);

    ChunkResult misfit = sampleChunk();
    misfit.chunk = 3;  // first 3 is not 3 x 3
    saveChunk(out, "m", misfit);

    ModelCheckpoint again = openCheckpoint(out, "m", "key 1\n", {});
    EXPECT_EQ(again.total, 6);
    EXPECT_EQ(again.size, 3);
    EXPECT_FALSE(fs::exists(folder + "/chunk-000003"));
    std::sort(again.chunksDone.begin(), again.chunksDone.end());
    EXPECT_EQ(again.chunksDone, (std::vector<int>{0, 1}));
    EXPECT_FALSE(fs::exists(folder + "/chunk-000005"));
    EXPECT_FALSE(fs::exists(folder + "/chunk-000009.part-77"));
    std::vector<ChunkResult> back = loadChunks(out, "m", 2);
    expectSameChunk(sampleChunk(), back[1]);
    EXPECT_THROW(loadChunks(out, "m", 3), std::runtime_error);

    ModelCheckpoint other = openCheckpoint(out, "m", "key 2\n", {});
    EXPECT_TRUE(other.chunksDone.empty());
    EXPECT_EQ(other.total, -1);
    EXPECT_FALSE(fs::exists(folder + "/chunk-000001"));
}

TEST(Checkpoint, AFinishedModelCountsOnlyWithItsFilesAndItsKey)
{
    std::string out = scratchFolder("finished");
    std::string table = out + "/m.tsv";
    openCheckpoint(out, "m", "key\n", {table});
    saveChunk(out, "m", sampleChunk());
    writeFileAtomically(table, "id\tmin\tmax\n", Flush::ToDisk);
    finishCheckpoint(out, "m", "key\n");
    EXPECT_FALSE(fs::exists(out + "/.quarvel-fva/models/m"));
    EXPECT_TRUE(openCheckpoint(out, "m", "key\n", {table}).finished);
    EXPECT_FALSE(openCheckpoint(out, "m", "key\n", {table, out + "/m.mat"}).finished);
    finishCheckpoint(out, "m", "key\n");
    EXPECT_FALSE(openCheckpoint(out, "m", "other key\n", {table}).finished);
}

TEST(Checkpoint, NoModelNameMeetsAnotherModelsFilesOrTheLock)
{
    std::string out = scratchFolder("names");
    fs::create_directories(out + "/.quarvel-fva");
    writeFileAtomically(out + "/.quarvel-fva/lock", "", Flush::Later);
    for (const char *name : {"x", "x.done", "lock", "done", "models"}) {
        openCheckpoint(out, name, "key\n", {});
        savePlan(out, name, 6, 3);
        saveChunk(out, name, sampleChunk());
    }
    finishCheckpoint(out, "x", "key\n");
    for (const char *name : {"x.done", "lock", "done", "models"})
        EXPECT_EQ(openCheckpoint(out, name, "key\n", {}).chunksDone, std::vector<int>{1}) << name;
    EXPECT_TRUE(openCheckpoint(out, "x", "key\n", {}).finished);
    EXPECT_TRUE(fs::is_regular_file(out + "/.quarvel-fva/lock"));
}

// Every option that changes the results, or the files written (else a
// finished model's older table in another format, or its older MAT file,
// would count as this run's), and the model's content change the key.
TEST(Checkpoint, TheKeyChangesWithAllTheResultsDependOn)
{
    const std::string hash = "fnv1a64:0123456789abcdef";
    RunOptions plain;
    std::vector<std::pair<const char *, std::function<void(RunOptions &)>>> changes = {
        {"percent", [](RunOptions &o) { o.percent = 90; }},
        {"percent by 1 ulp", [](RunOptions &o) { o.percent = std::nextafter(100.0, 0.0); }},
        {"held objective", [](RunOptions &o) { o.heldObjective = true; }},
        {"loopless", [](RunOptions &o) { o.loopless = true; }},
        {"exact", [](RunOptions &o) { o.exact = true; }},
        {"solver glpk", [](RunOptions &o) { o.solver = "glpk"; }},
        {"solver clp", [](RunOptions &o) { o.solver = "clp"; }},
        {"reactions", [](RunOptions &o) { o.reactions = {"a", "b"}; }},
        {"format", [](RunOptions &o) { o.format = "csv"; }},
        {"mat", [](RunOptions &o) { o.writeMat = true; }},
        {"chunk", [](RunOptions &o) { o.chunkReactions = 7; }},
        {"raw text", [](RunOptions &o) { o.rawText = true; }},
    };
    for (const auto &change : changes) {
        RunOptions changed;
        change.second(changed);
        EXPECT_NE(checkpointKey(plain, hash), checkpointKey(changed, hash)) << change.first;
    }
    RunOptions ab, ba, joined;
    ab.reactions = {"a", "b"};
    ba.reactions = {"b", "a"};
    joined.reactions = {"a\nb"};
    EXPECT_NE(checkpointKey(ab, hash), checkpointKey(ba, hash)) << "the list's order";
    EXPECT_NE(checkpointKey(ab, hash), checkpointKey(joined, hash)) << "ids run together";
    EXPECT_NE(checkpointKey(plain, hash), checkpointKey(plain, "fnv1a64:0123456789abcdee"));
    EXPECT_NE(checkpointKey(plain, hash), checkpointKey(plain, ""));
    RunOptions sameResults = plain;
    sameResults.threads = 3;
    sameResults.quiet = true;
    sameResults.outDir = "elsewhere";
    EXPECT_EQ(checkpointKey(plain, hash), checkpointKey(sameResults, hash));
}

// A model file edited in place to the same size, its time stamp put back
// (as cp -p, rsync -a and tar do), gets another hash; a file that cannot
// be read gets none.
TEST(FileHash, KnowsAFileByItsContentNotItsSizeAndTime)
{
    std::string dir = scratchFolder("hash");
    std::string path = dir + "/m.xml";
    writeFileAtomically(path, "<parameter id=\"cobra_default_ub\" value=\"1000\"/>", Flush::Later);
    std::string before = fileContentHash(path);
    fs::file_time_type stamp = fs::last_write_time(path);
    writeFileAtomically(path, "<parameter id=\"cobra_default_ub\" value=\"0100\"/>", Flush::Later);
    fs::last_write_time(path, stamp);
    EXPECT_NE(before, fileContentHash(path));
    EXPECT_EQ(before.size(), std::string("fnv1a64:").size() + 16) << before;
    // FNV-1a's published values, of nothing and of "a".
    EXPECT_EQ(hashText(hashBytes("", 0)), "fnv1a64:cbf29ce484222325");
    EXPECT_EQ(hashText(hashBytes("a", 1)), "fnv1a64:af63dc4c8601ec8c");
    writeFileAtomically(path, "a", Flush::Later);
    EXPECT_EQ(fileContentHash(path), "fnv1a64:af63dc4c8601ec8c");
    EXPECT_EQ(fileContentHash(dir + "/missing.xml"), "");
    EXPECT_EQ(fileContentHash(dir), "");
}

// --------------------------------------------------------- results --

static ChunkResult rows(int chunk, int first, int total, std::vector<std::string> ids, int status = 0)
{
    ChunkResult c;
    c.chunk = chunk;
    c.first = first;
    c.total = total;
    c.status = status;
    c.objective = 0.5;
    c.ids = ids;
    c.names.assign(ids.size(), "");
    c.minimum.assign(ids.size(), -1);
    c.maximum.assign(ids.size(), 1);
    for (size_t i = 0; i < ids.size(); ++i)
        c.positions.push_back(first + (int)i);
    return c;
}

TEST(ModelResult, JoinsChunksInOrderWithTheWorstStatus)
{
    RunOptions options;
    options.percent = 90;
    ChunkResult failing = rows(1, 2, 3, {"c"}, 2);
    failing.message = "The solver could not find the largest flux of reaction c.";
    failing.failedReaction = "c";
    ModelResult r = assembleResult({rows(0, 0, 3, {"a", "b"}), failing}, options);
    EXPECT_EQ(r.ids, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(r.names.empty());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.failedReaction, "c");
    EXPECT_EQ(r.message, failing.message);
    EXPECT_EQ(r.objective, 0.5);
    EXPECT_EQ(r.percent, 90);

    ModelResult done = assembleResult({rows(0, 0, 2, {"a", "b"})}, options);
    EXPECT_EQ(done.message, "The analysis ran to its end.");
    EXPECT_TRUE(std::isnan(assembleResult({rows(0, 0, 1, {"a"}, 1)}, options).objective));
    EXPECT_THROW(assembleResult({rows(0, 0, 3, {"a", "b"})}, options), std::runtime_error);
    EXPECT_THROW(assembleResult({rows(1, 2, 3, {"c"}), rows(0, 0, 3, {"a", "b"})}, options), std::runtime_error);
}

TEST(ModelResult, PutsEachRowAtItsListPositionOnce)
{
    RunOptions options;
    // Chunks in work order: positions 0 and 2 (a coupled pair), then 1.
    ChunkResult first = rows(0, 0, 3, {"a", "c"}), second = rows(1, 2, 3, {"b"});
    first.positions = {0, 2};
    first.maximum = {1, 3};
    second.positions = {1};
    second.maximum = {2};
    ModelResult r = assembleResult({first, second}, options);
    EXPECT_EQ(r.ids, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.maximum, (std::vector<double>{1, 2, 3}));
    for (int twice : {0, 2, 3, -1}) {
        second.positions = {twice};
        EXPECT_THROW(assembleResult({first, second}, options), std::runtime_error) << "position " << twice;
    }
}

TEST(ResultTable, WritesIdsNamesAndExactNumbersAsFvawriteDoes)
{
    ModelResult r;
    r.ids = {"PGI", "EX_glc,D", "ODD", "Z"};
    r.minimum = {1.0 / 3.0, -INFINITY, NAN, -0.0};
    r.maximum = {0.1, INFINITY, 1e-300, 123456789.125};
    EXPECT_EQ(resultTableText(r, false, {}),
              "id\tmin\tmax\n"
              "PGI\t0.3333333333333333\t0.1\n"
              "EX_glc,D\t-Inf\tInf\n"
              "ODD\tNaN\t1e-300\n"
              "Z\t0\t123456789.125\n");
    r.names = {"glucose-6-phosphate isomerase", "say \"glucose\"", "tab\there", ""};
    std::string tsv = resultTableText(r, false, {});
    EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "id\tname\tmin\tmax");
    EXPECT_NE(tsv.find("ODD\t\"tab\there\"\tNaN\t1e-300\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("Z\t\t0\t"), std::string::npos) << tsv;
    std::string csv = resultTableText(r, true, {});
    EXPECT_NE(csv.find("\"EX_glc,D\",\"say \"\"glucose\"\"\",-Inf,Inf\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("PGI,glucose-6-phosphate isomerase,0.3333333333333333,0.1\n"), std::string::npos) << csv;
}

// The header says what the table was made from and how, in lines that
// readers skip as comments; a text field holding the comment sign is
// quoted, so that a reader skipping comments does not cut it (or take a
// row for a comment).
TEST(ResultTable, HeadsTheTableWithItsRecordAsComments)
{
    ModelResult r;
    r.ids = {"#1", "a#b"};
    r.minimum = {0, 1};
    r.maximum = {2, 3};
    r.solver = "clp";
    r.objective = 0.1 + 0.2;
    r.held = 0.25;
    RunOptions options;
    options.percent = 90;
    options.loopless = true;
    std::vector<Setting> record = resultRecord(options, "dir/m, v2.xml", "fnv1a64:00000000000000ff", r);
    EXPECT_EQ(resultTableText(r, false, record),
              "# quarvel-fva\t" + std::string(QUARVEL_FVA_VERSION) + "\n"
              "# toolkit\t" + QUARVEL_TOOLKIT_VERSION + "\n"
              "# model\tdir/m, v2.xml\n"
              "# model-hash\tfnv1a64:00000000000000ff\n"
              "# percent\t90\n"
              "# rounded-target\tno\n"
              "# loopless\tyes\n"
              "# solver\tby model size\n"
              "# reactions\tall\n"
              "# exact\tno\n"
              "# solver-used\tclp\n"
              "# optimum\t0.30000000000000004\n"
              "# held\t0.25\n"
              "# text\tapostrophe before a leading = + - @ tab or carriage return\n"
              "id\tmin\tmax\n"
              "\"#1\"\t0\t2\n"
              "\"a#b\"\t1\t3\n");
    std::string csv = resultTableText(r, true, record);
    EXPECT_NE(csv.find("# model,\"dir/m, v2.xml\"\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nid,min,max\n"), std::string::npos) << csv;
}

TEST(RunSettings, CompareNamesEverySettingThatDiffers)
{
    RunOptions asked;
    asked.percent = 90;
    std::vector<Setting> wanted = resultSettings(asked);
    std::string same = settingLines(wanted, "# ", '\t');
    RunOptions other = asked;
    other.percent = 100;
    other.loopless = true;
    struct Case {
        const char *what;
        std::string text;
        bool recorded;
        std::vector<std::string> differing;
    } cases[] = {
        {"the same", same, true, {}},
        {"the same, other lines and line ends too", "# other\tx\n" + same + "id\tmin\tmax\n", true, {}},
        {"percent and loopless", settingLines(resultSettings(other), "# ", '\t'), true, {"percent", "loopless"}},
        {"one line missing", same.substr(same.find('\n') + 1), true, {"percent"}},
        {"no header", "id\tmin\tmax\nPGI\t0\t1\n", false, {}},
        {"another separator", settingLines(wanted, "# ", ','), false, {}},
        {"a setting's name as a prefix only", "# percentage\t90\n", false, {}},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        SettingsDifference d = compareSettings(text, "# ", '\t', wanted);
        EXPECT_EQ(d.recorded, c.recorded) << c.what;
        std::vector<std::string> names;
        for (const Setting &s : d.wanted)
            names.push_back(s.name);
        EXPECT_EQ(names, c.differing) << c.what;
    }
    std::string crlf = same;
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    EXPECT_TRUE(compareSettings(crlf, "# ", '\t', wanted).wanted.empty()) << "a table saved with CR LF";
    SettingsDifference d = compareSettings(settingLines(resultSettings(other), "# ", '\t'), "# ", '\t', wanted);
    ASSERT_EQ(d.had.size(), 2u);
    EXPECT_EQ(d.had[0].value, "100");
    EXPECT_EQ(d.wanted[0].value, "90");
}

// A table or unfinished work of other settings in the folder is not
// replaced unasked; the same settings, or a table or checkpoint of none,
// go on.
TEST(ResultGuard, RefusesToReplaceResultsOfOtherSettingsNamingThem)
{
    std::string out = scratchFolder("guard");
    RunOptions earlier;
    earlier.outDir = out;
    earlier.percent = 90;
    ModelResult r;
    r.ids = {"PGI"};
    r.minimum = {0};
    r.maximum = {1};
    std::string table = out + "/m.tsv";
    writeFileAtomically(table, resultTableText(r, false, resultRecord(earlier, "m.xml", "", r)), Flush::Later);
    EXPECT_EQ(otherSettingsProblem(earlier, "m", table), "");
    RunOptions later = earlier;
    later.percent = 100;
    later.loopless = true;
    std::string problem = otherSettingsProblem(later, "m", table);
    EXPECT_NE(problem.find(table + " holds results with percent 90, loopless no; this run asks for percent 100, "
                                   "loopless yes"),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find("--force"), std::string::npos) << problem;

    // A CSV table's header, read with its own separator.
    RunOptions csvEarlier = earlier, csvLater = later;
    csvEarlier.format = csvLater.format = "csv";
    std::string csvTable = out + "/m.csv";
    writeFileAtomically(csvTable, resultTableText(r, true, resultRecord(csvEarlier, "m.xml", "", r)), Flush::Later);
    EXPECT_EQ(otherSettingsProblem(csvEarlier, "m", csvTable), "");
    EXPECT_NE(otherSettingsProblem(csvLater, "m", csvTable).find("holds results with percent 90"), std::string::npos);

    writeFileAtomically(table, "id\tmin\tmax\nPGI\t0\t1\n", Flush::Later);
    problem = otherSettingsProblem(earlier, "m", table);
    EXPECT_NE(problem.find(table + " is there and does not record the settings"), std::string::npos) << problem;

    // Unfinished work of the same settings resumes; of others, it is named.
    fs::remove(table);
    openCheckpoint(out, "m", checkpointKey(earlier, "fnv1a64:0000000000000001"), {table});
    EXPECT_EQ(otherSettingsProblem(earlier, "m", table), "");
    problem = otherSettingsProblem(later, "m", table);
    EXPECT_NE(problem.find(out + "/.quarvel-fva holds unfinished work on m with percent 90"), std::string::npos)
        << problem;
    openCheckpoint(out, "m", "file-size 10 file-time 1.0 percent 90\n", {table});
    EXPECT_EQ(otherSettingsProblem(later, "m", table), "") << "a checkpoint of an older form";
}

// Text that a spreadsheet would run as a formula (quoted or not) gets an
// apostrophe in front, in ids, names and the header's values alike;
// numbers, negative ones too, never; --raw-text writes text as it is.
TEST(ResultTable, NeutralisesFormulasInTextFieldsOnly)
{
    struct Case {
        std::string text, tsv, csv, rawCsv;
    } cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"'=HYPERLINK(\"\"x\"\")\"", "\"=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1", "'+1", "+1"},
        {"-2+3", "'-2+3", "'-2+3", "-2+3"},
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)", "@SUM(A1)"},
        {"\tcmd", "\"'\tcmd\"", "'\tcmd", "\tcmd"},
        {"\rcmd", "\"'\rcmd\"", "\"'\rcmd\"", "\"\rcmd\""},
        {"a=b", "a=b", "a=b", "a=b"},
        {"'quoted", "'quoted", "'quoted", "'quoted"},
        {"", "", "", ""},
    };
    for (const Case &c : cases) {
        ModelResult r;
        r.ids = {c.text};
        r.names = {c.text};
        r.minimum = {-1};
        r.maximum = {-0.5};
        std::vector<Setting> record = {{"model", c.text}};
        EXPECT_EQ(resultTableText(r, false, record),
                  "# model\t" + c.tsv + "\nid\tname\tmin\tmax\n" + c.tsv + "\t" + c.tsv + "\t-1\t-0.5\n")
            << c.text;
        EXPECT_EQ(resultTableText(r, true, record),
                  "# model," + c.csv + "\nid,name,min,max\n" + c.csv + "," + c.csv + ",-1,-0.5\n")
            << c.text;
        EXPECT_EQ(resultTableText(r, true, {}, true),
                  "id,name,min,max\n" + c.rawCsv + "," + c.rawCsv + ",-1,-0.5\n")
            << c.text;
    }
    EXPECT_EQ(textFieldsRecord(true).value, "raw");
}
