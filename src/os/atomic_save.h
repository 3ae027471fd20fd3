#pragma once

#include <cstddef>
#include <string>

namespace nyx {

// Replaces (or creates) the file at path with data: written to a new file in the same folder,
// flushed, then renamed over the old one, so a failure leaves the old file as it was. A
// symbolic link is followed and its target replaced, as editors do, so the link stays a link.
// The replaced file's permission bits are kept; a new file gets 0666 less the umask.
void AtomicSaveFile(const std::string& path, const void* data, std::size_t size);

// Where path leads once every symbolic link on its last component is followed (up to 40); a
// link to a file that does not exist yet leads to where that file would be.
std::string FollowLinks(const std::string& path);

}  // namespace nyx
