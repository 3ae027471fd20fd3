#pragma once

#include <string>

namespace nyx {

// Renames without ever replacing an existing entry (renameat2 with RENAME_NOREPLACE, or a hard
// link and an unlink where the file system lacks it). Returns false when the target exists;
// raises EInOutError on any other failure.
bool RenameNoReplace(const std::string& from, const std::string& to);
// The same for two names of the folder open at folder_fd.
bool RenameNoReplaceAt(int folder_fd, const std::string& from, const std::string& to);
bool RenameNoReplaceAt(int from_folder, const std::string& from, int to_folder,
                       const std::string& to);

// Renames to target, or to a free numbered variant of it (MakeNameUnique) when that name is
// taken; returns the name used.
std::string RenameToFreeName(const std::string& from, std::string target);

}  // namespace nyx
