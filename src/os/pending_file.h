#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "base/file_stream.h"
#include "os/held_folder.h"

namespace nyx {

// A new file that gets its name only when it is complete. Where the file system allows, it is
// an unnamed file in the target folder (O_TMPFILE): a process killed before Commit leaves
// nothing behind. Elsewhere it is created exclusively under a hidden, recognisable name
// (".nyxpad-partial-XXXXXXXX") that no batch takes for a container or a decrypted file, and
// that the programs remove on SIGINT, SIGTERM and SIGHUP. Either way it is created with mode
// 0600; Commit sets the final permission bits, flushes, and names the file without replacing
// anything. A file never committed is removed when the PendingFile goes.
class PendingFile {
  public:
    explicit PendingFile(const std::string& folder);
    // In a folder held open: the file is made there, and named there, whatever happens to the
    // folder's path meanwhile.
    explicit PendingFile(HeldFolderPtr folder);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    TFileStream& Stream() { return *stream_; }
    // The partial file's path while the file system has no unnamed files; empty otherwise.
    // The paths given to the Commit functions name a file of the pending file's folder.
    std::string PartialName() const {
        return temporary_.empty() ? std::string() : folder_->Shown() + temporary_;
    }

    // Makes new pending files take the named route, as on file systems without O_TMPFILE.
    static void UseNamedFilesOnly(bool named_only);

    // Flushes the data, sets the permission bits and links the file at path. False (and the
    // file stays pending) when path is taken; raises on any other failure.
    bool Commit(const std::string& path, mode_t permissions);
    // For files made durable together (FlushGroup): the permission bits go on before the
    // group's flush, and CommitFlushed, after it, names the file without flushing anything
    // itself. False (and the file stays pending) when path is taken. SetPermissions answers
    // false where the file system keeps no permission bits (FAT through FUSE): the file is made
    // all the same, with the file system's own.
    bool SetPermissions(mode_t permissions);
    bool CommitFlushed(const std::string& path);
    // The same as Commit, but an existing file at path is replaced in one step (a note saved
    // again): readers see the old file or the new one, never neither nor a mix.
    void CommitReplacing(const std::string& path, mode_t permissions);

  private:
    void Flush(const std::string& path, mode_t permissions);
    void Finish(const std::string& path);
    bool Link(const std::string& path);

    std::unique_ptr<TFileStream> stream_;
    HeldFolderPtr folder_;
    std::string temporary_;  // the partial name, when the file system has no unnamed files
    bool permissions_set_ = false;
    bool committed_ = false;
};

// Prefix of the names of partial files; a name that starts with it is never a finished file.
inline constexpr char kPartialFilePrefix[] = ".nyxpad-partial-";
bool IsPartialFileName(const std::string& path);

// A partial file's writer holds an exclusive lock on it for as long as it lives; a lock that
// can be taken marks a file whose writer is gone (killed), which is then removed.
enum class PartialFile { kOrphanRemoved, kInUse, kGone };
// Partial files are told by a mark of their own where the file system keeps extended attributes,
// and must belong to this user with no other name: a file that is only named like one stays.
PartialFile RemoveIfOrphaned(const std::string& path);
PartialFile RemoveIfOrphaned(const HeldFolder& folder, const std::string& name);

// Removes every partial file this process still has under a name. Safe in a signal handler.
void RemovePendingFilesNow() noexcept;

}  // namespace nyx
