#pragma once

#include <optional>
#include <string>

#include "base/memory_stream.h"
#include "base/secret.h"
#include "cipher/nx_rijndael.h"
#include "fileops/window_services.h"

namespace nyx {

// Notes: the editor's encrypted text files, opened and saved the same way by the window and
// the command line.

// An editor container name: extension exactly ".nyx" and no second extension in front of it.
bool IsContainerName(const std::string& name);

// path with its last extension (if any) replaced by ".nyx": the note a text is saved as.
std::string NoteNameFor(const std::string& path);

struct OpenedNote {
    std::string text;  // UTF-8; the caller wipes it when done
    bool well_formed = true;
};

// Reads the container at path into container_buffer and decrypts it; nothing for an empty file. A
// text that does not decode cleanly is returned all the same, after the WARNING that the password
// may be wrong has been logged.
std::optional<OpenedNote> OpenNote(const std::string& path, const Secret& password,
                                   TNX_rijndael& cipher, TMemoryStream& container_buffer,
                                   IWindowServices& services);

// Encrypts the UTF-8 text into container_buffer and saves it at path (AtomicSaveFile). Returns
// false, writing nothing, for an empty text; raises EInOutError, writing nothing, when path
// leads to an existing file that is not a note (not IsContainerName), so no batch container is
// ever replaced by a note.
bool SaveNote(const std::string& path, const std::string& text, const Secret& password,
              TNX_rijndael& cipher, TMemoryStream& container_buffer);

}  // namespace nyx
