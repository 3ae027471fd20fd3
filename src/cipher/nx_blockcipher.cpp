/*
 * Routes the buffer calls to the routine of the current chaining mode, and text through byte-wise
 * CFB and Base64. The mode is read anew at each call, and the routines are virtual, so the
 * concrete cipher does the work. Both directions must use the same mode and start from the same
 * chaining vector to restore the data.
 */
#include "cipher/nx_blockcipher.h"

#include "cipher/base64.h"

namespace nyx {

void TNX_blockcipher::EncryptBuffer(const void* in, void* out, std::uint32_t count) {
    switch (cipher_mode_) {
        case TNX_ciphermode::cmCBC:
            EncryptCBC(in, out, count);
            break;
        case TNX_ciphermode::cmCFB8bit:
            EncryptCFB8bit(in, out, count);
            break;
        case TNX_ciphermode::cmCFBblock:
            EncryptCFBblock(in, out, count);
            break;
        case TNX_ciphermode::cmOFB:
            EncryptOFB(in, out, count);
            break;
        case TNX_ciphermode::cmCTR:
            EncryptCTR(in, out, count);
            break;
        default:
            break;  // an unknown mode does nothing
    }
}

// Has its own routine for each mode, since CBC and both CFB forms need a different feedback when
// decrypting.
void TNX_blockcipher::DecryptBuffer(const void* in, void* out, std::uint32_t count) {
    switch (cipher_mode_) {
        case TNX_ciphermode::cmCBC:
            DecryptCBC(in, out, count);
            break;
        case TNX_ciphermode::cmCFB8bit:
            DecryptCFB8bit(in, out, count);
            break;
        case TNX_ciphermode::cmCFBblock:
            DecryptCFBblock(in, out, count);
            break;
        case TNX_ciphermode::cmOFB:
            DecryptOFB(in, out, count);
            break;
        case TNX_ciphermode::cmCTR:
            DecryptCTR(in, out, count);
            break;
        default:
            break;
    }
}

// The text operations always use byte-wise CFB, whatever the mode, so any text length works.
std::string TNX_blockcipher::EncryptTextBase64(std::string_view text) {
    // The copy is encrypted in place, leaving the caller's text unchanged. Encryption goes on from
    // the current chain, so decryption has to start from the same point.
    std::string bytes(text);
    EncryptCFB8bit(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return Base64Encode(bytes.data(), bytes.size());
}

std::string TNX_blockcipher::DecryptTextBase64(std::string_view text) {
    // Decoding comes first: the cipher works on raw bytes, and CFB gives back exactly as many as
    // it receives.
    std::string bytes = Base64Decode(text);
    DecryptCFB8bit(bytes.data(), bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

}  // namespace nyx
