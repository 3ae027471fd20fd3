#include "fileops/decrypted_head.h"

#include <algorithm>
#include <cstdint>

namespace nyx {

Secret DecryptedHead(TStream& container, const ContainerLayout& layout, const Secret& password,
                     std::size_t count, KeyAhead* keys) {
    // Whole blocks decrypt alike whether the plaintext goes on or not; only the plaintext's own
    // end takes the partial-block rule. So a head of whole blocks, or the whole plaintext.
    count -= count % 16;
    const auto length = static_cast<std::size_t>(
        std::min<std::int64_t>(layout.CiphertextLength(), static_cast<std::int64_t>(count)));
    Secret head;
    if (length == 0) return head;
    head.Assign(std::string(length, '\0').data(), length);
    container.SetPosition(0);
    container.ReadBuffer(head.data(), length);
    ContainerDecryptor decryptor(password, layout.salt, keys);
    decryptor.Decrypt(reinterpret_cast<std::uint8_t*>(head.data()), length);
    return head;
}

}  // namespace nyx
