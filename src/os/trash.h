#pragma once

#include <string>

#include "os/held_folder.h"

namespace nyx {

// Moves a file to the desktop trash as file managers do (the freedesktop.org trash: the home
// trash when the file is on the same file system, else the volume's .Trash-UID folder), with a
// .trashinfo record so it can be restored. Returns false when no trash can take it; the file
// then stays where it was. The home is HOME, or the password database's when HOME is not set;
// no trash is made at the top of a file system for want of one.
bool MoveToTrash(const std::string& path);

// The same, with the file entered in the trash under recorded_name, another name of its folder,
// which its record names too: a container whose name was hidden goes there under its hidden
// name, so that the trash does not show what the name hid.
bool MoveToTrashAs(const std::string& path, const std::string& recorded_name);

// The same for the file name in a folder held open: the file moved is the one found there.
// recorded_name as for MoveToTrashAs; empty keeps the file's own name.
bool MoveToTrashAt(const HeldFolder& folder, const std::string& name,
                   const std::string& recorded_name = {});
// Puts a copy of the file at path in the trash and leaves the file where it is: a second name
// (a hard link) in the trash of its own file system, or else a flushed copy in the home trash.
// A note about to be replaced is kept this way, so that replacing it can be undone. False when
// no trash can take it.
bool KeepCopyInTrash(const std::string& path);

// True for a folder that is one of this user's trash folders: the home trash, or a volume's
// $topdir/.Trash-UID or $topdir/.Trash/UID. Walks through folders do not enter them: what lies
// there was thrown away on purpose, and its records are not the user's files.
bool IsTrashFolder(const std::string& path);

}  // namespace nyx
