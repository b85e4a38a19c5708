// The byte format from which the fuzz harnesses build a plug-in call, shared
// by the harness that reads it and the seed writer that writes it.
//
//   nrhs byte, nlhs byte, model byte [model bytes], solver-fault byte,
//   then for every input position below nrhs: one input.
//
// An input is a kind byte. Below ARBITRARY_KIND it is the model's own array
// for that position in one of four forms (low two bits), changed by up to
// three edits (bits 2-3), each an element position byte and a value token.
// From ARBITRARY_KIND on it is an array of any class and shape: class byte,
// flags byte, dimension bytes, then one value token per element (and one
// more per element for the imaginary part).
//
// Bytes past the end of the data read as zero, so every prefix is a call.
#ifndef FUZZ_CALL_FORMAT_H
#define FUZZ_CALL_FORMAT_H

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace callformat {

// nrhs: the contract's nine unless the byte is at least this.
const unsigned ODD_INPUT_COUNT = 224;   // then nrhs = byte % 12
// nlhs: four below FLUX_VECTOR_OUTPUTS, seven below ODD_OUTPUT_COUNT.
const unsigned FLUX_VECTOR_OUTPUTS = 112;
const unsigned ODD_OUTPUT_COUNT = 224;  // then nlhs = byte % 10

// Model byte % MODEL_COUNT.
enum ModelChoice {
    TOY_MODEL,         // feasible; every flux bounded
    INFEASIBLE_MODEL,  // export forced above what the uptake allows
    UNBOUNDED_MODEL,   // the objective itself has no bound
    CYCLING_MODEL,     // optimum bounded, one reaction flux unbounded
    MODEL_FROM_BYTES,  // m byte, n byte, then tokens: f, A (dense,
                       // column-major), b, csense chars, LB, UB, percent,
                       // objSense, k byte, k reaction tokens
    MODEL_COUNT
};
const unsigned MAX_ROWS = 7;     // m = byte % MAX_ROWS
const unsigned MAX_COLUMNS = 7;  // n = byte % MAX_COLUMNS
const unsigned MAX_LISTED = 6;   // k = byte % MAX_LISTED

// Forms of a model input (kind & 3).
enum InputForm {
    AS_GIVEN,      // column vector, sparse A, column of characters
    AS_ROW,        // 1 x N; A and csense as they are otherwise
    AS_SPARSE,     // vectors sparse, A dense, scalars sparse
    AS_STORED      // 3-D N x 1 x 1 vectors, A with explicit zeros and spare room
};
const unsigned ARBITRARY_KIND = 192;

// Arbitrary arrays: class byte % CLASS_COUNT; flags; dims % MAX_DIM each.
const unsigned CLASS_COUNT = 12;  // double, single, 8 integers, logical, char
const unsigned FLAG_COMPLEX = 1, FLAG_SPARSE = 2, FLAG_THREE_D = 4, FLAG_STORE_ZEROS = 8,
               FLAG_SPARE_ROOM = 16;
const unsigned MAX_DIM = 5;

// Value tokens: a byte below VALUE_COUNT picks from the table, RAW_DOUBLE
// reads the next eight bytes as a double, anything else is a small integer.
const double VALUES[] = {
    0, 1, -1, 2, 3, 4, 5, 10, 0.5, -0.0,
    NAN, INFINITY, -INFINITY, 1000, -1000, 90, 100, 4.7, 1.9, 0.99,
    1e308, -1e308, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324, 1e-300, 1e300, 2147483647.0, 2147483648.0,
    -2147483649.0, 9.3e18, 1e15, 1e-7, 0.1234567, -3.2, 2.5e-7, 20, 1e6, -1e-300,
    4294967297.0, 6, 7, 1e-6, -5, 1.5, 18446744073709551616.0, 50, 99.9999, 0.001,
};
const unsigned VALUE_COUNT = sizeof VALUES / sizeof VALUES[0];
const unsigned RAW_DOUBLE = 255;
const int SMALL_INTEGER_BASE = -(int)VALUE_COUNT - 8;  // token + base

// Characters of csense: a token below CHAR_COUNT picks one, any other is
// taken as it is.
const char CHARS[] = {'E', 'G', 'L', 'e', 'g', 'l', ' ', '\0', 'U', 'R'};
const unsigned CHAR_COUNT = sizeof CHARS;

// Solver-fault byte: zero for none; else the solve (byte & 15) from the
// start of the call fails with FAULT_RESULTS[(byte >> 4) % count].
const unsigned FAULT_RESULT_COUNT = 4;

} // namespace callformat

#endif
