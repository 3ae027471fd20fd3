#pragma once

#include <string>

namespace nyx::cli {

// The text of --help: the whole program's for an empty command, else that command's.
std::string HelpText(const std::string& command);

}  // namespace nyx::cli
