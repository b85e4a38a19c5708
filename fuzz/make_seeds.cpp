// make_seeds DIR: write the fuzzers' seed corpus into DIR, one small file
// per call of the unit tests, in the byte format of call_format.h.
#include "call_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace callformat;

namespace {

using Bytes = std::vector<unsigned char>;

// Input positions, as in the call contract.
enum { F, A, B, CSENSE, LB, UB, PERCENT, OBJSENSE, REACTIONS, INPUTS };
// The numbers go into the file as the class byte of an arbitrary array, so they are part of the
// format. Only CHAR changes how arbitrary() writes the elements.
enum { DOUBLE = 0, SINGLE = 1, INT32 = 6, LOGICAL = 10, CHAR = 11 };

// Plain == fails twice here: it never matches NaN with NaN, and it takes 0 and -0 for equal. Any
// two NaNs count as the same, whatever their sign or payload.
bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Tries the shortest form first: a one-byte index into VALUES, then a one-byte small integer, then
// a marker with the eight bytes of the double. The three use separate ranges of the first byte,
// which alone tells a reader how many bytes follow.
void putValue(Bytes &out, double v)
{
    for (unsigned t = 0; t < VALUE_COUNT; ++t)
        if (sameValue(VALUES[t], v)) {
            out.push_back(static_cast<unsigned char>(t));
            return;
        }
    // A whole number v gets the byte v - SMALL_INTEGER_BASE, provided that lands from VALUE_COUNT
    // up to just below RAW_DOUBLE. A fraction fails the floor test, as 4.7 against 4; NaN fails it
    // too, and an infinity passes it but fails the range.
    double asToken = std::floor(v) - SMALL_INTEGER_BASE;
    if (v == std::floor(v) && asToken >= VALUE_COUNT && asToken < RAW_DOUBLE) {
        out.push_back(static_cast<unsigned char>(asToken));
        return;
    }
    // Nine bytes in all. memcpy keeps every bit of the value, in the byte order of the machine
    // that runs make_seeds.
    out.push_back(RAW_DOUBLE);
    unsigned char raw[8];
    std::memcpy(raw, &v, sizeof raw);
    out.insert(out.end(), raw, raw + 8);
}

// No count is written in front, so the number of values has to follow from sizes already in the
// output.
void putValues(Bytes &out, const std::vector<double> &values)
{
    for (double v : values) putValue(out, v);
}

// Each character takes one byte: its index in CHARS, or its own code when the table lacks it.
void putChars(Bytes &out, const std::string &chars)
{
    for (char c : chars) {
        const void *at = std::memchr(CHARS, c, CHAR_COUNT);
        out.push_back(at ? static_cast<unsigned char>(static_cast<const char *>(at) - CHARS)
                         : static_cast<unsigned char>(c));
    }
}

// The smallest byte from base on that leaves want modulo mod.
unsigned char countByte(unsigned base, unsigned mod, unsigned want)
{
    // With base 200, mod 12 and want 10 this passes 200 (remainder 8) and 201 and stops at 202.
    // want must be below mod, or no b ever matches, and base + mod - 1 must fit a byte, or the
    // cast may cut the result.
    unsigned b = base;
    while (b % mod != want) ++b;
    return static_cast<unsigned char>(b);
}

// An input: the model's own in a form with edits, or an arbitrary array.
struct Input {
    // The braces make one element of value 0, not an empty vector. It equals the header
    // modelInput() writes for form 0 without edits, so an unchanged input still takes its one
    // byte.
    Bytes bytes{0};
};

// position counts from 0 and is written as a single byte. For a text input, value holds a
// character code.
struct Edit {
    unsigned position;
    double value;
};

// The header byte holds the form in its two low bits and the number of edits above them, so at
// most 63 edits fit: form 1 with two edits gives 1 | 8 = 9. Each edit follows as its position and
// its new value, the latter written as a character if text is set.
Input modelInput(unsigned form, const std::vector<Edit> &edits = {}, bool text = false)
{
    Input in;
    in.bytes = {static_cast<unsigned char>(form | (edits.size() << 2))};
    for (const Edit &e : edits) {
        in.bytes.push_back(static_cast<unsigned char>(e.position));
        if (text)
            putChars(in.bytes, std::string(1, static_cast<char>(e.value)));
        else
            putValue(in.bytes, e.value);
    }
    return in;
}

Input edited(std::vector<Edit> edits) { return modelInput(AS_GIVEN, edits); }

// Writes kind, class, flags, dimensions, then elements. Neither the number of dimensions nor that
// of values is stored; the calls here all pass two dimensions. The values must fill them, twice
// over with FLAG_COMPLEX: complex_a is 2 by 4 and lists 16.
Input arbitrary(unsigned cls, unsigned flags, std::vector<unsigned> dims,
                const std::vector<double> &values = {})
{
    Input in;
    in.bytes = {static_cast<unsigned char>(ARBITRARY_KIND), static_cast<unsigned char>(cls),
                static_cast<unsigned char>(flags)};
    for (unsigned d : dims) in.bytes.push_back(static_cast<unsigned char>(d));
    // Characters travel as codes in the double list and are turned back here. Every other class,
    // integers and logicals included, is written through putValue().
    if (cls == CHAR)
        for (double v : values) putChars(in.bytes, std::string(1, static_cast<char>(v)));
    else
        putValues(in.bytes, values);
    return in;
}

// Gives a column, so "EEE" becomes 3 by 1, while an empty text becomes 0 by 0.
Input textOf(const std::string &chars)
{
    std::vector<double> values(chars.begin(), chars.end());
    return arbitrary(CHAR, 0, {static_cast<unsigned>(chars.size()), chars.empty() ? 0u : 1u}, values);
}

// A model given element by element (MODEL_FROM_BYTES).
struct OwnModel {
    unsigned m, n;
    std::vector<double> f, A, b;
    std::string csense;
    std::vector<double> lb, ub;
    double percent, objSense;
    std::vector<double> reactions;
};

// The fields go out in the order of the input positions. Apart from the reaction count, m and n
// are the only sizes written, so f, lb and ub need n entries, b and csense m, and A m * n; a
// different length would shift all that follows.
Bytes ownModelBytes(const OwnModel &model)
{
    Bytes out = {MODEL_FROM_BYTES, static_cast<unsigned char>(model.m),
                 static_cast<unsigned char>(model.n)};
    putValues(out, model.f);
    putValues(out, model.A);
    putValues(out, model.b);
    putChars(out, model.csense);
    putValues(out, model.lb);
    putValues(out, model.ub);
    putValue(out, model.percent);
    putValue(out, model.objSense);
    // The length of the list does not follow from m or n, so it gets a byte of its own.
    out.push_back(static_cast<unsigned char>(model.reactions.size()));
    putValues(out, model.reactions);
    return out;
}

// One call: counts, model, solver fault, and changed inputs.
struct Call {
    // inputs is not written itself; it sets how many input blocks encode() appends and must agree
    // with the count that the nrhs byte stands for.
    unsigned char nrhs = 0, nlhs = 0;
    Bytes model{TOY_MODEL};
    unsigned char fault = 0;
    std::vector<std::pair<int, Input>> changes;
    int inputs = INPUTS;
};

// A default Call becomes 13 bytes: two counts, the model byte, the fault byte and nine input
// blocks of one zero each.
Bytes encode(const Call &c)
{
    Bytes out = {c.nrhs, c.nlhs};
    out.insert(out.end(), c.model.begin(), c.model.end());
    out.push_back(c.fault);
    for (int position = 0; position < c.inputs; ++position) {
        Input in;
        // The last change for a position wins, and a position at or past c.inputs is never looked
        // up.
        for (const auto &change : c.changes)
            if (change.first == position) in = change.second;
        out.insert(out.end(), in.bytes.begin(), in.bytes.end());
    }
    return out;
}

Call with(std::vector<std::pair<int, Input>> changes)
{
    Call c;
    c.changes = std::move(changes);
    return c;
}

Call withOutputs(unsigned char nlhs, Bytes model = {TOY_MODEL})
{
    Call c;
    c.nlhs = nlhs;
    c.model = std::move(model);
    return c;
}

// Sets the count byte and the number of blocks together, so that they agree. count must be below
// 12.
Call withInputs(int count, unsigned char nlhs)
{
    Call c;
    c.nrhs = countByte(ODD_INPUT_COUNT, 12, static_cast<unsigned>(count));
    c.nlhs = nlhs;
    c.inputs = count;
    return c;
}

// The solve number takes the low four bits and the result the high four: solve 4 with result 1
// gives 4 | 16 = 20. Both must stay below 16.
Call withFault(unsigned solve, unsigned result)
{
    Call c;
    c.fault = static_cast<unsigned char>(solve | (result << 4));
    return c;
}

// These are values of the nlhs byte, not counts: FOUR is 0, the default of Call.
const unsigned char FOUR = 0, SEVEN = FLUX_VECTOR_OUTPUTS;
unsigned char outputs(unsigned count) { return countByte(ODD_OUTPUT_COUNT, 10, count); }

// name becomes the file name in DIR, so it must be unique; a second seed of the same name would
// overwrite the first.
struct Seed {
    const char *name;
    Call call;
};

std::vector<Seed> seeds()
{
    const double inf = INFINITY, nan = NAN;
    // The six bound pairs cover all five results of columnBoundType() for a usable column: lower
    // only (twice), free, both, upper only, and fixed at 5.
    OwnModel triplets{2, 6, {0, 0, 0, 1, 0, 0}, {1, -1, 0, 0, 0, 2, -1, 0, 0, 0, 0, 0}, {0, 0}, "EG",
                      {0, -inf, -1000, 0, -inf, 5}, {0, inf, 1000, inf, 3, 5}, 100, -1, {}};
    OwnModel senses{5, 1, {1}, {1, 1, 1, 1, 1}, {1, 2, 3, 4, 5}, "EGLe", {-100}, {100}, 100, -1, {1}};
    // The single row makes the two fluxes equal and the objective is the first flux, so the range
    // of reaction 2 shows directly where the objective row was placed.
    OwnModel rounding{1, 2, {1, 0}, {1, -1}, {0}, "E", {0.1234567, -1000}, {1000, 1000}, 90, 1, {2}};
    OwnModel noColumns{2, 0, {}, {}, {0, 0}, "EE", {}, {}, 90, -1, {}};
    // Replacement arrays are sized for the toy model, 2 rows by 4 columns, and must follow if its
    // shape changes. So short_f has 3 elements and reaction_past_n names 5, while the 4.7 of
    // reaction_fraction stays below n + 1 = 5 and is cut to 4.
    return {
        {"toy", Call()},
        {"toy_seven_outputs", withOutputs(SEVEN)},
        {"toy_percent_100", with({{PERCENT, edited({{0, 100}})}})},
        {"toy_percent_0", with({{PERCENT, edited({{0, 0}})}})},
        {"infeasible", withOutputs(FOUR, {INFEASIBLE_MODEL})},
        {"unbounded", withOutputs(SEVEN, {UNBOUNDED_MODEL})},
        {"cycling", withOutputs(SEVEN, {CYCLING_MODEL})},
        {"eight_inputs_two_outputs", withInputs(8, outputs(2))},
        {"ten_inputs", withInputs(10, FOUR)},
        {"no_outputs", withOutputs(outputs(0))},
        {"five_outputs", withOutputs(outputs(5))},
        {"eight_outputs", withOutputs(outputs(8))},
        {"full_a", with({{A, modelInput(AS_SPARSE)}})},
        {"a_with_stored_zeros", with({{A, modelInput(AS_STORED)}})},
        {"empty_csense", with({{CSENSE, textOf("")}})},
        {"numeric_csense", with({{CSENSE, arbitrary(DOUBLE, 0, {2, 1}, {1, 1})}})},
        {"csense_longer_than_m", with({{CSENSE, textOf("EEE")}})},
        {"csense_shorter_than_m", with({{CSENSE, textOf("E")}})},
        {"csense_row", with({{CSENSE, modelInput(AS_ROW, {{1, 'G'}}, true)}})},
        {"a_without_rows", with({{A, arbitrary(DOUBLE, FLAG_SPARSE, {0, 4})}, {CSENSE, textOf("E")}})},
        {"complex_a", with({{A, arbitrary(DOUBLE, FLAG_SPARSE | FLAG_COMPLEX, {2, 4},
                                          {1, 0, -1, 1, -1, 1, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0})}})},
        {"a_without_columns", withOutputs(FOUR, ownModelBytes(noColumns))},
        {"nan_in_a", with({{A, edited({{4, nan}})}})},
        {"infinity_in_a", with({{A, edited({{0, -inf}})}})},
        {"short_f", with({{F, arbitrary(DOUBLE, 0, {3, 1}, {0, 0, 1})}})},
        {"single_f", with({{F, arbitrary(SINGLE, 0, {4, 1}, {0, 0, 0, 1})}})},
        {"nan_in_f", with({{F, edited({{1, nan}})}})},
        {"infinity_in_f", with({{F, edited({{3, inf}})}})},
        {"short_b", with({{B, arbitrary(DOUBLE, 0, {1, 1}, {0})}})},
        {"int32_b", with({{B, arbitrary(INT32, 0, {2, 1}, {0, 0})}})},
        {"infinite_b", with({{B, edited({{1, inf}})}})},
        {"complex_lb", with({{LB, arbitrary(DOUBLE, FLAG_COMPLEX, {4, 1}, {0, 0, 0, 0, 1, 0, 0, 0})}})},
        {"logical_ub", with({{UB, arbitrary(LOGICAL, 0, {4, 1}, {1, 1, 1, 1})}})},
        {"short_ub", with({{UB, arbitrary(DOUBLE, 0, {3, 1}, {1, 1, 1})}})},
        {"nan_in_lb", with({{LB, edited({{2, nan}})}})},
        {"nan_in_b", with({{B, edited({{0, nan}})}})},
        {"nan_in_ub", with({{UB, edited({{3, nan}})}})},
        {"lower_bound_inf", with({{LB, edited({{1, inf}})}, {UB, edited({{1, inf}})}})},
        {"upper_bound_minus_inf", with({{LB, edited({{3, -inf}})}, {UB, edited({{3, -inf}})}})},
        {"crossed_bounds", with({{LB, edited({{1, 5}})}, {UB, edited({{1, 4}})}})},
        {"nan_percent", with({{PERCENT, edited({{0, nan}})}})},
        {"huge_percent", with({{PERCENT, edited({{0, 1e308}})}})},
        {"empty_percent", with({{PERCENT, arbitrary(DOUBLE, 0, {0, 0})}})},
        {"text_percent", with({{PERCENT, textOf("90")}})},
        {"sparse_percent", with({{PERCENT, modelInput(AS_SPARSE)}})},
        {"sparse_percent_first_zero", with({{PERCENT, arbitrary(DOUBLE, FLAG_SPARSE, {1, 2}, {0, 90})}})},
        {"sparse_objsense_first_zero", with({{OBJSENSE, arbitrary(DOUBLE, FLAG_SPARSE, {1, 2}, {0, 1})}})},
        {"empty_objsense", with({{OBJSENSE, arbitrary(DOUBLE, 0, {0, 0})}})},
        {"objsense_1_9", with({{OBJSENSE, edited({{0, 1.9}})}})},
        {"objsense_nan", with({{OBJSENSE, edited({{0, nan}})}})},
        {"objsense_huge", with({{OBJSENSE, edited({{0, 1e300}})}})},
        {"int32_reactions", with({{REACTIONS, arbitrary(INT32, 0, {2, 1}, {1, 2})}})},
        {"reaction_0", with({{REACTIONS, edited({{1, 0}})}})},
        {"reaction_0_99", with({{REACTIONS, edited({{1, 0.99}})}})},
        {"reaction_past_n", with({{REACTIONS, edited({{1, 5}})}})},
        {"reaction_negative", with({{REACTIONS, edited({{1, -1}})}})},
        {"reaction_nan", with({{REACTIONS, edited({{1, nan}})}})},
        {"reaction_inf", with({{REACTIONS, edited({{1, inf}})}})},
        {"reaction_fraction", with({{REACTIONS, edited({{0, 4.7}})}})},
        {"reactions_twice", with({{REACTIONS, arbitrary(DOUBLE, 0, {2, 1}, {4, 4})}})},
        {"reactions_empty", with({{REACTIONS, arbitrary(DOUBLE, 0, {0, 0})}})},
        {"reactions_empty_with_rows", with({{REACTIONS, arbitrary(DOUBLE, 0, {3, 0})}})},
        {"reactions_row", with({{REACTIONS, modelInput(AS_ROW)}})},
        {"reactions_3d", with({{REACTIONS, modelInput(AS_STORED)}})},
        {"sparse_vectors", with({{F, modelInput(AS_SPARSE)}, {B, modelInput(AS_SPARSE)},
                                 {LB, modelInput(AS_SPARSE)}, {UB, modelInput(AS_SPARSE)},
                                 {REACTIONS, modelInput(AS_SPARSE)}})},
        {"row_vectors", with({{F, modelInput(AS_ROW)}, {LB, modelInput(AS_ROW)}, {UB, modelInput(AS_ROW)}})},
        {"triplets_and_bound_types", withOutputs(FOUR, ownModelBytes(triplets))},
        {"row_senses_by_byte", withOutputs(FOUR, ownModelBytes(senses))},
        {"rounding", withOutputs(SEVEN, ownModelBytes(rounding))},
        {"warm_solve_fails", withFault(3, 0)},
        {"first_warm_solve_fails", withFault(2, 0)},
        {"initial_solve_fails", withFault(1, 0)},
        {"warm_solve_time_limit", withFault(4, 1)},
        {"warm_solve_no_dual", withFault(5, 2)},
    };
}

} // namespace

// DIR must exist already, as fopen does not create it. Returns 2 for a wrong call and 1 at the
// first file that cannot be opened or fully written, leaving the files before it in place.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    for (const Seed &seed : seeds()) {
        std::string path = std::string(argv[1]) + "/" + seed.name;
        Bytes bytes = encode(seed.call);
        // Binary mode keeps a byte of value 10 from being expanded on platforms that translate
        // line ends.
        FILE *file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            std::perror(path.c_str());
            return 1;
        }
        std::fclose(file);
    }
    return 0;
}
