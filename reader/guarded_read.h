// The one way in which every reader turns a refusal into its message.
#ifndef GUARDED_READ_H
#define GUARDED_READ_H

#include <functional>
#include <string>

#include "metabolic_model.h"

// Runs reading, which fills model or throws. Returns true when it ran to
// its end; otherwise false, with model left empty and error set to the
// reason, after the name of the file ("name: reason").
bool guarded_read(const std::string &name, MetabolicModel &model, std::string &error,
                  const std::function<void()> &reading);

#endif
