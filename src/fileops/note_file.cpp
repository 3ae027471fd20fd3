#include "fileops/note_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/file_stream.h"
#include "os/path_helpers.h"

namespace nyx {
namespace {

// The note's target: links followed, and never a file that Open would refuse.
std::string NoteTarget(const std::string& path) {
    const std::string target = FollowLinks(path);
    if (!IsContainerName(path) && EntryExists(target)) {
        throw EInOutError("Cannot save \"" + path +
                              "\". It exists and is not an encrypted text file; a note's name "
                              "ends in \".nyx\" with no other extension before it.",
                          EEXIST);
    }
    return target;
}

mode_t NotePermissions(const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) return old.st_mode & 07777;
    const mode_t umask_now = ::umask(0);
    ::umask(umask_now);
    return 0666 & ~umask_now;
}

// Follows the text's surrogates across pieces: a wrong password usually leaves unpaired ones.
class SurrogateCheck {
  public:
    void Add(std::u16string_view text) {
        for (const char16_t unit : text) {
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            if ((low && !pending_high_) || (!low && pending_high_)) well_formed_ = false;
            pending_high_ = high;
        }
    }
    bool WellFormed() const { return well_formed_ && !pending_high_; }

  private:
    bool pending_high_ = false;
    bool well_formed_ = true;
};

}  // namespace

bool IsContainerName(const std::string& name) {
    return ExtensionOf(name) == ".nyx" && ExtensionOf(FileNameWithoutExt(name)).empty();
}

std::string NoteNameFor(const std::string& path) {
    return IncludeTrailingSlash(DirectoryPart(path)) + FileNameWithoutExt(path) + ".nyx";
}

NoteSaver::NoteSaver(const std::string& path, const Secret& password)
    : target_(NoteTarget(path)),
      pending_(DirectoryPart(target_)),
      writer_(pending_.Stream(), password) {}

bool NoteSaver::Commit() {
    if (writer_.Units() == 0) return false;
    writer_.Finish();
    pending_.CommitReplacing(target_, NotePermissions(target_));
    return true;
}

bool SaveNote(const std::string& path, std::u16string_view text, const Secret& password) {
    if (text.empty()) return false;
    NoteSaver saver(path, password);
    saver.Append(text);
    return saver.Commit();
}

OpenedNote OpenNote(const std::string& path, const Secret& password, const TextSink& sink,
                    IReporter& reporter) {
    // A FIFO or a device would block or never end: only regular files are notes.
    TFileStream file(path, FileMode::Read, {.regular_only = true});
    OpenedNote note;
    if (file.Size() == 0) {
        note.empty = true;
        return note;
    }
    SurrogateCheck check;
    const bool whole = DecryptEditorStream(file, password, [&](std::u16string_view piece) {
        check.Add(piece);
        note.units += static_cast<std::int64_t>(piece.size());
        sink(piece);
    });
    note.well_formed = whole && check.WellFormed();
    if (!note.well_formed) {
        reporter.Warning("WARNING: The decrypted text is not valid; the password may be wrong.");
    }
    return note;
}

}  // namespace nyx
