// Fuzz target: a note's container (ciphertext, then the 128 salt bytes) read and decoded as the
// window and nyxpad-cli open notes, and a file container's layout read as every decrypting
// route reads it (a name trailer recognised or not).
#include <cstdint>

#include "base/memory_stream.h"
#include "base/stream.h"
#include "container/container_codec.h"
#include "container/editor_container.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nyx::Secret password("fuzz password");
    nyx::TMemoryStream container;
    container.Write(data, size);
    container.SetPosition(0);
    nyx::Utf16Encoder encoder;
    std::string utf8;
    try {
        (void)nyx::DecryptEditorStream(
            container, password, [&](std::u16string_view piece) { encoder.Feed(piece, utf8); });
        encoder.Finish(utf8);
    } catch (const nyx::EReadError&) {
        // shorter than the salt
    }
    const auto layout =
        nyx::ReadContainerLayout(container, password, nyx::TrailerRule::kRecognise, "f.gkg.nyx");
    if (layout && (layout->CiphertextLength() < 0 ||
                   layout->CiphertextLength() + 128 + layout->trailer != layout->size)) {
        __builtin_trap();
    }
    return 0;
}
