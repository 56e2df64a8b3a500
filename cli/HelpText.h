#pragma once

#include <string>

namespace zarvok::cli {

// What --help prints: commands, options, questions and exit codes.
std::string HelpText();

} // namespace zarvok::cli
