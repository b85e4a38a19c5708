// Unit tests of the SBML reader: every fixture read (refused ones leave an
// empty model and a message naming the file), the annotation filter on
// the XML forms it must leave alone, and model_problem on broken models.
#include "model_check.h"
#include "model_text.h"
#include "sbml_parts.h"
#include "sbml_reader.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks three functions: read_sbml_model on fixture files, drop_annotations on short strings, and
// model_problem on models held in memory. Most tests walk a table of cases and put the file or
// text at fault into the failure message. The reader tests hand over a model and an error string,
// then look at what the call left in both. model_problem serves twice: it must find nothing wrong
// in models that were read, and it must name the fault in copies of two_by_two that were broken on
// purpose. The last test writes its own compressed file and changes the process environment, so it
// has to undo both.
std::string fixture(const std::string &name)
{
    return std::string(FIXTURE_DIR) + "/" + name;
}

// The words need only occur somewhere in the message, so the rest of its wording can change
// without breaking a case.
struct Refusal {
    const char *file;
    const char *words;
};

TEST(SbmlReader, RefusesEachMalformedFileWithItsReason)
{
    const Refusal cases[] = {
        {"not_xml.xml", "not XML"},
        {"not_sbml.xml", "root element is <html>"},
        {"empty.xml", "the file is empty"},
        {"truncated.xml.gz", "ends before its data"},
        {"damaged.xml.gz", "compressed data is damaged"},
        {"no_fbc.xml", "no flux-balance data"},
        {"empty_model.xml", "has no reactions"},
        {"undefined_metabolite.xml", "names the species 'M_nowhere_c'"},
        {"missing_bound_parameter.xml", "names the parameter 'no_such_bound'"},
        {"fbc1_bound_missing_reaction.xml", "names the reaction 'R_EX_z'"},
        {"objective_missing_reaction.xml", "names the reaction 'R_gone'"},
        {"nan_bound.xml", "is NaN"},
        {"nan_stoichiometry.xml", "stoichiometry NaN"},
        {"inf_stoichiometry.xml", "stoichiometry Inf"},
        {"nan_objective.xml", "objective coefficient is NaN"},
        // Files that libSBML itself cannot take without ending the process.
        {"gene_association_then_element.xml", "line 40: a <geneProductAssociation> holds <geneProductAssociation>"},
        {"gene_association_then_notes.xml", "holds <notes> after its association"},
        {"no_such_file.xml", "No such file"},
    };
    for (const Refusal &c : cases) {
        MetabolicModel model;
        model.columns = 7;  // left over from an earlier use: must be cleared
        std::string error;
        EXPECT_FALSE(read_sbml_model(fixture(c.file), SbmlReadOptions(), model, error)) << c.file;
        // rfind returns the last occurrence, so 0 means that the message starts with the path and
        // a colon and does not repeat that prefix further on.
        EXPECT_EQ(error.rfind(fixture(c.file) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.words), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(model.columns, 0) << c.file;
        // columnStarts must be wholly empty; even the single 0 that a model without columns could
        // hold would fail here.
        EXPECT_TRUE(model.rxns.empty() && model.columnStarts.empty()) << c.file;
    }
}

TEST(SbmlReader, ReadsTheToyNetworkInEveryDialect)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The vectors follow the column order EX_a, R1, EX_b. The dialects write EX_a in opposite
    // directions: coefficient -1 with a lower bound of -10, or coefficient 1 with an upper bound
    // of 10. Both supply at most 10 of the first metabolite, since -1 times -10 is also 10. The
    // last case differs on purpose: it minimises EX_a and fixes EX_b at 2.5.
    struct Case {
        const char *file;
        std::vector<double> value, lb, ub, c;
        double osense;
    } cases[] = {
        {"toy_fbc2.xml", {-1, -2, 1, -1}, {-10, 0, 0}, {1000, 1000, 1000}, {0, 0, 1}, -1},
        {"toy_fbc2.xml.gz", {-1, -2, 1, -1}, {-10, 0, 0}, {1000, 1000, 1000}, {0, 0, 1}, -1},
        {"bom.xml", {-1, -2, 1, -1}, {-10, 0, 0}, {1000, 1000, 1000}, {0, 0, 1}, -1},
        {"inf_bound.xml", {-1, -2, 1, -1}, {-10, 0, 0}, {1000, inf, 1000}, {0, 0, 1}, -1},
        {"cobra_l2.xml", {1, -2, 1, -1}, {-1000, 0, 0}, {10, inf, 1000}, {0, 0, 1}, -1},
        {"cobra_l3_local.xml", {1, -2, 1, -1}, {-1000, 0, 0}, {10, inf, 1000}, {0, 0, 1}, -1},
        {"toy_fbc1.xml", {1, -2, 1, -1}, {-1000, 0, 2.5}, {10, 1000, 2.5}, {1, 0, 0}, 1},
    };
    for (const Case &c : cases) {
        MetabolicModel model;
        std::string error;
        // ASSERT leaves the whole test, because the comparisons below mean nothing on a model that
        // was not read. The files after a failing one are then not tried.
        ASSERT_TRUE(read_sbml_model(fixture(c.file), SbmlReadOptions(), model, error)) << error;
        EXPECT_EQ(model_problem(model), "") << c.file;
        EXPECT_EQ(model.rows, 2) << c.file;  // the boundary species is no row
        // Column j owns the entries from columnStarts[j] up to, but not including, columnStarts[j
        // + 1]. So R1 owns entries 1 and 2, which are -2 in row 0 and 1 in row 1: it uses two of
        // the first metabolite to make one of the second.
        EXPECT_EQ(model.columnStarts, (std::vector<long long>{0, 1, 3, 4})) << c.file;
        EXPECT_EQ(model.rowIndices, (std::vector<int>{0, 0, 1, 1})) << c.file;
        EXPECT_EQ(model.values, c.value) << c.file;
        EXPECT_EQ(model.lower, c.lb) << c.file;
        EXPECT_EQ(model.upper, c.ub) << c.file;
        EXPECT_EQ(model.objective, c.c) << c.file;
        EXPECT_EQ(model.objectiveSense, c.osense) << c.file;
        EXPECT_EQ(model.rxns, (std::vector<std::string>{"EX_a", "R1", "EX_b"})) << c.file;
    }
}

TEST(SbmlReader, ReadsARealModel)
{
    MetabolicModel model;
    std::string error;
    ASSERT_TRUE(read_sbml_model(std::string(MODELS_DIR) + "/source/e_coli_core.xml.gz",
                                SbmlReadOptions(), model, error)) << error;
    EXPECT_EQ(model.columns, 95);
    EXPECT_EQ(model.rows, 72);
    EXPECT_EQ(model.values.size(), 360u);
    EXPECT_EQ(model.genes.size(), 137u);
    EXPECT_EQ(model_problem(model), "");
}

TEST(AnnotationFilter, DropsAnnotationsAndKeepsLinesAndEverythingElse)
{
    const std::pair<std::string, std::string> cases[] = {
        {"<a><annotation>\n<rdf x='1'/>\n</annotation><b/></a>", "<a>\n\n<b/></a>"},
        {"<a><sbml:annotation xmlns:sbml='u'>x</sbml:annotation ></a>", "<a></a>"},
        {"<a><annotation/><b/></a>", "<a><b/></a>"},
        // Not annotations: a longer name, a comment, a CDATA section.
        {"<a><annotations>x</annotations></a>", "<a><annotations>x</annotations></a>"},
        {"<a><!-- <annotation> --><b/></a>", "<a><!-- <annotation> --><b/></a>"},
        {"<a><![CDATA[<annotation>]]></a>", "<a><![CDATA[<annotation>]]></a>"},
        // An annotation that never ends is left for the parser to report.
        {"<a><annotation><b/></a>", "<a><annotation><b/></a>"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(drop_annotations(c.first), c.second) << c.first;
    }
}

// The smallest model that passes every check, with one entry per column. columnStarts has one more
// element than there are columns. grRules stays empty, which model_problem accepts, although a
// list of the wrong length is refused.
MetabolicModel two_by_two()
{
    MetabolicModel model;
    model.rows = 2;
    model.columns = 2;
    model.columnStarts = {0, 1, 2};
    model.rowIndices = {0, 1};
    model.values = {1, -1};
    model.rhs = {0, 0};
    model.rowSenses = "EE";
    model.objective = {1, 0};
    model.lower = {0, 0};
    model.upper = {1, 1};
    model.rxns = {"R1", "R2"};
    model.mets = {"a", "b"};
    return model;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(ModelCheck, NamesTheFirstFault)
{
    // A lambda without captures converts to this plain function pointer; kInf and kNaN can be used
    // inside because they live at namespace scope. The messages count entries and columns from 1
    // but give the row index as stored, so rowIndices[1] = 2 is reported as entry 2 with row index
    // 2.
    struct Case {
        const char *words;
        void (*breakIt)(MetabolicModel &);
    } cases[] = {
        {"b has 1 entries; the model needs 2", [](MetabolicModel &m) { m.rhs.pop_back(); }},
        {"rxns has 3 entries; the model needs 2", [](MetabolicModel &m) { m.rxns.push_back("R3"); }},
        {"S has 2 row indices and 2 values for 5 entries", [](MetabolicModel &m) { m.columnStarts.back() = 5; }},
        {"reaction 'R2': S's entry 2 has row index 2 of 2 rows", [](MetabolicModel &m) { m.rowIndices[1] = 2; }},
        {"reaction 'R1': S's column 1 has its row indices out of order",
         [](MetabolicModel &m) { m.columnStarts = {0, 2, 2}; m.rowIndices = {1, 0}; }},
        {"reaction 'R1': S's column 1 stores a zero in row 1", [](MetabolicModel &m) { m.values[0] = 0; }},
        {"reaction 'R2': S's value(2) is inf", [](MetabolicModel &m) { m.values[1] = kInf; }},
        {"b(1) is nan; it must be a number", [](MetabolicModel &m) { m.rhs[0] = kNaN; }},
        {"csense(2) is 'X'", [](MetabolicModel &m) { m.rowSenses[1] = 'X'; }},
        {"osense is 0; use -1 (maximise) or 1 (minimise)", [](MetabolicModel &m) { m.objectiveSense = 0; }},
        {"reaction 'R2': column 2 has lb = 0 and ub = nan", [](MetabolicModel &m) { m.upper[1] = kNaN; }},
        {"reaction 'R1': column 1 has lb = inf", [](MetabolicModel &m) { m.lower[0] = kInf; }},
        {"reaction 'R1': c(1) is -inf", [](MetabolicModel &m) { m.objective[0] = -kInf; }},
        {"grRules has 1 entries; the model needs 2", [](MetabolicModel &m) { m.grRules = {""}; }},
    };
    // The unbroken model must pass first, or a fault of its own could be what the cases below
    // report.
    EXPECT_EQ(model_problem(two_by_two()), "");
    for (const Case &c : cases) {
        // A fresh copy for each case keeps one case's damage out of the next.
        MetabolicModel model = two_by_two();
        c.breakIt(model);
        std::string problem = model_problem(model);
        EXPECT_NE(problem.find(c.words), std::string::npos) << c.words << ": " << problem;
    }
}

// A small .xml.gz that inflates past the limit (a 3 MB comment here; a
// 21 MB file held a 4.7 GB one) is refused before it is held whole.
TEST(SbmlReader, RefusesAFileThatInflatesPastTheLimit)
{
    // mkstemp overwrites the six X's in place, so this must be a writable array; afterwards it
    // holds the real file name.
    char path[] = "/tmp/sbml_reader_inflateXXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // The gzFile takes over the descriptor, and gzclose closes it, so there is no separate close.
    gzFile file = gzdopen(descriptor, "wb9");
    gzputs(file, "<?xml version=\"1.0\"?><!--");
    // One MiB of spaces, written three times, passes the 2 MB limit once inflated, yet shrinks to
    // a few kilobytes on disk.
    std::string spaces(1 << 20, ' ');
    for (int i = 0; i < 3; i++)
        gzwrite(file, spaces.data(), spaces.size());
    gzputs(file, "--><sbml/>");
    // Closing writes out the buffered data and the gzip trailer; read before this, the file would
    // look truncated.
    gzclose(file);
    setenv(model_text_limit_variable, "2", 1);
    MetabolicModel model;
    std::string error;
    EXPECT_FALSE(read_sbml_model(path, SbmlReadOptions(), model, error));
    // The variable belongs to the whole process, so it is removed straight after the call, before
    // it can limit the files of other tests.
    unsetenv(model_text_limit_variable);
    EXPECT_NE(error.find("is larger than 2 MB, the limit of QUARVEL_MAX_MODEL_MB"), std::string::npos) << error;
    unlink(path);
}

}  // namespace
