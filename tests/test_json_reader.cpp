// Unit tests of the COBRA JSON reader: a sound file read field by field,
// each hostile file refused with a message that names the element at
// fault, the limits on nesting and size, and the project's JSON models.
#include "json_reader.h"
#include "model_text.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Stands for an open bound in the expected values; infinities of the same sign compare equal, so
// the exact EXPECT_EQ checks below work on it.
const double inf = INFINITY;

// Sets an environment variable for one test and restores it after.
struct ScopedVariable {
    // `saved` has meaning only while `was_set` is true: an empty `saved` alone could not tell an
    // unset variable from one set to the empty string.
    std::string name, saved;
    bool was_set;
    ScopedVariable(const char *variable, const char *value) : name(variable)
    {
        // The old value is copied into `saved` before setenv runs, because the pointer from getenv
        // refers to the environment itself and may not survive a change to it.
        const char *old = std::getenv(variable);
        was_set = old != nullptr;
        if (was_set) saved = old;
        setenv(variable, value, 1);
    }
    // Runs on every way out of the enclosing block, including the early return of a failed ASSERT,
    // so a changed limit cannot leak into a later test.
    ~ScopedVariable()
    {
        // A variable that was absent is removed again rather than set to empty text, which a
        // reader of the environment could treat differently.
        if (was_set) setenv(name.c_str(), saved.c_str(), 1);
        else unsetenv(name.c_str());
    }
};

// Gives balanced brackets, so that depth is the only thing wrong with the text: depth 2 gives
// "[[]]". With 10000 levels and a limit of 100, the bracket at fault is the 101st, hence column
// 101 in the case that uses it bare.
std::string deeply_nested(std::size_t depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonReader, ReadsEveryFieldOfASoundModel)
{
    // Rows ascend in each column whatever the key order; a zero coefficient
    // is no entry; cobrapy's "inf" texts and bare Infinity are infinite.
    const std::string text =
        R"({"id": "toy", "metabolites": [{"id": "a_c", "name": "\u03b1-A 😀"}, {"id": "b_c", "name": null}],)"
        R"( "reactions": [{"id": "R1", "name": "A to B", "metabolites": {"b_c": 1, "a_c": -2.5},)"
        R"( "lower_bound": "-inf", "upper_bound": Infinity, "objective_coefficient": 1,)"
        R"( "gene_reaction_rule": "g1 or g2", "subsystem": "Toy", "notes": {"deep": [[1]]}},)"
        R"( {"id": "EX_a", "metabolites": {"a_c": -1, "b_c": 0}, "lower_bound": -10, "upper_bound": "INF"}],)"
        R"( "genes": [{"id": "g1"}, {"id": "g2"}]})";
    // The text also carries "notes" with a nested list, which must not stop the read, and its
    // second reaction leaves out the name, rule, subsystem and objective coefficient, so the
    // checks cover the defaults too.
    MetabolicModel model;
    std::string error;
    ASSERT_TRUE(read_json_text(text, "toy.json", model, error)) << error;
    EXPECT_EQ(model.rows, 2);
    EXPECT_EQ(model.columns, 2);
    // Column j owns the entries from columnStarts[j] up to, but not including, columnStarts[j +
    // 1]. R1 owns entries 0 and 1, EX_a owns entry 2; had the zero for b_c been stored, the last
    // start would be 4.
    EXPECT_EQ(model.columnStarts, (std::vector<long long>{0, 2, 3}));
    // Row numbers follow the metabolite list, a_c = 0 and b_c = 1. R1 names b_c first, yet its
    // entries come out as rows 0, 1 with the values -2.5, 1.
    EXPECT_EQ(model.rowIndices, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(model.values, (std::vector<double>{-2.5, 1, -1}));
    EXPECT_EQ(model.lower, (std::vector<double>{-inf, -10}));
    EXPECT_EQ(model.upper, (std::vector<double>{inf, inf}));
    // EX_a gives no objective coefficient and counts as 0.
    EXPECT_EQ(model.objective, (std::vector<double>{1, 0}));
    // The text states no direction, right-hand sides or row senses; the reader fills in -1, a zero
    // for each row and an 'E' (equality) for each row.
    EXPECT_EQ(model.objectiveSense, -1);
    EXPECT_EQ(model.rhs, (std::vector<double>{0, 0}));
    EXPECT_EQ(model.rowSenses, "EE");
    EXPECT_EQ(model.rxns, (std::vector<std::string>{"R1", "EX_a"}));
    EXPECT_EQ(model.mets, (std::vector<std::string>{"a_c", "b_c"}));
    // A missing name (EX_a) and a null one (b_c, below) both become empty text, which keeps these
    // lists in step with the columns and rows.
    EXPECT_EQ(model.rxnNames, (std::vector<std::string>{"A to B", ""}));
    EXPECT_EQ(model.metNames, (std::vector<std::string>{"\xCE\xB1-A \xF0\x9F\x98\x80", ""}));
    EXPECT_EQ(model.grRules, (std::vector<std::string>{"g1 or g2", ""}));
    EXPECT_EQ(model.subSystems, (std::vector<std::string>{"Toy", ""}));
    EXPECT_EQ(model.genes, (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(model.description, "toy");
}

TEST(JsonReader, ReadsNumbersToTheNearestDouble)
{
    // Decimal texts whose nearest double a fast, inexact conversion misses.
    const std::string text =
        R"({"metabolites": [{"id": "a"}, {"id": "b"}, {"id": "c"}], "reactions": [{"id": "R",)"
        R"( "metabolites": {"a": 2.2250738585072011e-308, "b": 9007199254740993, "c": 0.1},)"
        R"( "lower_bound": 1e-5, "upper_bound": 1.7976931348623157e308}]})";
    MetabolicModel model;
    std::string error;
    ASSERT_TRUE(read_json_text(text, "numbers.json", model, error)) << error;
    // The comparison is exact, with strtod as the reference. The first number lies just below the
    // midpoint between the largest subnormal and the smallest normal double; the second is 2^53 +
    // 1, halfway between two doubles, and goes to the even one, 9007199254740992.
    EXPECT_EQ(model.values, (std::vector<double>{std::strtod("2.2250738585072011e-308", nullptr),
                                                std::strtod("9007199254740993", nullptr),
                                                std::strtod("0.1", nullptr)}));
    EXPECT_EQ(model.lower[0], std::strtod("1e-5", nullptr));
    // This is the largest finite double, so rounding it the wrong way would turn the bound into
    // infinity.
    EXPECT_EQ(model.upper[0], std::strtod("1.7976931348623157e308", nullptr));
}

// One refused text and a fragment its message must contain. The fragment leaves out the file name,
// which the loop checks separately.
struct Refusal {
    // A std::string rather than a C string, because one case has a zero byte in the middle and
    // needs an explicit length to keep what follows it.
    std::string text;
    const char *words;
};

TEST(JsonReader, RefusesEachHostileFileNamingTheElement)
{
    // Each case changes one thing in this sound model.
    const std::string met = R"({"id": "a"})";
    const std::string rxn = R"({"id": "R", "metabolites": {"a": -1}, "lower_bound": 0, "upper_bound": 1})";
    // Pastes the pieces in unchecked, so a piece may be malformed on purpose or empty for an empty
    // list. `more` lands after the closing bracket of the reactions and must therefore bring its
    // own leading comma.
    auto model_of = [&](const std::string &metabolites, const std::string &reactions,
                        const std::string &more = "") {
        return R"({"metabolites": [)" + metabolites + R"(], "reactions": [)" + reactions + "]" + more + "}";
    };
    // The columns expected below depend on this wrapper: 17 characters, then 11 for `met`, then 17
    // more put 45 in front of the reaction. In the 1e999 case the number starts at the reaction's
    // character 65, so the message says column 110. Changing `met` or the spacing in model_of
    // shifts these columns.
    auto with_reaction = [&](const std::string &reaction) { return model_of(met, reaction); };
    // Columns count from 1 and point at the first offending byte. In the three broken ids 25
    // characters come first, hence column 26: C3 28 is a lead byte without its continuation, ED A0
    // 80 encodes a surrogate, and C0 AF is an overlong form. The case that starts with a quote and
    // 77777 ends inside a multi-byte character.
    const Refusal cases[] = {
        {with_reaction(R"({"id": "R", "metabolites": {"a": "2"}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R' gives 'a' the coefficient \"2\", which is text"},
        {with_reaction(R"({"id": "R", "metabolites": [1, 2], "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R' gives its \"metabolites\" as a list; they must be an object"},
        {with_reaction(R"({"id": "R", "metabolites": {"a": null}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R' gives 'a' a coefficient that is null, not a number"},
        {with_reaction(R"({"id": "R", "metabolites": {"a": -1, "a": 2}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R' names the metabolite 'a' twice"},
        {with_reaction(R"({"id": "R", "metabolites": {"a": Infinity}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R' gives 'a' a coefficient that is not finite"},
        {with_reaction(R"({"id": "R", "metabolites": {"x": -1}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R' names the metabolite 'x', which the model does not define"},
        {model_of(met, rxn + ", " + rxn), "the reaction id 'R' is given twice (numbers 1 and 2 of the list)"},
        {model_of(met + ", " + met, rxn), "the metabolite id 'a' is given twice (numbers 1 and 2 of the list)"},
        {R"({"metabolites": [{"id": "a"}], "reactions": {"R": {"metabolites": {"a": -1}}}})",
         "the \"reactions\" are an object; a COBRA JSON model lists them"},
        {R"({"metabolites": {"a": {}}, "reactions": []})", "the \"metabolites\" are an object"},
        {with_reaction(R"({"id": "", "metabolites": {}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction number 1 of the list has an empty \"id\""},
        {model_of(R"({"id": ""})", rxn), "metabolite number 1 of the list has an empty \"id\""},
        {model_of(R"({"name": "A"})", rxn), "metabolite number 1 of the list has no \"id\""},
        {with_reaction(R"({"id": 7, "metabolites": {}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction number 1 of the list: its \"id\" is a number, not text"},
        {with_reaction(R"({"id": "R\u0000S", "metabolites": {}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction number 1 of the list: its \"id\" holds the character \\u0000"},
        {with_reaction("3"), "reaction number 1 of the list is a number, not an object"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": NaN, "upper_bound": 1})"),
         "reaction 'R' has no number for lower_bound: it is NaN"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": "lots", "upper_bound": 1})"),
         "reaction 'R' has no number for lower_bound: \"lots\" is text"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": 0, "upper_bound": true})"),
         "reaction 'R' has no number for upper_bound: it is true or false"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": 0})"), "reaction 'R' has no upper_bound"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": 0, "lower_bound": 1, "upper_bound": 1})"),
         "reaction 'R' gives \"lower_bound\" twice"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": "inf", "upper_bound": "inf"})"),
         "reaction 'R': column 1 has lb = inf and ub = inf, which leave it no flux"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": 0, "upper_bound": 1, "objective_coefficient": "1"})"),
         "reaction 'R' has no number for objective_coefficient: it is text"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": 0, "upper_bound": 1e999})"),
         "not valid JSON at line 1, column 110: Number too big to be stored in double"},
        {with_reaction(R"({"id": "R", "metabolites": {"a": 1e-400}, "lower_bound": 0, "upper_bound": 1})"),
         "line 1, column 79: the number 1e-400 is out of the range of double-precision numbers"},
        {with_reaction(R"({"id": "R", "name": 5, "metabolites": {}, "lower_bound": 0, "upper_bound": 1})"),
         "reaction 'R': its \"name\" is a number, not text"},
        {model_of(met, rxn, R"(, "genes": {"g": 1})"), "the \"genes\" are an object"},
        {model_of(met, rxn, R"(, "genes": [{"id": "g"}, {"id": "g"}])"),
         "the gene id 'g' is given twice"},
        {model_of(met, ""), "the model has no reactions"},
        {R"({"reactions": [], "genes": []})", "not a COBRA JSON model (no \"metabolites\")"},
        {"[1, 2]", "not a COBRA JSON model (the file holds a list"},
        {"not json at all", "not valid JSON at line 1, column 2: Invalid value"},
        {"{\"metabolites\": [],\n \"reactions\": [", "not valid JSON at line 2, column 16"},
        {std::string("{\"metabolites\": [{\"id\": \"\xC3\x28\"}]}"), "not valid JSON at line 1, column 26: the text is not UTF-8"},
        {std::string("{\"metabolites\": [{\"id\": \"\xED\xA0\x80\"}]}"), "line 1, column 26: the text is not UTF-8"},
        {std::string("{\"metabolites\": [{\"id\": \"\xC0\xAF\"}]}"), "line 1, column 26: the text is not UTF-8"},
        {std::string("\"77777)\xE5"), "line 1, column 8: the text is not UTF-8"},
        {std::string("{\"metabolites\": [],\0 \"reactions\": []}", 38), "line 1, column 20: the file holds binary data"},
        {deeply_nested(10000), "line 1, column 101: the text nests deeper than 100 levels"},
        {with_reaction(R"({"id": "R", "metabolites": {}, "lower_bound": 0, "upper_bound": 1, "notes": )" +
                       deeply_nested(200) + "}"),
         "the text nests deeper than 100 levels"},
    };
    for (const Refusal &c : cases) {
        MetabolicModel model;
        model.columns = 7;  // left over from an earlier use: must be cleared
        std::string error;
        // The text is cut to 200 characters in failure output, since the deepest nesting case
        // alone is 20000 characters long.
        EXPECT_FALSE(read_json_text(c.text, "hostile.json", model, error)) << c.text.substr(0, 200);
        // With a start position of 0, rfind can match only at the beginning, so this asserts that
        // the message starts with the file name.
        EXPECT_EQ(error.rfind("hostile.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.text.substr(0, 200) << "\n  " << error;
        // Refusal must leave an empty model, neither the stale 7 nor columns read before the fault
        // was found.
        EXPECT_EQ(model.columns, 0);
        EXPECT_TRUE(model.rxns.empty() && model.columnStarts.empty());
    }
}

TEST(JsonReader, ReadsTheProjectModelsOfCobrapy)
{
    struct Case {
        const char *file;
        // Expected rows, columns, stored coefficients and genes; the fields after them describe
        // column 0 only.
        std::size_t m, n, nnz, genes;
        const char *first_reaction;
        double first_lb, first_ub, first_c;
    } cases[] = {
        {"mini.json.gz", 23, 18, 55, 29, "ATPM", 8.39, 1000, 1},
        {"inf_bounds_toy.json.gz", 4, 8, 17, 0, "v1", 0, inf, 1},
    };
    for (const Case &c : cases) {
        std::string path = std::string(MODELS_DIR) + "/source/" + c.file;
        MetabolicModel model;
        std::string error;
        // ASSERT rather than EXPECT, because the checks below index element 0, which a failed read
        // would not provide.
        ASSERT_TRUE(read_json_model(path, model, error)) << error;
        EXPECT_EQ(model.rows, c.m) << c.file;
        EXPECT_EQ(model.columns, c.n) << c.file;
        EXPECT_EQ(model.values.size(), c.nnz) << c.file;
        EXPECT_EQ(model.genes.size(), c.genes) << c.file;
        EXPECT_EQ(model.rxns[0], c.first_reaction) << c.file;
        EXPECT_EQ(model.lower[0], c.first_lb) << c.file;
        EXPECT_EQ(model.upper[0], c.first_ub) << c.file;
        EXPECT_EQ(model.objective[0], c.first_c) << c.file;
    }
}

// A small file that inflates past the limit is refused before the text is
// held whole, with a message that says how to raise the limit.
TEST(JsonReader, RefusesAFileThatInflatesPastTheLimit)
{
    // A writable array, since mkstemp replaces the six X's in place; from then on `path` holds the
    // real name.
    char path[] = "/tmp/json_reader_inflateXXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // The gzFile takes over the descriptor, so gzclose closes both and no separate close is
    // needed. Level 9 packs the run of spaces into a very small file.
    gzFile file = gzdopen(descriptor, "wb9");
    std::string spaces(1 << 20, ' ');
    // Three blocks of 1048576 spaces make 3 MB of leading whitespace, which JSON allows. The size
    // thus falls between the two limits tried below, 2 and 4, while the text stays valid.
    for (int i = 0; i < 3; i++) gzwrite(file, spaces.data(), spaces.size());
    gzputs(file, R"({"metabolites": [], "reactions": []})");
    // Writes out the remaining data and the gzip trailer; the file is complete for the reads below
    // only after this.
    gzclose(file);

    MetabolicModel model;
    std::string error;
    {
        // The inner block ends this setting before the next one starts, so each limit is tried
        // from the original environment.
        ScopedVariable limit(model_text_limit_variable, "2");
        EXPECT_FALSE(read_json_model(path, model, error));
        EXPECT_NE(error.find(std::string(path) + ": the model's text (inflated, for a compressed file) "
                                                 "is larger than 2 MB"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("export QUARVEL_MAX_MODEL_MB="), std::string::npos) << error;
    }
    {
        // The same file under a limit of 4 gets as far as the check for reactions. The different
        // message shows that the limit, not the content, caused the refusal above.
        ScopedVariable limit(model_text_limit_variable, "4");
        EXPECT_FALSE(read_json_model(path, model, error));
        EXPECT_NE(error.find("the model has no reactions"), std::string::npos) << error;
    }
    // Text, a negative number, zero and a number with a unit are each refused with the setting
    // quoted back, rather than replaced by a default or read in part, as "2MB" would be if taken
    // for 2.
    for (const char *setting : {"lots", "-1", "0", "2MB"}) {
        ScopedVariable limit(model_text_limit_variable, setting);
        EXPECT_FALSE(read_json_model(path, model, error));
        EXPECT_NE(error.find(std::string("QUARVEL_MAX_MODEL_MB is '") + setting +
                             "'; it must be a whole number of megabytes"),
                  std::string::npos)
            << error;
    }
    // The checks after the file is created are all EXPECTs, which carry on after a failure, so a
    // failed check does not skip this removal.
    unlink(path);
}

}  // namespace
