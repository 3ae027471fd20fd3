/*
 * Keeps a text encrypted in memory beside a salted check value derived from its password. Unlock
 * derives the check again from the password it is given and decrypts only if the two match, so a
 * wrong password never adds garbage to the output.
 */
#include "fileops/locked_text.h"

#include "base/memory_stream.h"
#include "base/secure_wipe.h"
#include "container/editor_container.h"
#include "container/file_names.h"
#include "container/key_derivation.h"
#include "os/random_bytes.h"

namespace nyx {
namespace {

Secret PasswordCheck(const Secret& password, const std::string& salt) {
    return DeriveKeyBytes(password, salt, 1000);
}

}  // namespace

LockedText::LockedText() : container_(std::make_unique<TMemoryStream>()) {}

LockedText::~LockedText() = default;

std::unique_ptr<LockedText> LockedText::Lock(std::u16string_view text, const Secret& password) {
    std::unique_ptr<LockedText> locked(new LockedText);
    if (!EncryptEditorText(text, *locked->container_, password)) return nullptr;
    locked->check_salt_ = BytesToLowerHex(RandomBytes(16));
    locked->check_ = PasswordCheck(password, locked->check_salt_);
    return locked;
}

bool LockedText::Unlock(const Secret& password, std::u16string& out) {
    const Secret check = PasswordCheck(password, check_salt_);
    // Sizes are compared first because the comparison reads check.size() bytes from both buffers.
    if (check.size() != check_.size() ||
        !ConstantTimeEqual(check.data(), check_.data(), check.size())) {
        return false;
    }
    // Encryption or an earlier Unlock moves the stream's position; rewinding makes the whole
    // container readable each time.
    container_->Seek(0, SeekOrigin::Begin);
    // Pieces are appended, so text already in out stays in front.
    DecryptEditorStream(*container_, password,
                        [&out](std::u16string_view piece) { out.append(piece); });
    return true;
}

}  // namespace nyx
