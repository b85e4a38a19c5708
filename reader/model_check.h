// Checking that a MetabolicModel holds together before it is used.
#ifndef MODEL_CHECK_H
#define MODEL_CHECK_H

#include <string>

#include "metabolic_model.h"

// Returns "" when the model passes the one model check (lp_model_check.h)
// with ascending row indices and no stored zero in S, and its ids and
// annotations have one entry per reaction or metabolite; otherwise a
// sentence that names the first fault found, and the reaction where the
// fault is in one.
std::string model_problem(const MetabolicModel &model);

#endif
