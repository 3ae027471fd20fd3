#pragma once

#include <optional>
#include <string>

#include "base/file_stream.h"
#include "base/secret.h"

namespace nyx::cli {

// The longest password read from a file, a descriptor or the terminal.
constexpr std::size_t kMaxPasswordBytes = 4096;

// A password, and the regular file it was read from (a --password-file, or a file behind
// --password-fd), so that no batch encrypts, shreds or replaces that file; no file for the
// terminal, pipes and other descriptors.
struct ReadPassword {
    Secret secret;
    std::optional<FileIdentity> file;
};

// Reads the password without echo from the controlling terminal; with confirm, asks twice and
// raises when the two differ.
ReadPassword ReadPasswordFromTerminal(bool confirm);
// The first line of a file or an open descriptor, without its line break; everything else
// exactly as it stands.
ReadPassword ReadPasswordFromFile(const std::string& path);
ReadPassword ReadPasswordFromDescriptor(int fd);

}  // namespace nyx::cli
