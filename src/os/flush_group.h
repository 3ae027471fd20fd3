#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "os/held_folder.h"

namespace nyx {

// Durability paid once for many files. Files written and names changed are remembered here, and
// Flush makes all of them durable together: one syncfs for each local file system touched. On
// other file systems (network, FUSE), where syncfs may stop at this machine's cache, each file
// and folder remembered gets its own flush instead, still once per group.
//
// A file is remembered by its descriptor, which its owner keeps open until the next Flush: an
// unlinked file whose last descriptor closes is freed with its unwritten pages.
class FlushGroup {
  public:
    FlushGroup() = default;
    ~FlushGroup();
    FlushGroup(const FlushGroup&) = delete;
    FlushGroup& operator=(const FlushGroup&) = delete;

    // The file open at fd was written (a new file, or an overwrite in place).
    void AddFile(int fd);
    // Entries in folder were created, renamed or removed.
    void AddFolder(const std::string& folder);
    void AddFolder(const HeldFolderPtr& folder);
    // Flushes everything remembered since the last Flush; raises EInOutError when the system
    // reports that something did not reach the device. A flush can take a while: meanwhile
    // while_waiting, when given, is called every few milliseconds (the window's events run).
    void Flush(const std::function<void()>& while_waiting = {});

    // Makes the flush after this many more fail as the device's input/output error would, for
    // tests of what a failed flush leaves; a negative count turns it off.
    static void FailAfterFlushes(int count);

  private:
    struct FileSystem {
        int anchor = -1;       // a folder on it, for syncfs
        bool local = false;    // syncfs reaches the device
        bool touched = false;  // something changed on it since the last Flush
        std::vector<int> files;
        std::set<std::string> folders;
        std::vector<HeldFolderPtr> held_folders;
    };
    FileSystem& On(dev_t device, int fd_for_type);
    void FlushNow();

    std::map<dev_t, FileSystem> systems_;
};

}  // namespace nyx
