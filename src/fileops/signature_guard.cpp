#include "fileops/signature_guard.h"

#include <span>

#include "fileops/decrypted_head.h"
#include "fileops/type_check.h"
#include "os/path_helpers.h"

namespace nyx {

bool KeepsWrongTypeUndecrypted(TFileStream& container, const ContainerLayout& layout,
                               const std::string& container_path, const std::string& plain_name,
                               const Secret& password, IReporter& reporter, KeyAhead* keys) {
    const char* type = SignatureTypeOf(plain_name);
    if (type == nullptr) return false;
    bool lacks = false;
    {
        const Secret head = DecryptedHead(container, layout, password, kTypeCheckBytes, keys);
        lacks = LacksSignature(plain_name, std::span(head.bytes(), head.size()),
                               layout.CiphertextLength());
    }
    if (!lacks) return false;
    const std::string name = FileNamePart(container_path);
    if (reporter.DecryptDespiteType(container_path, type)) {
        reporter.Warning(
            Phrase("WARNING: [%1] does not decrypt to a %2 file; it is decrypted all "
                   "the same, as asked.",
                   name, type));
        return false;
    }
    reporter.Report({Severity::kWarning,
                     {Phrase("WARNING: [%1] does not decrypt to a %2 file; the password is "
                             "probably wrong.",
                             name, type),
                      Phrase("[%1] has not been decrypted.", name)}});
    return true;
}

}  // namespace nyx
