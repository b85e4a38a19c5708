// The command line of quarvel-fva: options in, RunOptions out.
#ifndef QUARVEL_COMMAND_LINE_H
#define QUARVEL_COMMAND_LINE_H

#include "run_options.h"

#include <string>
#include <vector>

namespace quarvel {

enum class CommandAction { Run, Help, Version };

// Reads the arguments after the program name. Throws std::invalid_argument
// with a message naming the option and the bad value.
CommandAction readCommandLine(const std::vector<std::string> &args, RunOptions &options);

// The text --help prints.
std::string usageText();

}  // namespace quarvel

#endif
