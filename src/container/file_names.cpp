#include "container/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>

#include "base/file_stream.h"
#include "base/hex.h"
#include "base/secure_wipe.h"
#include "cipher/nx_rijndael.h"
#include "cipher/nx_sha1.h"
#include "container/container_codec.h"
#include "container/key_derivation.h"
#include "hashing/converters.h"
#include "os/held_folder.h"
#include "os/path_helpers.h"
#include "os/random_bytes.h"
#include "os/safe_rename.h"

namespace nyx {
namespace {

constexpr std::size_t kNameSaltSize = 12;

// Keys a fresh cipher from SHA-1(UTF-16LE password) as lower-case hex followed by the salt.
void InitNameKey(TNX_rijndael& cipher, const Secret& password, const TBytes& salt) {
    TBytes utf16 = PasswordBytes(password, TEncoding::Unicode());
    TBytes digest(20);
    {
        TNX_sha1 sha1;
        sha1.HashStart();
        sha1.HashUpdate(utf16.data(), static_cast<std::uint32_t>(utf16.size()));
        sha1.HashFinish(digest.data());
    }
    SecureWipe(utf16);
    Secret key_text;
    {
        std::string hex = BytesToLowerHex(digest);
        SecureWipe(digest);
        key_text.Assign(hex.data(), hex.size());
        SecureWipe(hex);
    }
    // The salt goes in as raw bytes, not as hex: 20 digest bytes give 40 digits, so the key text
    // is 40 + 12 = 52 bytes long. Stored names depend on this order and on the digits being
    // lower-case.
    key_text.Append(salt.data(), salt.size());
    InitFromKeyText(cipher, key_text);
}

// Runs on success and on failure alike. Keying may have thrown before the cipher was initialised,
// so the chain reset is conditional while the wipe is not.
void FinishCipher(TNX_rijndael& cipher) {
    if (cipher.Initialized()) cipher.ResetChain();
    cipher.Wipe();
}

}  // namespace

std::string BytesToLowerHex(const TBytes& bytes) {
    return HexOf(bytes.data(), bytes.size());
}

TBytes EncryptName(const Secret& password, const std::string& name) {
    TNX_rijndael cipher;
    const TBytes salt = RandomBytes(static_cast<std::int32_t>(kNameSaltSize));
    TBytes block = RawStringToBytes(name);
    try {
        InitNameKey(cipher, password, salt);
        if (!block.empty()) {
            cipher.EncryptBuffer(block.data(), block.data(),
                                 static_cast<std::uint32_t>(block.size()));
        }
    } catch (...) {
        FinishCipher(cipher);
        throw;
    }
    FinishCipher(cipher);
    // The name was encrypted in place and keeps its length, so a 10-byte name gives a block of 10
    // + 12 = 22 bytes. DecryptName relies on the salt being last.
    block.insert(block.end(), salt.begin(), salt.end());
    return block;
}

std::string DecryptName(const Secret& password, const TBytes& block) {
    if (block.empty()) return {};
    // A 22-byte block splits at 10: ten name bytes, then the salt. A block of 12 bytes or fewer
    // splits at 0, which leaves no name, and the result is empty without any keying.
    const std::size_t salt_at = block.size() > kNameSaltSize ? block.size() - kNameSaltSize : 0;
    const TBytes salt(block.begin() + static_cast<std::ptrdiff_t>(salt_at), block.end());
    TBytes name(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(salt_at));
    if (name.empty()) return {};
    TNX_rijndael cipher;
    try {
        InitNameKey(cipher, password, salt);
        cipher.DecryptBuffer(name.data(), name.data(), static_cast<std::uint32_t>(name.size()));
    } catch (...) {
        FinishCipher(cipher);
        throw;
    }
    FinishCipher(cipher);
    return BytesToRawString(name);
}

bool IsSafeRestoredName(const std::string& name) {
    // Only batch containers' names are ever hidden (a name, its extension rotated or ".noext",
    // then ".nyx"), so a name of another shape, a note's "x.nyx" among them, comes from a wrong
    // password (or a file that was never hidden) and is never given to a file.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".nyx") == 0 &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           !ExtensionOf(FileNameWithoutExt(name)).empty();
}

std::string NewGuidName() {
    std::string uuid;
    std::ifstream("/proc/sys/kernel/random/uuid") >> uuid;
    // A failed read leaves the string empty or short, and the GUID is then built from 16 random
    // bytes. Their 32 hex digits, cut 8-4-4-4-12 with four dashes, make the same 36 characters.
    if (uuid.size() != 36) {
        std::uint8_t b[16];
        SystemRandom(b, sizeof b);
        b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
        b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
        const std::string hex = BytesToLowerHex(TBytes(b, b + 16));
        uuid = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
               hex.substr(16, 4) + "-" + hex.substr(20);
    }
    for (char& c : uuid) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "{" + uuid + "}";
}

NameRestore DecryptFileNameAt(const HeldFolder& folder, const std::string& name,
                              const Secret& password) {
    NameRestore result;
    result.OldPath = folder.Shown() + name;
    std::optional<StoredName> stored;
    {
        TFileStream file(folder.Descriptor(), name, result.OldPath, FileMode::ReadWrite,
                         {.follow_symlinks = false, .regular_only = true});
        stored = ReadNameTrailer(file, password);
    }
    if (!stored || !IsSafeRestoredName(stored->name)) return result;
    // A name can be taken between the check and the rename; a few tries settle it.
    const int at = folder.Descriptor();
    const auto taken = [at](const std::string& candidate) {
        struct stat info {};
        return ::fstatat(at, candidate.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    };
    std::string target = stored->name;
    for (int attempt = 0;; ++attempt) {
        MakeNameUnique(target, taken);
        if (RenameNoReplaceAt(at, name, target)) break;
        if (attempt == 100) {
            throw EInOutError(Phrase("Cannot rename \"%1\": no free name", result.OldPath), EEXIST);
        }
    }
    result.NewPath = folder.Shown() + target;
    result.TrailerSize = static_cast<std::int32_t>(stored->trailer);
    return result;
}

}  // namespace nyx
