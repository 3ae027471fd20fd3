#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "os/held_folder.h"

namespace nyx {

// Durability paid once for many files. Files written and names changed are remembered here, and
// Flush makes all of them durable together. On a local file system that is one syncfs, unless
// the group is small or other programs hold much unwritten data there (syncfs would wait for
// theirs too): then each file gets its fdatasync and each folder its fsync, side by side. On
// other file systems (network, FUSE), where syncfs may stop at this machine's cache, each file
// and folder remembered gets its own flush, still once per group.
//
// A file is remembered by its descriptor, which its owner keeps open until the next Flush: an
// unlinked file whose last descriptor closes is freed with its unwritten pages. A file is added
// once it is completely written, so any later flush makes it durable.
//
// AddFile and AddFolder may be called from several threads, also while a Flush runs: what is
// added then is flushed by that Flush or the next.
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

    // How a local file system's part of a flush is done: ByRule weighs the group's own files
    // against the unwritten data of the whole system; the others are for tests and benchmarks.
    enum class Way { ByRule, WholeSystem, OwnFiles };
    static void UseWay(Way way);
    // Whether the files and folders of a group are flushed one by one rather than with syncfs,
    // given how many there are, their bytes and the system's unwritten (Dirty) bytes.
    static bool OwnFilesCheaper(std::size_t entries, std::int64_t bytes, std::int64_t dirty);

  private:
    struct FileSystem {
        int anchor = -1;       // a folder on it, for syncfs
        bool local = false;    // syncfs reaches the device
        bool touched = false;  // something changed on it since the last Flush
        std::vector<int> files;
        std::set<std::string> folders;
        std::vector<HeldFolderPtr> held_folders;
        std::int64_t bytes = 0;  // the sizes of the files, when they were added
    };
    FileSystem& On(dev_t device, int fd_for_type);  // under mutex_
    void FlushNow();

    std::mutex mutex_;
    std::map<dev_t, FileSystem> systems_;
};

}  // namespace nyx
