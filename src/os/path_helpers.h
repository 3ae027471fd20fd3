#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nyx {

// Paths are byte strings; nothing here decodes them, so any file-name bytes work. Only "/"
// separates components: a backslash is an ordinary character of a Linux file name.

// Everything up to and including the last separator; empty when there is none.
std::string DirectoryPart(std::string_view path);
// Everything after the last separator.
std::string FileNamePart(std::string_view path);
// From the last "." of the file name, dot included; a dot that starts the file name never
// starts an extension.
std::string ExtensionOf(std::string_view path);

// Size of a file that can be opened for reading and writing; raises EInOutError otherwise.
std::int64_t FileSizeOf(const std::string& path);
std::string Rot13(std::string_view text);
std::string FileNameWithoutExt(std::string_view path);
std::string StripLastExtension(std::string_view path);
std::string IncludeTrailingSlash(std::string_view text);
bool IsBracedName(std::string_view path);

// An existing entry that is not a directory (symbolic links followed). These three answer false
// only when nothing is there; any other failure to examine the name (no permission, a loop of
// links) raises EInOutError.
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Any entry at all, a dangling symbolic link included.
bool EntryExists(const std::string& path);

// When any entry (a file, a folder, a link, dangling or not) exists at path, replaces path by a
// free numbered name (report-001.pdf, scan008.png, ...) and returns true; otherwise leaves it
// and returns false.
bool MakeNameUnique(std::string& path);
// The same, with taken telling which names are in use.
bool MakeNameUnique(std::string& path, const std::function<bool(const std::string&)>& taken);

// Where path leads once every symbolic link on its last component is followed (up to 40); a
// link to a file that does not exist yet leads to where that file would be. Raises EInOutError
// for a loop of links.
std::string FollowLinks(const std::string& path);

}  // namespace nyx
