#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace nyx {

// A folder held open: names are looked up in this very folder, whatever has happened meanwhile
// to the path that led to it (a folder renamed away, a symbolic link put in its place). A folder
// met in a walk remembers its parent and its name there, so that it can tell whether it still
// stands where it was found.
class HeldFolder {
  public:
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // The folder at path as the user named it ("" is the working folder); links on the way are
    // the user's own and followed. Raises EInOutError when it cannot be opened.
    static std::shared_ptr<const HeldFolder> Open(const std::string& path);
    // The subfolder name of parent, opened there with no link followed; shown is its path for
    // messages. Raises EInOutError (ELOOP or ENOTDIR for a link or anything but a folder).
    static std::shared_ptr<const HeldFolder> OpenChild(std::shared_ptr<const HeldFolder> parent,
                                                       const std::string& name,
                                                       const std::string& shown);

    int Descriptor() const noexcept { return fd_; }
    // Its path as given or found, ending in "/" (empty for the working folder).
    const std::string& Shown() const noexcept { return shown_; }
    dev_t Device() const noexcept { return device_; }
    ino_t Inode() const noexcept { return inode_; }
    // False when a folder on the way from the first folder of its walk was moved or replaced
    // since the walk found it.
    bool StillInPlace() const;

  private:
    HeldFolder(int fd, std::string shown);
    int fd_;
    std::string shown_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::shared_ptr<const HeldFolder> parent_;
    std::string name_in_parent_;
};

using HeldFolderPtr = std::shared_ptr<const HeldFolder>;

// The folders of a batch's files, held from the moment they were looked at: a file's folder is
// found by its path's folder part. A folder not held yet is opened when first asked for.
class FolderPins {
  public:
    // Holds folder under the key its files' paths begin with (their DirectoryPart); walked: a
    // folder entered by a walk, whose files the user did not name one by one.
    void Hold(const std::string& key, HeldFolderPtr folder, bool walked);
    // A file the user named: never taken for one merely found in a walk.
    void NameFile(const std::string& path);
    // The folder of path; opened now (and held from then on) when none was held.
    HeldFolderPtr FolderOf(const std::string& path);
    // True for a file of a walked folder that the user did not name.
    bool FoundInWalk(const std::string& path) const;

  private:
    struct Held {
        HeldFolderPtr folder;
        bool walked = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Held> folders_;
    std::set<std::string> named_files_;
};

// Lets this process keep as many descriptors open as its hard limit allows: a walk holds one for
// every folder of a tree.
void RaiseDescriptorLimit();

}  // namespace nyx
