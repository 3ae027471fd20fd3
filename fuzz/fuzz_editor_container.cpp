// Fuzz target: an editor container (ciphertext, then the 128 salt bytes) read and decoded as
// the window and nyxpad-cli open notes.
#include <cstdint>

#include "base/memory_stream.h"
#include "base/stream.h"
#include "cipher/nx_rijndael.h"
#include "container/editor_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nyx::TNX_rijndael cipher;
    nyx::TMemoryStream buffer;
    buffer.Write(data, size);
    buffer.SetPosition(0);
    nyx::EditorContainer editor(cipher, buffer);
    nyx::TMemoryStream plain;
    try {
        editor.DecryptEditorStream(plain, nyx::Secret("fuzz password"));
    } catch (const nyx::EReadError&) {
        return 0;  // shorter than the salt
    }
    bool well_formed = true;
    (void)nyx::DecodeEditorPlaintext(plain, &well_formed);
    return 0;
}
