#pragma once

#include <string>

namespace nyx {

// Moves a file to the desktop trash as file managers do (the freedesktop.org trash: the home
// trash when the file is on the same file system, else the volume's .Trash-UID folder), with a
// .trashinfo record so it can be restored. Returns false when no trash can take it; the file
// then stays where it was.
bool MoveToTrash(const std::string& path);

// True for a folder that is one of this user's trash folders: the home trash, or a volume's
// $topdir/.Trash-UID or $topdir/.Trash/UID. Walks through folders do not enter them: what lies
// there was thrown away on purpose, and its records are not the user's files.
bool IsTrashFolder(const std::string& path);

}  // namespace nyx
