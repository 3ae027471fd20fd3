#pragma once

#include <string>

namespace nyx::cli {

// Reads the password without echo from the controlling terminal; with confirm, asks twice and
// raises when the two differ.
std::string ReadPasswordFromTerminal(bool confirm);
// The first line of a file or an open descriptor, without its line break; everything else
// exactly as it stands.
std::string ReadPasswordFromFile(const std::string& path);
std::string ReadPasswordFromDescriptor(int fd);

}  // namespace nyx::cli
