#include "fileops/note_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/file_stream.h"
#include "os/path_helpers.h"
#include "os/trash.h"
#include "text/text_plausibility.h"

namespace nyx {
namespace {

// The note's own name, never a file that Open would refuse. A symbolic link there is refused,
// not followed: one planted in a shared folder would have the note written over whatever it
// points to (or create that file), whatever its name.
std::string NoteTarget(const std::string& path) {
    struct stat entry {};
    if (::fstatat(AT_FDCWD, path.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(entry.st_mode)) {
        throw EInOutError(
            Phrase("Cannot save \"%1\". It is a symbolic link; save to the file it points to "
                   "instead.",
                   path),
            ELOOP);
    }
    if (!IsContainerName(path) && EntryExists(path)) {
        throw EInOutError(Phrase("Cannot save \"%1\". It exists and is not an encrypted text "
                                 "file; a note's name ends in \".nyx\" with no other extension "
                                 "before it.",
                                 path),
                          EEXIST);
    }
    return path;
}

mode_t NotePermissions(const std::string& target) {
    struct stat old {};
    if (::fstatat(AT_FDCWD, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(old.st_mode)) {
        return old.st_mode & 07777;
    }
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    return 0666 & ~umask_now;
}

}  // namespace

bool IsContainerName(const std::string& name) {
    return ExtensionOf(name) == ".nyx" && ExtensionOf(FileNameWithoutExt(name)).empty();
}

std::string NoteNameFor(const std::string& path) {
    return IncludeTrailingSlash(DirectoryPart(path)) + FileNameWithoutExt(path) + ".nyx";
}

NoteSaver::NoteSaver(const std::string& path, const Secret& password, bool keep_previous)
    : target_(NoteTarget(path)),
      keep_previous_(keep_previous),
      pending_(DirectoryPart(target_)),
      writer_(pending_.Stream(), password) {}

bool NoteSaver::Commit() {
    if (writer_.Units() == 0) return false;
    writer_.Finish();
    const mode_t permissions = NotePermissions(target_);
    // The new note is complete and flushed; the one it replaces goes to the trash first, where
    // a wrong decision (a note opened with a wrong password and saved) can be undone.
    if (keep_previous_ && FileExists(target_) && !KeepCopyInTrash(target_)) {
        throw EInOutError(Phrase("The note \"%1\" could not be kept in the trash before being "
                                 "replaced, so it was left as it was; nothing was saved.",
                                 target_),
                          EIO);
    }
    pending_.CommitReplacing(target_, permissions);
    return true;
}

bool SaveNote(const std::string& path, std::u16string_view text, const Secret& password,
              bool keep_previous) {
    if (text.empty()) return false;
    NoteSaver saver(path, password, keep_previous);
    saver.Append(text);
    return saver.Commit();
}

OpenedNote OpenNote(const std::string& path, const Secret& password, const TextSink& sink,
                    IReporter& reporter, bool judge) {
    // A FIFO or a device would block or never end: only regular files are notes.
    TFileStream file(path, FileMode::Read, {.regular_only = true});
    OpenedNote note;
    if (file.Size() == 0) {
        note.empty = true;
        return note;
    }
    TextPlausibility check;
    check.LimitToSample((file.Size() - kSaltSize) / 2);
    const bool whole = DecryptEditorStream(file, password, [&](std::u16string_view piece) {
        if (judge) check.Add(piece);
        note.units += static_cast<std::int64_t>(piece.size());
        sink(piece);
    });
    // Without a check value in the format, a wrong password shows only in the text itself.
    note.well_formed = whole && (!judge || check.Plausible());
    note.conclusive = note.well_formed && judge && check.Conclusive();
    if (!note.well_formed) {
        reporter.Warning(
            Phrase("WARNING: The decrypted text is not valid; the password may be wrong."));
    }
    return note;
}

}  // namespace nyx
