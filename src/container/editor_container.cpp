#include "container/editor_container.h"

#include "base/secure_wipe.h"
#include "container/key_derivation.h"
#include "container/stream_transform.h"
#include "hashing/converters.h"
#include "os/random_bytes.h"

namespace nyx {

bool EditorContainer::EncryptEditorText(const std::string& text, const Secret& password) {
    if (text.empty()) return false;
    TBytes plain = StringToBytes(text, TEncoding::Unicode());
    const TBytes salt = RandomBytes(kSaltSize);
    buffer_.Clear();
    TMemoryStream temporary;
    temporary.Write(plain.data(), plain.size());
    SecureWipe(plain);
    temporary.SetPosition(0);
    {
        ContainerKeyScope key(cipher_, password, salt);
        TransformStreamData(cipher_, Direction::Encrypt, temporary, buffer_, temporary.Size());
    }
    AppendSalt(salt);
    return true;
}

void EditorContainer::AppendSalt(const TBytes& salt) {
    const std::int64_t n = buffer_.Size();
    buffer_.SetSize(n + static_cast<std::int64_t>(salt.size()));
    buffer_.SetPosition(n);
    buffer_.Write(salt.data(), salt.size());
    buffer_.SetPosition(0);
}

bool EditorContainer::DecryptEditorStream(TStream& output, const Secret& password) {
    TBytes salt(kSaltSize);
    const std::int64_t size = buffer_.Size();
    if (size < kSaltSize) throw EReadError();
    buffer_.SetPosition(size - kSaltSize);
    buffer_.ReadBuffer(salt.data(), salt.size());

    buffer_.SetPosition(0);
    TMemoryStream temporary;
    temporary.CopyFrom(buffer_, size - kSaltSize);
    {
        ContainerKeyScope key(cipher_, password, salt);
        output.SetPosition(0);
        temporary.SetPosition(0);
        TransformStreamData(cipher_, Direction::Decrypt, temporary, output, temporary.Size());
        buffer_.Clear();
    }
    return true;
}

std::string DecodeEditorPlaintext(TMemoryStream& plaintext, bool* well_formed) {
    TBytes bytes(static_cast<std::size_t>(plaintext.Size()));
    plaintext.SetPosition(0);
    plaintext.ReadBuffer(bytes.data(), bytes.size());
    std::u16string text = TEncoding::Unicode()->GetString(bytes);
    SecureWipe(bytes);
    if (well_formed != nullptr) *well_formed = IsWellFormedUtf16(text);
    std::string utf8 = Utf16ToUtf8(text);
    SecureWipe(text.data(), text.size() * sizeof(char16_t));
    return utf8;
}

}  // namespace nyx
