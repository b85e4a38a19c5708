/*
 * Packs assignments, chunk results and notes into flat byte strings and unpacks them again. The
 * put functions append to a string, and the take functions read the same fields in the same order
 * through a Cursor. The bytes carry no field names or version, so a change to one side needs the
 * same change on the other. Input that is too short, has impossible counts or runs on past its end
 * throws std::runtime_error.
 */
#include "wire_format.h"

#include <initializer_list>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarvel {

namespace {

// Integers and flags alike travel as 8 bytes in the machine's own byte order, so both ends must
// share that order.
void putInt(std::string &out, int64_t value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void putDouble(std::string &out, double value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void putText(std::string &out, const std::string &text)
{
    // The length goes first, so the text may be empty or hold zero bytes.
    putInt(out, (int64_t)text.size());
    out += text;
}

// A count, then the values as they lie in memory.
template <typename Number> void putArray(std::string &out, const std::vector<Number> &values)
{
    // The width of an element is not sent: the reader must call takeArray with the same Number
    // type.
    putInt(out, (int64_t)values.size());
    if (!values.empty())
        out.append(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(Number));
}

// Reads a message from front to back. It holds only a reference, so the string must outlive it;
// `at` is the next unread byte and never passes the end.
struct Cursor {
    const std::string &bytes;
    size_t at = 0;

    void need(size_t count)
    {
        // Written as a subtraction because at + count could wrap round for a huge count. With 20
        // bytes and `at` at 16, an 8-byte take finds 4 left and throws.
        if (count > bytes.size() - at)
            throw std::runtime_error("a message between ranks is cut short");
    }
    template <typename Number> Number take()
    {
        Number value;
        need(sizeof value);
        // Copied rather than read through a pointer, since a value may lie unaligned: after a
        // 3-byte text at the start, `at` is 11.
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
    int64_t takeInt() { return take<int64_t>(); }
    double takeDouble() { return take<double>(); }
    std::string takeText()
    {
        int64_t size = takeInt();
        // Tested before the cast, which would turn -1 into a huge size.
        if (size < 0)
            throw std::runtime_error("a message between ranks is malformed");
        need((size_t)size);
        std::string text = bytes.substr(at, (size_t)size);
        at += (size_t)size;
        return text;
    }
    size_t takeCount()
    {
        int64_t count = takeInt();
        // Each counted item takes at least one byte, so a count above the message's length cannot
        // be right.
        if (count < 0 || (uint64_t)count > bytes.size())
            throw std::runtime_error("a message between ranks is malformed");
        return (size_t)count;
    }
    template <typename Number> std::vector<Number> takeArray()
    {
        size_t count = takeCount();
        // Comes before the vector is made, so that a short message throws instead of allocating
        // room for values it lacks.
        need(count * sizeof(Number));
        std::vector<Number> values(count);
        if (count > 0)
            std::memcpy(values.data(), bytes.data() + at, count * sizeof(Number));
        at += count * sizeof(Number);
        return values;
    }
};

void putOptimum(std::string &out, const ModelOptimum &optimum)
{
    putInt(out, optimum.known);
    // An unknown optimum is its flag alone; takeOptimum stops at the same point.
    if (!optimum.known)
        return;
    putDouble(out, optimum.objective);
    putInt(out, optimum.certified ? 1 : 0);
    putArray(out, optimum.flux);
    putArray(out, optimum.basisRows);
    putArray(out, optimum.basisColumns);
}

ModelOptimum takeOptimum(Cursor &in)
{
    ModelOptimum optimum;
    optimum.known = in.takeInt() != 0;
    if (!optimum.known)
        return optimum;
    optimum.objective = in.takeDouble();
    optimum.certified = in.takeInt() != 0;
    optimum.flux = in.takeArray<double>();
    optimum.basisRows = in.takeArray<int>();
    optimum.basisColumns = in.takeArray<int>();
    return optimum;
}

void putBounds(std::string &out, const BoundsNote &note)
{
    putInt(out, note.model);
    putDouble(out, note.objective);
    putArray(out, note.columns);
    putArray(out, note.bits);
}

BoundsNote takeBounds(Cursor &in)
{
    BoundsNote note;
    note.model = (int)in.takeInt();
    note.objective = in.takeDouble();
    note.columns = in.takeArray<int>();
    note.bits = in.takeArray<unsigned char>();
    // Entry i of bits belongs to entry i of columns, so lists of unequal length are refused here
    // rather than read out of range later.
    if (note.bits.size() != note.columns.size())
        throw std::runtime_error("a note of bounds has " + std::to_string(note.columns.size()) + " columns and " +
                                 std::to_string(note.bits.size()) + " entries of bits");
    return note;
}

void putEnds(std::string &out, const EndsNote &note)
{
    // The list widens each field to int64_t, the one width takeInt reads.
    for (int64_t value : {(int64_t)note.model, (int64_t)note.chunk, (int64_t)note.over, (int64_t)note.open})
        putInt(out, value);
    putDouble(out, note.objective);
    putArray(out, note.columns);
    putArray(out, note.ends);
    putArray(out, note.values);
}

EndsNote takeEnds(Cursor &in)
{
    EndsNote note;
    note.model = (int)in.takeInt();
    note.chunk = (int)in.takeInt();
    note.over = in.takeInt() != 0;
    note.open = in.takeInt();
    note.objective = in.takeDouble();
    note.columns = in.takeArray<int>();
    note.ends = in.takeArray<unsigned char>();
    note.values = in.takeArray<double>();
    // The three lists run in parallel, one end and one value per column; each carries its own
    // count, so they have to be compared.
    if (note.ends.size() != note.columns.size() || note.values.size() != note.columns.size())
        throw std::runtime_error("a note of ends has " + std::to_string(note.columns.size()) + " columns, " +
                                 std::to_string(note.ends.size()) + " ends and " +
                                 std::to_string(note.values.size()) + " values");
    return note;
}

}  // namespace

std::string encodeAssignment(const Assignment &work)
{
    std::string out;
    for (int64_t value : {(int64_t)work.model, (int64_t)work.chunk, (int64_t)work.size})
        putInt(out, value);
    // The optimum and the bounds have no length of their own in front, so decodeAssignment must
    // read them whole to reach the two fields behind them.
    putOptimum(out, work.optimum);
    putBounds(out, work.bounds);
    putInt(out, work.probeAhead);
    putInt(out, work.help);
    return out;
}

Assignment decodeAssignment(const std::string &bytes)
{
    Cursor in{bytes};
    Assignment work;
    work.model = (int)in.takeInt();
    work.chunk = (int)in.takeInt();
    work.size = (int)in.takeInt();
    work.optimum = takeOptimum(in);
    work.bounds = takeBounds(in);
    work.probeAhead = (int)in.takeInt();
    work.help = in.takeInt() != 0;
    // Bytes left over mean that the two sides disagree on the layout, in which case the fields
    // already read may be wrong too.
    if (in.at != bytes.size())
        throw std::runtime_error("an assignment from rank 0 has bytes past its end");
    return work;
}

std::string encodeResult(const ChunkResult &r)
{
    std::string out;
    for (int64_t value : {(int64_t)r.model, (int64_t)r.chunk, (int64_t)r.total, (int64_t)r.first,
                          (int64_t)r.modelFailed, (int64_t)r.cancelled,
                          (int64_t)r.status})
        putInt(out, value);
    putDouble(out, r.objective);
    putDouble(out, r.held);
    putText(out, r.message);
    putText(out, r.failedReaction);
    putInt(out, (int64_t)r.ids.size());
    // The ids set the number of rows. A shorter list is filled up with empty names or NaN: with 3
    // ids and 2 minima, the third row's minimum goes out as NaN.
    for (size_t i = 0; i < r.ids.size(); ++i) {
        putText(out, r.ids[i]);
        putText(out, i < r.names.size() ? r.names[i] : "");
        putDouble(out, i < r.minimum.size() ? r.minimum[i] : NAN);
        putDouble(out, i < r.maximum.size() ? r.maximum[i] : NAN);
    }
    putArray(out, r.positions);
    putInt(out, r.lpsSolved);
    putText(out, r.solver);
    putOptimum(out, r.optimum);
    return out;
}

ChunkResult decodeResult(const std::string &bytes)
{
    Cursor in{bytes};
    ChunkResult r;
    r.model = (int)in.takeInt();
    r.chunk = (int)in.takeInt();
    r.total = (int)in.takeInt();
    r.first = (int)in.takeInt();
    r.modelFailed = in.takeInt() != 0;
    r.cancelled = in.takeInt() != 0;
    r.status = (int)in.takeInt();
    r.objective = in.takeDouble();
    r.held = in.takeDouble();
    r.message = in.takeText();
    r.failedReaction = in.takeText();
    // One count serves four lists, so ids, names, minimum and maximum come out equally long. A
    // count too high for the rows that follow ends in a throw when the bytes run out.
    size_t rows = in.takeCount();
    for (size_t i = 0; i < rows; ++i) {
        r.ids.push_back(in.takeText());
        r.names.push_back(in.takeText());
        r.minimum.push_back(in.takeDouble());
        r.maximum.push_back(in.takeDouble());
    }
    r.positions = in.takeArray<int>();
    r.lpsSolved = in.takeInt();
    r.solver = in.takeText();
    r.optimum = takeOptimum(in);
    if (in.at != bytes.size())
        throw std::runtime_error("a result message from a worker has bytes past its end");
    return r;
}

// Uses putBounds as encodeAssignment does, so a note has the same bytes alone as inside an
// assignment.
std::string encodeBounds(const BoundsNote &note)
{
    std::string out;
    putBounds(out, note);
    return out;
}

// A note that is the whole message: nothing may follow it.
template <typename Note>
static Note takeWholeNote(const std::string &bytes, Note (*take)(Cursor &), const char *what)
{
    // `take` reads the fields and makes its own checks first; `what` serves only to name the kind
    // of note in the error.
    Cursor in{bytes};
    Note note = take(in);
    if (in.at != bytes.size())
        throw std::runtime_error(std::string("a note of ") + what + " has bytes past its end");
    return note;
}

BoundsNote decodeBounds(const std::string &bytes)
{
    return takeWholeNote(bytes, takeBounds, "bounds");
}

std::string encodeEnds(const EndsNote &note)
{
    std::string out;
    putEnds(out, note);
    return out;
}

EndsNote decodeEnds(const std::string &bytes)
{
    return takeWholeNote(bytes, takeEnds, "ends");
}

}  // namespace quarvel
