// Checking that a MetabolicModel holds together before it is used.
#ifndef MODEL_CHECK_H
#define MODEL_CHECK_H

#include <string>

#include "metabolic_model.h"

// Returns "" when every size agrees, S is well formed (ascending in-range
// row indices, finite nonzero values), b, c and the bounds hold no NaN, c
// is finite, csense holds only E, L and G and osense is 1 or -1; otherwise
// a sentence that names the first fault found.
std::string model_problem(const MetabolicModel &model);

#endif
