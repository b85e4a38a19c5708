// The runner's files: result names, chunk files and the checkpoint,
// result messages, and the table out.
#include "atomic_file.h"
#include "checkpoint.h"
#include "file_hash.h"
#include "model_files.h"
#include "result_files.h"
#include "model_result.h"
#include "result_guard.h"
#include "result_table.h"
#include "run_settings.h"
#include "wire_format.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quarvel;
namespace fs = std::filesystem;


TEST(ModelFiles, NamesResultsAfterTheFileAndRefusesClashes)
{
    // The folder and a model ending are cut off, ".xml.gz" as a whole. An empty name means that
    // the file cannot be used: its ending is not a model's, or nothing is left in front of it.
    EXPECT_EQ(resultName("models/source/iJO1366.xml.gz"), "iJO1366");
    EXPECT_EQ(resultName("a/b.xml"), "b");
    EXPECT_EQ(resultName("Recon3D.mat"), "Recon3D");
    EXPECT_EQ(resultName("notes.txt"), "");
    EXPECT_EQ(resultName(".mat"), "");
    // These would name the results folder itself and the one above it.
    EXPECT_EQ(resultName("a/..mat"), "");
    // Without ".xml.gz" this leaves "..", and "..mat" above leaves "."; three dots, as in the next
    // line, are an ordinary file name.
    EXPECT_EQ(resultName("a/...xml.gz"), "");
    EXPECT_EQ(resultName("a/....mat"), "...");
    EXPECT_EQ(modelListProblem({"a/x.mat", "b/y.xml"}), "");
    // Both files would give results named x, so the second would replace the first's; the message
    // has to name the two.
    EXPECT_NE(modelListProblem({"a/x.mat", "b/x.xml.gz"}).find("a/x.mat and b/x.xml.gz"), std::string::npos);
}

TEST(ModelFiles, NoResultFileIsWrittenOverAModelFile)
{
    std::string dir = scratchFolder("overwrite");
    std::string model = dir + "/m.mat", elsewhere = scratchFolder("overwrite-out");
    writeFileAtomically(model, "a model", Flush::Later);
    // Writing m.mat into this folder would reach the model through the link, which a comparison of
    // path texts would not notice.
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
    // An empty text means no objection. The first and fourth cases differ only in writeMat: the
    // folder alone is no reason to refuse, only a file that would really be written there.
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
    // A chunk made of values that are hard to carry. Its numbers also fit a plan of 6 reactions in
    // chunks of 3: chunk 1 starts at 1 x 3 = 3 and holds three rows. The checkpoint tests rely on
    // that.
    ChunkResult c;
    c.model = 2;
    c.chunk = 1;
    c.first = 3;
    c.total = 6;
    c.status = 2;
    // This sum is 0.30000000000000004, one step away from 0.3, so a writer that rounds to fewer
    // than 17 digits is caught.
    c.objective = 0.1 + 0.2;
    c.held = 0.27;
    // Tab, line break and backslash would break a format of tab-separated lines unless they are
    // escaped and restored.
    c.message = "The solver could not\tfind\nit \\ here";
    c.failedReaction = "R\t5";
    c.ids = {"R4", "R\\5", "R6"};
    c.names = {"", "name with\ttab", "x"};
    c.minimum = {-INFINITY, 1.0 / 3.0, NAN};
    // 2e-310 is below the smallest normal double, and the sign of -0.0 is lost by a writer that
    // treats it as plain zero.
    c.maximum = {INFINITY, 2e-310, -0.0};
    // Neither ascending nor equal to first + i, so positions that were recomputed instead of
    // carried would show.
    c.positions = {5, 0, 3};
    c.solver = "clp";
    return c;
}

// Leaves out the model, the solve count, the two flags and the optimum; a test that needs them
// compares them itself.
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
    // The loop indexes both chunks by a's length, so unequal lengths must end the helper here. An
    // ASSERT returns from this function only; the calling test goes on.
    ASSERT_EQ(a.minimum.size(), b.minimum.size());
    for (size_t i = 0; i < a.minimum.size(); ++i) {
        // NaN is unequal even to itself, so two NaNs are accepted as a match explicitly.
        EXPECT_TRUE(a.minimum[i] == b.minimum[i] || (std::isnan(a.minimum[i]) && std::isnan(b.minimum[i])));
        EXPECT_TRUE(a.maximum[i] == b.maximum[i] || (std::isnan(a.maximum[i]) && std::isnan(b.maximum[i])));
        // -0.0 == 0.0 holds, so the comparison above cannot see a lost sign.
        EXPECT_EQ(std::signbit(a.maximum[i]), std::signbit(b.maximum[i]));
    }
}

TEST(ChunkFiles, HoldEveryValueExactlyAndRefuseDamage)
{
    ChunkResult c = sampleChunk();
    std::string text = chunkText(c);
    expectSameChunk(c, parseChunkText(text));
    // Even four missing characters at the end must be noticed, since a file cut there still holds
    // nearly all its rows.
    for (size_t cut : {size_t(0), size_t(25), text.size() / 2, text.size() - 4})
        EXPECT_THROW(parseChunkText(text.substr(0, cut)), std::runtime_error) << "cut at " << cut;
    std::string wrongNumber = text;
    // Turns the objective into "0x#0000...", which starts like a number but is none. If the text
    // were not found, replace would throw std::out_of_range outside the check and fail the test.
    wrongNumber.replace(wrongNumber.find("0.30000000000000004"), 3, "0x#");
    EXPECT_THROW(parseChunkText(wrongNumber), std::runtime_error);
    std::string wrongSolver = text;
    // Ten characters are "solver", the tab and "clp". The name put in their place is well formed
    // but not a solver the runner knows.
    wrongSolver.replace(wrongSolver.find("solver\tclp"), 10, "solver\tcplex");
    EXPECT_THROW(parseChunkText(wrongSolver), std::runtime_error);
}

TEST(ChunkFiles, TravelBetweenRanksExactly)
{
    ChunkResult c = sampleChunk();
    // These three are set here because the helper does not compare them; the checks after it do.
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
    // A decoder has to use up the message exactly: a byte too many is refused like a byte too few.
    EXPECT_THROW(decodeResult(bytes + "x"), std::runtime_error);

    // An assignment with nothing but its model set must arrive with its defaults intact: a probe,
    // no model to probe ahead (-1), no help, no optimum and no bounds.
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
    // Used for a note sent alone and for one inside an assignment, so both ways must carry the
    // same four fields.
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

    // Columns and bits are parallel lists, one entry of bits for each column. With three of one
    // and two of the other the pairing is lost, so the round trip has to throw.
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
    // Three parallel lists: entry i of ends and of values belongs to column i of the list. The
    // infinite value and 0.1 + 0.7, which is not exactly 0.8, must arrive unchanged.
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
    // One value fewer than columns, which must be refused rather than leave the last column
    // without its value.
    EndsNote uneven = note;
    uneven.values.pop_back();
    EXPECT_THROW(decodeEnds(encodeEnds(uneven)), std::runtime_error);
}

TEST(ChunkFiles, TheModelsOptimumTravelsWithAssignmentAndResult)
{
    ModelOptimum optimum;
    optimum.known = true;
    optimum.objective = 0.1 + 0.2;
    // Four fluxes and four column statuses against two row statuses: the lists differ in length or
    // content, so any two that were swapped on the way would show. Comparing with == does not see
    // the sign of -0.0 here.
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
    // One cut falls early in the message and one takes only its last byte, so a loss within the
    // optimum must be noticed too.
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
    // Nothing is stored yet, so there is no plan, which a total of -1 says.
    ModelCheckpoint fresh = openCheckpoint(out, "m", "key 1\n", {});
    EXPECT_FALSE(fresh.finished);
    EXPECT_EQ(fresh.total, -1);
    // Six reactions in chunks of three allow chunks 0 and 1 only, starting at 0 and 3; whatever
    // else is put into the folder below must not count as done.
    savePlan(out, "m", 6, 3);
    ChunkResult c = sampleChunk();
    saveChunk(out, "m", c);
    c.chunk = 0;
    c.first = 0;
    saveChunk(out, "m", c);
    std::string folder = out + "/.quarvel-fva/models/m";
    writeFileAtomically(folder + "/chunk-000005", "quarvel-fva chunk 1\nchunk\t5\n", Flush::Later);  // cut short
    // The name of a write that never reached its final rename; opening the checkpoint clears such
    // leftovers away.
    writeFileAtomically(folder + "/chunk-000009" + ".part-77", "half", Flush::Later);

    ChunkResult misfit = sampleChunk();
    misfit.chunk = 3;  // first 3 is not 3 x 3
    saveChunk(out, "m", misfit);

    // The same key keeps the plan and the two good chunks. The cut, the misfitting and the
    // half-written files are not just passed over but deleted, so their chunks are solved anew.
    ModelCheckpoint again = openCheckpoint(out, "m", "key 1\n", {});
    EXPECT_EQ(again.total, 6);
    EXPECT_EQ(again.size, 3);
    EXPECT_FALSE(fs::exists(folder + "/chunk-000003"));
    // The test does not rely on the order in which the finished chunks are listed.
    std::sort(again.chunksDone.begin(), again.chunksDone.end());
    EXPECT_EQ(again.chunksDone, (std::vector<int>{0, 1}));
    EXPECT_FALSE(fs::exists(folder + "/chunk-000005"));
    EXPECT_FALSE(fs::exists(folder + "/chunk-000009.part-77"));
    // The result is indexed by chunk number, not by the order of saving: chunk 1 was saved first
    // and is found at index 1.
    std::vector<ChunkResult> back = loadChunks(out, "m", 2);
    expectSameChunk(sampleChunk(), back[1]);
    // Asking for three chunks when chunk 2 was never saved must throw, not return a gap.
    EXPECT_THROW(loadChunks(out, "m", 3), std::runtime_error);

    // Under another key the stored work answers a different question, so plan and chunks go, from
    // the disk as well as from the answer.
    ModelCheckpoint other = openCheckpoint(out, "m", "key 2\n", {});
    EXPECT_TRUE(other.chunksDone.empty());
    EXPECT_EQ(other.total, -1);
    EXPECT_FALSE(fs::exists(folder + "/chunk-000001"));
}

TEST(Checkpoint, AFinishedModelCountsOnlyWithItsFilesAndItsKey)
{
    std::string out = scratchFolder("finished");
    std::string table = out + "/m.tsv";
    // The last argument lists the files that the finished model must have; the mark of being
    // finished counts only while they all exist.
    openCheckpoint(out, "m", "key\n", {table});
    saveChunk(out, "m", sampleChunk());
    // The table is written to disk before the model is marked finished. In the other order a crash
    // in between could leave a mark without its table.
    writeFileAtomically(table, "id\tmin\tmax\n", Flush::ToDisk);
    finishCheckpoint(out, "m", "key\n");
    // Once finished, the chunks are no longer needed, and their folder is gone.
    EXPECT_FALSE(fs::exists(out + "/.quarvel-fva/models/m"));
    EXPECT_TRUE(openCheckpoint(out, "m", "key\n", {table}).finished);
    EXPECT_FALSE(openCheckpoint(out, "m", "key\n", {table, out + "/m.mat"}).finished);
    // Marked once more, so that the refusal in the next line can come from the key alone and not
    // from the open above, which asked for a missing file.
    finishCheckpoint(out, "m", "key\n");
    EXPECT_FALSE(openCheckpoint(out, "m", "other key\n", {table}).finished);
}

TEST(Checkpoint, NoModelNameMeetsAnotherModelsFilesOrTheLock)
{
    std::string out = scratchFolder("names");
    fs::create_directories(out + "/.quarvel-fva");
    writeFileAtomically(out + "/.quarvel-fva/lock", "", Flush::Later);
    // Model names that look like the checkpoint's own entries: "x.done" beside x, and the names of
    // the lock and the models folder. Each gets a plan and one chunk under the same key.
    for (const char *name : {"x", "x.done", "lock", "done", "models"}) {
        openCheckpoint(out, name, "key\n", {});
        savePlan(out, name, 6, 3);
        saveChunk(out, name, sampleChunk());
    }
    finishCheckpoint(out, "x", "key\n");
    // Finishing x must leave the others as they were, each with its one chunk: number 1, as the
    // sample chunk has it.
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
    // Each entry changes one option from its default. The step of one ulp gives 99.99999999999999
    // percent, so the key has to hold the number to its last digit; a key rounded to "100" would
    // resume work done for another target.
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
    // The order counts because results are stored by position in the list. The third list is a
    // single id with a line break in it, which must not read like the two ids a and b.
    RunOptions ab, ba, joined;
    ab.reactions = {"a", "b"};
    ba.reactions = {"b", "a"};
    joined.reactions = {"a\nb"};
    EXPECT_NE(checkpointKey(ab, hash), checkpointKey(ba, hash)) << "the list's order";
    EXPECT_NE(checkpointKey(ab, hash), checkpointKey(joined, hash)) << "ids run together";
    // The hashes differ in their last digit only.
    EXPECT_NE(checkpointKey(plain, hash), checkpointKey(plain, "fnv1a64:0123456789abcdee"));
    EXPECT_NE(checkpointKey(plain, hash), checkpointKey(plain, ""));
    // Threads, quietness and the results folder do not alter what is computed, so a run may resume
    // with other values of them.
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
    // This text and the later one have the same length and differ only in "1000" against "0100".
    writeFileAtomically(path, "<parameter id=\"cobra_default_ub\" value=\"1000\"/>", Flush::Later);
    std::string before = fileContentHash(path);
    fs::file_time_type stamp = fs::last_write_time(path);
    writeFileAtomically(path, "<parameter id=\"cobra_default_ub\" value=\"0100\"/>", Flush::Later);
    // With size and time stamp now as before, only reading the content can tell the two files
    // apart.
    fs::last_write_time(path, stamp);
    EXPECT_NE(before, fileContentHash(path));
    // The name of the method, a colon, and 16 hexadecimal digits for 64 bits, leading zeros
    // included.
    EXPECT_EQ(before.size(), std::string("fnv1a64:").size() + 16) << before;
    // FNV-1a's published values, of nothing and of "a".
    EXPECT_EQ(hashText(hashBytes("", 0)), "fnv1a64:cbf29ce484222325");
    EXPECT_EQ(hashText(hashBytes("a", 1)), "fnv1a64:af63dc4c8601ec8c");
    // A file must hash like the same bytes in memory, so the value for "a" is expected again.
    writeFileAtomically(path, "a", Flush::Later);
    EXPECT_EQ(fileContentHash(path), "fnv1a64:af63dc4c8601ec8c");
    // A missing file and a folder both give the empty text instead of an exception.
    EXPECT_EQ(fileContentHash(dir + "/missing.xml"), "");
    EXPECT_EQ(fileContentHash(dir), "");
}

// --------------------------------------------------------- results --

static ChunkResult rows(int chunk, int first, int total, std::vector<std::string> ids, int status = 0)
{
    // A plain chunk for the joining tests: every range is -1 to 1, the names are empty, and the
    // positions run upward from first, so that work order and list order agree unless a test
    // changes them.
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
    // Chunk 1 starts at row 2 because chunk 0 holds two rows; together they make the total of 3.
    // Its status 2 outweighs the 0 of the other, and its message and reaction go with it.
    ChunkResult failing = rows(1, 2, 3, {"c"}, 2);
    failing.message = "The solver could not find the largest flux of reaction c.";
    failing.failedReaction = "c";
    ModelResult r = assembleResult({rows(0, 0, 3, {"a", "b"}), failing}, options);
    EXPECT_EQ(r.ids, (std::vector<std::string>{"a", "b", "c"}));
    // No reaction has a name, so the list is left empty rather than filled with empty texts.
    EXPECT_TRUE(r.names.empty());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.failedReaction, "c");
    EXPECT_EQ(r.message, failing.message);
    EXPECT_EQ(r.objective, 0.5);
    EXPECT_EQ(r.percent, 90);

    ModelResult done = assembleResult({rows(0, 0, 2, {"a", "b"})}, options);
    // The chunk has no message, so a result with status 0 gets this standard one.
    EXPECT_EQ(done.message, "The analysis ran to its end.");
    // The chunk carries 0.5, but with status 1 the joined result must not report it as an optimum.
    EXPECT_TRUE(std::isnan(assembleResult({rows(0, 0, 1, {"a"}, 1)}, options).objective));
    // Two rows of an announced three: a missing chunk is an error, not a shorter result.
    EXPECT_THROW(assembleResult({rows(0, 0, 3, {"a", "b"})}, options), std::runtime_error);
    // All rows are present here, but the chunks come in the wrong order, which is refused as well.
    EXPECT_THROW(assembleResult({rows(1, 2, 3, {"c"}), rows(0, 0, 3, {"a", "b"})}, options), std::runtime_error);
}

TEST(ModelResult, PutsEachRowAtItsListPositionOnce)
{
    RunOptions options;
    // Chunks in work order: positions 0 and 2 (a coupled pair), then 1.
    ChunkResult first = rows(0, 0, 3, {"a", "c"}), second = rows(1, 2, 3, {"b"});
    // The first chunk's rows go to places 0 and 2 and the second's to place 1, so the maxima {1,
    // 3} and {2} join to {1, 2, 3}.
    first.positions = {0, 2};
    first.maximum = {1, 3};
    second.positions = {1};
    second.maximum = {2};
    ModelResult r = assembleResult({first, second}, options);
    EXPECT_EQ(r.ids, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(r.maximum, (std::vector<double>{1, 2, 3}));
    // Places 0 and 2 are already taken by the first chunk; 3 and -1 lie outside a list of three. A
    // row must never overwrite another or fall outside.
    for (int twice : {0, 2, 3, -1}) {
        second.positions = {twice};
        EXPECT_THROW(assembleResult({first, second}, options), std::runtime_error) << "position " << twice;
    }
}

TEST(ResultTable, WritesIdsNamesAndExactNumbersAsFvawriteDoes)
{
    // Numbers are written in the shortest form that reads back to the same double: 1/3 takes 16
    // digits, 0.1 only one. Negative zero loses its sign, and the infinities and NaN have fixed
    // spellings.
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
    // One non-empty name is enough to bring the name column, and the reaction without a name then
    // has an empty field, so that the columns stay aligned.
    r.names = {"glucose-6-phosphate isomerase", "say \"glucose\"", "tab\there", ""};
    std::string tsv = resultTableText(r, false, {});
    EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "id\tname\tmin\tmax");
    EXPECT_NE(tsv.find("ODD\t\"tab\there\"\tNaN\t1e-300\n"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("Z\t\t0\t"), std::string::npos) << tsv;
    // What needs quotes depends on the separator: the comma in EX_glc,D does here and did not in
    // the tab-separated table. A quote inside a quoted field is doubled.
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
    // The record holds both what was asked and what came of it: no solver was named, so "solver"
    // says "by model size", while "solver-used" names the one in the result.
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
    // The path has a comma, so it is quoted in a CSV header just as a field of the table would be.
    EXPECT_NE(csv.find("# model,\"dir/m, v2.xml\"\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nid,min,max\n"), std::string::npos) << csv;
}

TEST(RunSettings, CompareNamesEverySettingThatDiffers)
{
    RunOptions asked;
    asked.percent = 90;
    std::vector<Setting> wanted = resultSettings(asked);
    // The settings written as header lines, in the form a table carries them; the cases below vary
    // this text.
    std::string same = settingLines(wanted, "# ", '\t');
    RunOptions other = asked;
    other.percent = 100;
    other.loopless = true;
    struct Case {
        const char *what;
        // The answer tells two things apart: whether any setting was found at all, and which ones
        // differ. A setting whose line is missing counts as differing, as percent does when the
        // first line is cut, but a text without a single known line records nothing and so names
        // no differences.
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
        // The list holds only the settings that differ, not all that were asked for.
        for (const Setting &s : d.wanted)
            names.push_back(s.name);
        EXPECT_EQ(names, c.differing) << c.what;
    }
    std::string crlf = same;
    // The search goes on two characters later, past the new CR LF; from one character later it
    // would find the same line feed again and never end.
    for (size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2))
        crlf.replace(at, 1, "\r\n");
    EXPECT_TRUE(compareSettings(crlf, "# ", '\t', wanted).wanted.empty()) << "a table saved with CR LF";
    SettingsDifference d = compareSettings(settingLines(resultSettings(other), "# ", '\t'), "# ", '\t', wanted);
    // Entry i of had and entry i of wanted are the same setting, percent first: the text says 100
    // and this run asks for 90.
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
    // Written by the same functions as a real table, so the guard reads the header in the form the
    // runner gives it.
    writeFileAtomically(table, resultTableText(r, false, resultRecord(earlier, "m.xml", "", r)), Flush::Later);
    EXPECT_EQ(otherSettingsProblem(earlier, "m", table), "");
    RunOptions later = earlier;
    // Two settings differ, and the message must give the old and the new value of both, so that
    // the user can decide without opening the table.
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

    // A table without a header cannot show that it was made with these settings, so it is reported
    // even to the run whose options match the earlier ones.
    writeFileAtomically(table, "id\tmin\tmax\nPGI\t0\t1\n", Flush::Later);
    problem = otherSettingsProblem(earlier, "m", table);
    EXPECT_NE(problem.find(table + " is there and does not record the settings"), std::string::npos) << problem;

    // Unfinished work of the same settings resumes; of others, it is named.
    fs::remove(table);
    // With the table gone, only the unfinished work can raise an objection. The stored key
    // contains the settings, which is how the guard can name the percent it was begun with.
    openCheckpoint(out, "m", checkpointKey(earlier, "fnv1a64:0000000000000001"), {table});
    EXPECT_EQ(otherSettingsProblem(earlier, "m", table), "");
    problem = otherSettingsProblem(later, "m", table);
    EXPECT_NE(problem.find(out + "/.quarvel-fva holds unfinished work on m with percent 90"), std::string::npos)
        << problem;
    // Opening under this key replaces the stored one. It has no setting in the form the guard
    // reads, so there is nothing to compare and the run may go on.
    openCheckpoint(out, "m", "file-size 10 file-time 1.0 percent 90\n", {table});
    EXPECT_EQ(otherSettingsProblem(later, "m", table), "") << "a checkpoint of an older form";
}

// Text that a spreadsheet would run as a formula (quoted or not) gets an
// apostrophe in front, in ids, names and the header's values alike;
// numbers, negative ones too, never; --raw-text writes text as it is.
TEST(ResultTable, NeutralisesFormulasInTextFieldsOnly)
{
    // The apostrophe goes inside the quotes, as part of the text. A leading tab needs quotes only
    // where the tab separates fields, a carriage return in both formats. A sign further in, as in
    // "a=b", changes nothing, and a text that already starts with an apostrophe gets no second
    // one.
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
        // Negative numbers start with a minus sign like the text "-2+3" but must stay bare, or a
        // spreadsheet would read them as text.
        r.minimum = {-1};
        r.maximum = {-0.5};
        // The same text stands in the header, the id and the name, so one comparison covers all
        // three places.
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
    // The header must say when the apostrophes were left out, or a reader could not tell whether
    // to strip them.
    EXPECT_EQ(textFieldsRecord(true).value, "raw");
}
