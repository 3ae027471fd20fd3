#include "fileops/note_file.h"

#include <cerrno>

#include "base/file_stream.h"
#include "container/editor_container.h"
#include "os/atomic_save.h"
#include "os/path_helpers.h"

namespace nyx {

bool IsContainerName(const std::string& name) {
    return ExtensionOf(name) == ".nyx" && ExtensionOf(FileNameWithoutExt(name)).empty();
}

std::string NoteNameFor(const std::string& path) {
    return IncludeTrailingSlash(DirectoryPart(path)) + FileNameWithoutExt(path) + ".nyx";
}

std::optional<OpenedNote> OpenNote(const std::string& path, const Secret& password,
                                   TNX_rijndael& cipher, TMemoryStream& container_buffer,
                                   IWindowServices& services) {
    container_buffer.Clear();
    {
        // A FIFO or a device would block or never end: only regular files are notes.
        TFileStream file(path, FileMode::Read, {.regular_only = true});
        container_buffer.CopyFrom(file, -1);
    }
    if (container_buffer.Size() == 0) return std::nullopt;
    OpenedNote note;
    container_buffer.SetPosition(0);
    TMemoryStream plain;
    EditorContainer(cipher, container_buffer).DecryptEditorStream(plain, password);
    note.text = DecodeEditorPlaintext(plain, &note.well_formed);
    plain.Clear();
    if (!note.well_formed) {
        services.LogMessage("WARNING: The decrypted text is not valid; the password may be wrong.");
    }
    return note;
}

bool SaveNote(const std::string& path, const std::string& text, const Secret& password,
              TNX_rijndael& cipher, TMemoryStream& container_buffer) {
    // Never replace a file that Open would refuse: a batch container such as "report.gkg.nyx"
    // may be the only copy of someone's file. (A new file may take any name chosen.)
    if (!IsContainerName(path) && EntryExists(FollowLinks(path))) {
        throw EInOutError("Cannot save \"" + path +
                              "\". It exists and is not an encrypted text file; a note's name "
                              "ends in \".nyx\" with no other extension before it.",
                          EEXIST);
    }
    if (!EditorContainer(cipher, container_buffer).EncryptEditorText(text, password)) return false;
    AtomicSaveFile(path, container_buffer.Memory(),
                   static_cast<std::size_t>(container_buffer.Size()));
    return true;
}

}  // namespace nyx
