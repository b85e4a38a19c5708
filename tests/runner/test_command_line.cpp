// quarvel-fva's command line: what each option sets, and a refusal naming
// the option for every bad one.
#include "command_line.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quarvel;

// Reads arguments that must be accepted and hands back the options for closer checks. A refusal is
// an exception that nothing here catches, so it fails the calling test.
static RunOptions read(std::vector<std::string> args, CommandAction expected = CommandAction::Run)
{
    RunOptions options;
    EXPECT_EQ(readCommandLine(args, options), expected);
    return options;
}

TEST(CommandLine, SetsEachOption)
{
    // One call covers both ways to give a value, "--threads=4" and "--format csv", and a reaction
    // list with a space after a comma and an empty item, which must come out as three clean ids.
    RunOptions o = read({"--percent", "90", "--threads=4", "--out", "res", "--format", "csv", "--mat",
                         "--solver", "clp", "--reactions", "PGI, EX_glc__D_e,,PFK", "--chunk", "250",
                         "--rounded-target", "--quiet", "--force", "--exact", "a.mat", "b.xml.gz"});
    EXPECT_EQ(o.percent, 90);
    EXPECT_EQ(o.threads, 4);
    EXPECT_EQ(o.outDir, "res");
    EXPECT_EQ(o.format, "csv");
    EXPECT_TRUE(o.writeMat && o.heldObjective && o.quiet && o.force && o.exact && !o.loopless);
    EXPECT_EQ(o.solver, "clp");
    EXPECT_EQ(o.reactions, (std::vector<std::string>{"PGI", "EX_glc__D_e", "PFK"}));
    EXPECT_EQ(o.chunkReactions, 250);
    EXPECT_EQ(o.modelFiles, (std::vector<std::string>{"a.mat", "b.xml.gz"}));
    // --rounded-target above is the older name of --held-objective.
    EXPECT_TRUE(read({"--held-objective", "m.mat"}).heldObjective);

    // Zero threads, zero chunk reactions and an empty solver name mean that the option was not
    // given; "--threads 0" itself is refused below, so the two cannot be confused.
    RunOptions defaults = read({"m.mat"});
    EXPECT_EQ(defaults.percent, 100);
    EXPECT_EQ(defaults.threads, 0);
    EXPECT_EQ(defaults.outDir, ".");
    EXPECT_EQ(defaults.format, "tsv");
    EXPECT_EQ(defaults.solver, "");
    EXPECT_EQ(defaults.chunkReactions, 0);
    EXPECT_FALSE(defaults.force || defaults.exact);
    // After a bare "--" an argument is a file name even when it starts with dashes.
    EXPECT_EQ(read({"--", "--odd-name.mat"}).modelFiles, (std::vector<std::string>{"--odd-name.mat"}));
    // Help needs no model file, although an empty command line is refused for lacking one.
    read({"--help"}, CommandAction::Help);
    read({"m.mat", "--version"}, CommandAction::Version);
}

TEST(CommandLine, ReadsReactionIdsFromAFile)
{
    std::string path = testing::TempDir() + "/quarvel-ids.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read. The blank line, the spaces and the carriage return must not end up in an id.
    std::ofstream(path) << "PGI\n\n  PFK  \r\n";
    EXPECT_EQ(read({"--reactions", "@" + path, "m.mat"}).reactions, (std::vector<std::string>{"PGI", "PFK"}));
}

TEST(CommandLine, RefusesBadOptionsNamingThem)
{
    struct Case {
        std::vector<std::string> args;
        const char *expected;
    };
    // Each text is a fragment of the message, enough to show which option is blamed. "-1" must be
    // read as the value of --percent and fail on its range, while "nan" must fail as not being a
    // number, since comparisons with the limits would not catch it.
    std::vector<Case> cases = {
        {{}, "No model file"},
        {{"--percent", "101", "m.mat"}, "--percent must be from 0 to 100"},
        {{"--percent", "-1", "m.mat"}, "--percent must be from 0 to 100"},
        {{"--percent", "ninety", "m.mat"}, "--percent needs a number; 'ninety'"},
        {{"--percent", "nan", "m.mat"}, "--percent needs a number"},
        {{"--threads", "0", "m.mat"}, "--threads needs a whole number of at least 1; '0'"},
        {{"--threads", "2.5", "m.mat"}, "--threads needs a whole number"},
        {{"--chunk", "", "m.mat"}, "--chunk needs a whole number"},
        {{"--format", "xlsx", "m.mat"}, "--format must be tsv or csv; it is 'xlsx'"},
        {{"--solver", "cplex", "m.mat"}, "--solver must be glpk or clp; it is 'cplex'"},
        {{"--reactions", ",,", "m.mat"}, "--reactions names no reaction"},
        {{"--reactions", "@/no/such/list", "m.mat"}, "cannot read the id list /no/such/list"},
        {{"m.mat", "--percent"}, "--percent needs a value"},
        {{"--fast", "m.mat"}, "Unknown option --fast"},
        {{"--mat=yes", "m.mat"}, "Unknown option --mat=yes"},
        {{"-p", "90", "m.mat"}, "Unknown option -p"},
        {{"--out", "", "m.mat"}, "--out needs a folder"},
    };
    for (const Case &c : cases) {
        RunOptions options;
        // Only std::invalid_argument counts as a refusal; an exception of another type leaves the
        // loop and fails the test.
        try {
            readCommandLine(c.args, options);
            ADD_FAILURE() << "no refusal: " << c.expected;
        } catch (const std::invalid_argument &refusal) {
            EXPECT_NE(std::string(refusal.what()).find(c.expected), std::string::npos)
                << refusal.what() << " (expected " << c.expected << ")";
        }
    }
}
