#pragma once

#include <optional>
#include <string>

#include "base/file_stream.h"
#include "base/secret.h"

namespace nyx::cli {

// The longest password read from a file, a descriptor or the terminal.
constexpr std::size_t kMaxPasswordBytes = 4096;

// Reads the password without echo from the controlling terminal; with confirm, asks twice and
// raises when the two differ.
Secret ReadPasswordFromTerminal(bool confirm);
// The first line of a file or an open descriptor, without its line break; everything else
// exactly as it stands.
Secret ReadPasswordFromFile(const std::string& path);
Secret ReadPasswordFromDescriptor(int fd);

// The regular file a password was read from (a --password-file, or a file behind
// --password-fd), so that no batch encrypts, shreds or replaces it; nothing for the terminal,
// pipes and other descriptors.
std::optional<FileIdentity> PasswordFileIdentity();

}  // namespace nyx::cli
