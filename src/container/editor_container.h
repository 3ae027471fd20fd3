#pragma once

#include <string>

#include "base/memory_stream.h"
#include "base/secret.h"
#include "cipher/nx_rijndael.h"
#include "hashing/hash_types.h"

namespace nyx {

// The editor's containers: the text as UTF-16LE (no byte-order mark), encrypted with the
// container key, then the 128 salt bytes. Works on the window's shared cipher and its
// ContainerBuffer; the editor hands its text in and takes the plaintext stream out.
class EditorContainer {
  public:
    EditorContainer(TNX_rijndael& cipher, TMemoryStream& container_buffer)
        : cipher_(cipher), buffer_(container_buffer) {}

    // Encrypts the UTF-8 editor text into the buffer; false (buffer untouched) for empty text.
    bool EncryptEditorText(const std::string& text, const Secret& password);
    // Appends the salt to the buffer and rewinds it.
    void AppendSalt(const TBytes& salt);
    // Decrypts the container in the buffer into output (the UTF-16LE bytes of the text) and
    // empties the buffer. A buffer shorter than the salt raises "Stream read error" before
    // anything changes.
    bool DecryptEditorStream(TStream& output, const Secret& password);

  private:
    TNX_rijndael& cipher_;
    TMemoryStream& buffer_;
};

// Decodes UTF-16LE plaintext into UTF-8 text; reports through well_formed whether every
// surrogate was paired (a wrong password usually leaves unpaired ones).
std::string DecodeEditorPlaintext(TMemoryStream& plaintext, bool* well_formed = nullptr);

}  // namespace nyx
