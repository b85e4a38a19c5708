/*
 * Keeps a model's solved chunks as text files below the output folder, so that a run that was cut
 * short can go on. openCheckpoint comes first: it compares the stored key with the present one and
 * reports the model finished, starts an empty folder, or lists the chunks that can be kept.
 * savePlan and saveChunk then fill the folder, loadChunks reads the chunks back for the final
 * table, and finishCheckpoint swaps the folder for a marker. The files are not flushed to disk
 * when written, so parseChunkText has to detect damage, and a damaged chunk is solved again.
 */
#include "checkpoint.h"

#include "atomic_file.h"
#include "run_settings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace quarvel {

namespace {

// Compared as a whole line on reading. A change to the layout of chunk files needs a new text
// here, so that files of the old layout are refused and solved again.
const char CHUNK_HEADER[] = "quarvel-fva chunk 3";

std::string checkpointRoot(const std::string &outDir)
{
    return (fs::path(outDir) / ".quarvel-fva").string();
}

// Models in progress and finished ones each in a folder of their own, so
// that no model's name (one called "lock", or "x.done" beside "x") meets
// another's file or the run's lock.
std::string modelFolder(const std::string &outDir, const std::string &name)
{
    return (fs::path(checkpointRoot(outDir)) / "models" / name).string();
}

std::string doneMarker(const std::string &outDir, const std::string &name)
{
    return (fs::path(checkpointRoot(outDir)) / "done" / name).string();
}

// Chunk 12 is "chunk-000012". openCheckpoint rebuilds this path from the number inside the file
// and drops a file whose name differs.
std::string chunkPath(const std::string &outDir, const std::string &name, int chunk)
{
    char file[32];
    std::snprintf(file, sizeof file, "chunk-%06d", chunk);
    return (fs::path(modelFolder(outDir, name)) / file).string();
}

// 17 significant digits bring a double back exactly through strtod; NaN and infinities are written
// as words that strtod reads too.
std::string number(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Text fields on one line: tab, newline, carriage return and backslash
// written as \t, \n, \r and \\.
std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

// Undoes escaped in one pass from left to right, so an escaped backslash followed by n gives a
// backslash and an n, not a newline. A lone backslash at the end is kept.
std::string unescaped(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string> fields(const std::string &line)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        // At the last field tab is npos, and the huge length makes substr run to the end of the
        // line. Empty fields are kept: "a<TAB><TAB>b" gives three.
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return out;
        start = tab + 1;
    }
}

std::runtime_error badChunk(const std::string &what)
{
    return std::runtime_error("checkpoint chunk file is damaged: " + what);
}

double numberField(const std::string &text)
{
    char *end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The empty text needs its own test: strtod stops at once on it, at the terminating zero, and
    // it would pass for the number 0.
    if (text.empty() || *end != '\0')
        throw badChunk("'" + text + "' is not a number");
    return value;
}

int countField(const std::string &text)
{
    double value = numberField(text);
    if (value != (int)value)
        throw badChunk("'" + text + "' is not a whole number");
    return (int)value;
}

// The value of a "name<TAB>value" line.
std::string namedField(std::istream &in, const std::string &name)
{
    std::string line;
    if (!std::getline(in, line) || line.compare(0, name.size() + 1, name + "\t") != 0)
        throw badChunk("no line " + name);
    return line.substr(name.size() + 1);
}

// For removals whose failure must not end the run; a path that does not exist is no error either.
void removeQuietly(const fs::path &path)
{
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// A missing file reads as empty text, which never equals a key from checkpointKey, as that has
// fixed words in it.
std::string readKey(const std::string &path)
{
    std::error_code missing;
    if (!fs::exists(path, missing))
        return "";
    return readWholeFile(path);
}

// The model's chunking as savePlan wrote it; unknown when it is missing.
void readPlan(const std::string &path, ModelCheckpoint &state)
{
    std::istringstream plan(readKey(path));
    std::string totalWord, sizeWord;
    int total = -1, size = 0;
    // Reads a line such as "total 2500 size 100". Numbers are taken over just when the whole line
    // fits; otherwise size stays as it was and openCheckpoint keeps no chunk.
    if (plan >> totalWord >> total >> sizeWord >> size && totalWord == "total" && sizeWord == "size" &&
        total >= 0 && size > 0) {
        state.total = total;
        state.size = size;
    }
}

}  // namespace

// The text is compared as a whole, so a change in one line, be it the version, the model's content
// or a setting, makes openCheckpoint drop the earlier work.
std::string checkpointKey(const RunOptions &options, const std::string &modelHash)
{
    std::string key = std::string("quarvel-fva\t") + QUARVEL_FVA_VERSION + "\n" +
                      "toolkit\t" + QUARVEL_TOOLKIT_VERSION + "\n" +
                      "model-hash\t" + (modelHash.empty() ? "unreadable" : modelHash) + "\n" +
                      settingLines(resultSettings(options), "", '\t');
    // What else the files written depend on, and how the model is cut.
    key += "format\t" + options.format + "\n";
    key += std::string("mat\t") + (options.writeMat ? "yes" : "no") + "\n";
    key += std::string("raw-text\t") + (options.rawText ? "yes" : "no") + "\n";
    key += "chunk\t" + (options.chunkReactions > 0 ? std::to_string(options.chunkReactions) : "auto") + "\n";
    return key;
}

// parseChunkText reads these lines by name in this same order, so both must change together. Free
// text is escaped to keep each row on one line with five fields; the solver is not, as just "glpk"
// and "clp" are accepted back.
std::string chunkText(const ChunkResult &chunk)
{
    std::ostringstream out;
    out << CHUNK_HEADER << "\n"
        << "chunk\t" << chunk.chunk << "\n"
        << "first\t" << chunk.first << "\n"
        << "total\t" << chunk.total << "\n"
        << "status\t" << chunk.status << "\n"
        << "objective\t" << number(chunk.objective) << "\n"
        << "held\t" << number(chunk.held) << "\n"
        << "solver\t" << chunk.solver << "\n"
        << "message\t" << escaped(chunk.message) << "\n"
        << "failed\t" << escaped(chunk.failedReaction) << "\n"
        << "rows\t" << chunk.ids.size() << "\n";
    for (size_t i = 0; i < chunk.ids.size(); ++i)
        out << escaped(chunk.ids[i]) << "\t" << escaped(chunk.names[i]) << "\t"
            << number(chunk.minimum[i]) << "\t" << number(chunk.maximum[i]) << "\t"
            << (i < chunk.positions.size() ? chunk.positions[i] : -1) << "\n";
    out << "end\n";
    return out.str();
}

ChunkResult parseChunkText(const std::string &text)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != CHUNK_HEADER)
        throw badChunk("it does not start with its header");
    ChunkResult chunk;
    chunk.chunk = countField(namedField(in, "chunk"));
    chunk.first = countField(namedField(in, "first"));
    chunk.total = countField(namedField(in, "total"));
    chunk.status = countField(namedField(in, "status"));
    chunk.objective = numberField(namedField(in, "objective"));
    chunk.held = numberField(namedField(in, "held"));
    chunk.solver = namedField(in, "solver");
    if (chunk.solver != "glpk" && chunk.solver != "clp")
        throw badChunk("'" + chunk.solver + "' is not a solver");
    chunk.message = unescaped(namedField(in, "message"));
    chunk.failedReaction = unescaped(namedField(in, "failed"));
    int rows = countField(namedField(in, "rows"));
    for (int i = 0; i < rows; ++i) {
        if (!std::getline(in, line))
            throw badChunk("it ends after " + std::to_string(i) + " of its " + std::to_string(rows) + " rows");
        std::vector<std::string> row = fields(line);
        if (row.size() != 5)
            throw badChunk("row " + std::to_string(i + 1) + " does not have five fields");
        chunk.ids.push_back(unescaped(row[0]));
        chunk.names.push_back(unescaped(row[1]));
        chunk.minimum.push_back(numberField(row[2]));
        chunk.maximum.push_back(numberField(row[3]));
        chunk.positions.push_back(countField(row[4]));
    }
    // The row count finds missing rows, but not a last row cut inside its final number, where 123
    // left as 12 still parses. The end line finds that.
    if (!std::getline(in, line) || line != "end")
        throw badChunk("it has no end line");
    return chunk;
}

ModelCheckpoint openCheckpoint(const std::string &outDir, const std::string &name,
                               const std::string &key, const std::vector<std::string> &resultFiles)
{
    ModelCheckpoint state;
    std::string marker = doneMarker(outDir, name);
    fs::create_directories(fs::path(marker).parent_path());
    // The marker alone is not enough: if a result file has since been removed, the marker is
    // dropped and the model is solved again.
    if (readKey(marker) == key) {
        state.finished = true;
        for (const std::string &file : resultFiles)
            state.finished = state.finished && fs::exists(file);
        if (state.finished)
            return state;
    }
    removeQuietly(marker);

    fs::path folder = modelFolder(outDir, name);
    std::string runKey = (folder / "run").string();
    // No key or another key: nothing in the folder can be used. The key is written after the
    // folder is emptied, so a run killed in between finds no key next time and empties it again.
    if (readKey(runKey) != key) {
        removeQuietly(folder);
        fs::create_directories(folder);
        writeFileAtomically(runKey, key, Flush::Later);
        return state;
    }
    // The plan is read before the chunks because they are checked against it.
    readPlan((folder / "plan").string(), state);
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        std::string file = entry.path().filename().string();
        // Left by a write that was killed before its rename.
        if (isTemporaryName(file)) {
            removeQuietly(entry.path());
            continue;
        }
        if (file.compare(0, 6, "chunk-") != 0)
            continue;
        try {
            ChunkResult chunk = parseChunkText(readWholeFile(entry.path().string()));
            if (entry.path().string() != chunkPath(outDir, name, chunk.chunk))
                throw badChunk("its name does not match its chunk number");
            // With chunks of size 100, chunk 3 must start at 300. A chunk without a readable plan
            // is refused as well.
            if (state.size <= 0 || chunk.total != state.total || chunk.first != chunk.chunk * state.size)
                throw badChunk("it does not fit the model's chunks");
            // Numbers come in the order the directory lists its files, which need not be
            // ascending.
            state.chunksDone.push_back(chunk.chunk);
        } catch (const std::runtime_error &) {
            removeQuietly(entry.path());  // solved again, as if it had never been written
        }
    }
    return state;
}

std::string unfinishedKey(const std::string &outDir, const std::string &name)
{
    return readKey((fs::path(modelFolder(outDir, name)) / "run").string());
}

// Belongs before the first saveChunk: chunks saved without a plan are dropped when the checkpoint
// is opened again.
void savePlan(const std::string &outDir, const std::string &name, int total, int size)
{
    std::string path = (fs::path(modelFolder(outDir, name)) / "plan").string();
    writeFileAtomically(path, "total " + std::to_string(total) + " size " + std::to_string(size) + "\n",
                        Flush::Later);
}

void saveChunk(const std::string &outDir, const std::string &name, const ChunkResult &chunk)
{
    writeFileAtomically(chunkPath(outDir, name, chunk.chunk), chunkText(chunk), Flush::Later);
}

// Needs chunks 0 to count - 1 all present and returns them in that order. Unlike openCheckpoint it
// does not drop a damaged file but throws, with the path in the message.
std::vector<ChunkResult> loadChunks(const std::string &outDir, const std::string &name, int count)
{
    std::vector<ChunkResult> chunks;
    for (int c = 0; c < count; ++c) {
        std::string path = chunkPath(outDir, name, c);
        try {
            chunks.push_back(parseChunkText(readWholeFile(path)));
        } catch (const std::runtime_error &failure) {
            throw std::runtime_error(path + ": " + failure.what());
        }
    }
    return chunks;
}

void discardCheckpoint(const std::string &outDir, const std::string &name)
{
    removeQuietly(modelFolder(outDir, name));
    removeQuietly(doneMarker(outDir, name));
}

// Call it once the result files are written. The marker comes before the removal: a run killed in
// between still counts as finished, while the other order could lose both the chunks and the
// marker.
void finishCheckpoint(const std::string &outDir, const std::string &name, const std::string &key)
{
    writeFileAtomically(doneMarker(outDir, name), key, Flush::Later);
    removeQuietly(modelFolder(outDir, name));
}

}  // namespace quarvel
