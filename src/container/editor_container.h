#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/secret.h"
#include "base/stream.h"
#include "container/container_codec.h"

namespace nyx {

// The editor's notes: the text as UTF-16LE code units (no byte-order mark, no terminator) in a
// container that never has a name trailer. Both directions work in pieces, so a note never
// needs a second whole copy of its text in memory.

// Writes a note's container to out as its text arrives, in pieces of any size.
class NoteWriter {
  public:
    NoteWriter(TStream& out, const Secret& password);
    ~NoteWriter();
    NoteWriter(const NoteWriter&) = delete;
    NoteWriter& operator=(const NoteWriter&) = delete;

    void Append(std::u16string_view text);
    // Encrypts the rest and writes the salt: the container in out is complete.
    void Finish();
    // The code units appended so far.
    std::int64_t Units() const { return units_; }

  private:
    void WritePending();

    TStream& out_;
    ContainerEncryptor encryptor_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t used_ = 0;
    std::int64_t units_ = 0;
};

// The whole text at once; false, writing nothing, for an empty text.
bool EncryptEditorText(std::u16string_view text, TStream& out, const Secret& password);

// Decrypts the note in container and hands its text to sink in pieces of whole code units.
// Raises "Stream read error", before anything is decrypted, for a container shorter than its
// salt. Returns false when the plaintext's length is odd (it cannot be UTF-16 text: a foreign
// file); its last byte is then dropped.
using TextSink = std::function<void(std::u16string_view)>;
bool DecryptEditorStream(TStream& container, const Secret& password, const TextSink& sink);

}  // namespace nyx
