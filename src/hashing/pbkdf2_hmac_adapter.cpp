/*
 * Derives PBKDF2 output of any length as a continuous stream, one HMAC-sized block at a time.
 * GetBytes first hands out what the previous call left in the buffer, then asks NextBlock for more
 * and stores the unused end of the last block. NextBlock runs the iterations through the generic
 * HMAC, or for plain SHA-256 through precomputed pad states that give the same result faster.
 */
#include "hashing/pbkdf2_hmac_adapter.h"

#include <cstring>

#include "base/secure_wipe.h"
#include "cipher/sha_compress.h"
#include "hashing/sha2_256.h"

namespace nyx {
namespace {

// Called from the initializer list, so a null hash or a zero iteration count throws before the
// HMAC is built.
const IHashPtr& CheckedHash(const IHashPtr& hash, std::uint32_t iterations) {
    if (!hash) throw EArgumentNilHashException("\"IHash\" instance is uninitialized");
    if (iterations == 0) throw EArgumentHashException("Iteration must be greater than zero.");
    return hash;
}

}  // namespace

TPBKDF2_HMACAdapter::TPBKDF2_HMACAdapter(const IHashPtr& hash, const TBytes& password,
                                         const TBytes& salt, std::uint32_t iterations)
    : hash_(CheckedHash(hash, iterations)),
      password_(password),
      salt_(salt),
      iterations_(iterations) {
    // If the hash is already an HMAC it is used with its own key, and the password has no effect
    // on it.
    hmac_ = NewHMAC(hash_, password_);
    block_size_ = hmac_->DigestSize();
    buffer_.assign(static_cast<std::size_t>(block_size_), 0);
    // An HMAC wrapped around SHA-256 does not match this cast and takes the general loop.
    if (dynamic_cast<TSHA2_256*>(hash_.get()) != nullptr) PrepareSha256Pads();
}

TPBKDF2_HMACAdapter::~TPBKDF2_HMACAdapter() {
    Wipe();
    SecureWipe(buffer_);
    SecureWipe(inner_, sizeof inner_);
    SecureWipe(outer_, sizeof outer_);
}

void TPBKDF2_HMACAdapter::Wipe() {
    SecureWipe(password_);
    SecureWipe(salt_);
}

TBytes TPBKDF2_HMACAdapter::NextBlock() {
    // The block number goes in big-endian after the salt: 258 becomes 00 00 01 02.
    const std::uint8_t index[4] = {static_cast<std::uint8_t>(block_index_ >> 24),
                                   static_cast<std::uint8_t>(block_index_ >> 16),
                                   static_cast<std::uint8_t>(block_index_ >> 8),
                                   static_cast<std::uint8_t>(block_index_)};
    // Builds the pads from the key; a newly created adapter has not done this yet.
    hmac_->Start();
    hmac_->Feed(salt_, 0, static_cast<std::int32_t>(salt_.size()));
    hmac_->Feed(TBytes(index, index + 4), 0, 4);
    TBytes u = hmac_->Finish()->Bytes();
    // t gathers the XOR of all U values and begins as U_1, so with one iteration it is already the
    // result.
    TBytes t = u;
    if (sha256_pads_) {
        IterateSha256(u, t);
        SecureWipe(u);
        ++block_index_;
        return t;
    }
    for (std::uint32_t k = 2; k <= iterations_; ++k) {
        // DigestOf restarts the HMAC, so each round is a complete HMAC over the previous U.
        TBytes next = hmac_->DigestOf(u)->Bytes();
        SecureWipe(u);
        u = std::move(next);
        for (std::size_t j = 0; j < static_cast<std::size_t>(block_size_); ++j) t[j] ^= u[j];
    }
    SecureWipe(u);
    ++block_index_;
    return t;
}

// The HMAC-SHA-256 key is the password, or its digest when longer than a block; the two pad
// states are SHA-256 compressions of that key XORed with 0x36 and 0x5C (RFC 2104).
void Sha256HmacPadStates(const TBytes& password, std::uint32_t inner[8], std::uint32_t outer[8]) {
    // The zero fill is the padding HMAC requires for a key shorter than a block. A password of
    // exactly 64 bytes is used unchanged.
    std::uint8_t key[64] = {};
    if (password.size() > 64) {
        TBytes digest = NewSHA2_256()->DigestOf(password)->Bytes();
        std::memcpy(key, digest.data(), digest.size());
        SecureWipe(digest);
    } else if (!password.empty()) {
        std::memcpy(key, password.data(), password.size());
    }
    std::uint8_t pad[64];
    for (int i = 0; i < 64; ++i) pad[i] = static_cast<std::uint8_t>(key[i] ^ 0x36);
    std::memcpy(inner, kSha256Initial, 8 * sizeof(std::uint32_t));
    // Leaves the state SHA-256 has after its first 64 bytes, from which every later HMAC with this
    // key can continue.
    Sha256Compress(inner, pad, 1);
    for (int i = 0; i < 64; ++i) pad[i] = static_cast<std::uint8_t>(key[i] ^ 0x5C);
    std::memcpy(outer, kSha256Initial, 8 * sizeof(std::uint32_t));
    Sha256Compress(outer, pad, 1);
    SecureWipe(key, sizeof key);
    SecureWipe(pad, sizeof pad);
}

void TPBKDF2_HMACAdapter::PrepareSha256Pads() {
    Sha256HmacPadStates(password_, inner_, outer_);
    sha256_pads_ = true;
}

// U_2 .. U_c for HMAC-SHA-256 from the pad states: two compressions per iteration instead of
// rebuilding and rehashing the pads for every HMAC, the same bytes as the general loop.
void TPBKDF2_HMACAdapter::IterateSha256(TBytes& u, TBytes& t) {
    // One block holds a 32-byte message after a 64-byte pad: 0x80, zeros, bit length 768.
    std::uint8_t block[64] = {};
    block[32] = 0x80;
    // Bytes 62 and 63 read 0x0300 = 768 = (64 + 32) * 8. Only the first 32 bytes change below, so
    // this padding serves the inner and the outer pass of every round.
    block[62] = 0x03;
    std::uint32_t state[8];
    std::memcpy(block, u.data(), 32);
    for (std::uint32_t k = 2; k <= iterations_; ++k) {
        // Sha256Compress updates the state in place, so each pass works on a copy and the pad
        // states stay reusable.
        std::memcpy(state, inner_, sizeof state);
        Sha256Compress(state, block, 1);
        // The inner digest overwrites the message part and so becomes the input of the outer pass;
        // the outer digest then becomes both U_k and the next round's input.
        for (int i = 0; i < 8; ++i) StoreBigEndian32(block + 4 * i, state[i]);
        std::memcpy(state, outer_, sizeof state);
        Sha256Compress(state, block, 1);
        for (int i = 0; i < 8; ++i) StoreBigEndian32(block + 4 * i, state[i]);
        for (std::size_t j = 0; j < 32; ++j) t[j] ^= block[j];
    }
    std::memcpy(u.data(), block, 32);
    SecureWipe(state, sizeof state);
    SecureWipe(block, sizeof block);
}

// Successive calls continue one stream. With 32-byte blocks, GetBytes(20) leaves 12 bytes
// buffered; GetBytes(8) takes 8 of them; GetBytes(10) takes the last 4, then 6 from a new block,
// and buffers 26.
TBytes TPBKDF2_HMACAdapter::GetBytes(std::int32_t count) {
    if (count <= 0) {
        throw EArgumentHashException(
            "\"(AByteCount)\" Argument must be a value greater than zero.");
    }
    TBytes result(static_cast<std::size_t>(count));
    std::int32_t offset = 0;
    const std::int32_t size = end_index_ - start_index_;
    if (size > 0) {
        // Only a real surplus returns here. An exact match goes on below, so that both indices
        // return to 0 and the buffer counts as empty.
        if (size > count) {
            std::memcpy(result.data(), buffer_.data() + start_index_,
                        static_cast<std::size_t>(count));
            start_index_ += count;
            return result;
        }
        std::memcpy(result.data(), buffer_.data() + start_index_, static_cast<std::size_t>(size));
        start_index_ = end_index_ = 0;
        offset = size;
    }
    // From here the buffer must be empty with its indices at 0, since the rest of the last block
    // is stored at its front.
    if (start_index_ != 0 && end_index_ != 0) {
        throw EArgumentHashException("Invalid start or end index in the internal buffer");
    }
    while (offset < count) {
        TBytes t = NextBlock();
        const std::int32_t remainder = count - offset;
        // A remainder equal to the block size takes the other branch, where the rest is 0 and
        // nothing is kept.
        if (remainder > block_size_) {
            std::memcpy(result.data() + offset, t.data(), static_cast<std::size_t>(block_size_));
            offset += block_size_;
        } else {
            std::memcpy(result.data() + offset, t.data(), static_cast<std::size_t>(remainder));
            const std::int32_t rest = block_size_ - remainder;
            // Keeps the unused end of the block; dropping it would leave a gap in the stream at
            // the next call.
            std::memcpy(buffer_.data() + start_index_, t.data() + remainder,
                        static_cast<std::size_t>(rest));
            end_index_ += rest;
            SecureWipe(t);
            return result;
        }
        SecureWipe(t);
    }
    return result;
}

IKDFPtr NewPBKDF2_HMAC(const IHashPtr& hash, const TBytes& password, const TBytes& salt,
                       std::uint32_t iterations) {
    return std::make_shared<TPBKDF2_HMACAdapter>(hash, password, salt, iterations);
}

}  // namespace nyx
