#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/secret.h"

namespace nyx {

class TMemoryStream;

// A text taken out of a window while it is locked: kept encrypted under the password as a note
// is, with a check of that password (PBKDF2-HMAC-SHA-256 over a salt of its own, 1000
// iterations: no easier to guess from than the text itself), and given back only for the same
// password. Nothing of it is written anywhere.
class LockedText {
  public:
    // Null for an empty text, which needs no lock.
    static std::unique_ptr<LockedText> Lock(std::u16string_view text, const Secret& password);
    ~LockedText();

    // The text, for the password it was locked with; false (out untouched) for another.
    bool Unlock(const Secret& password, std::u16string& out);

  private:
    LockedText();

    std::unique_ptr<TMemoryStream> container_;
    std::string check_salt_;
    Secret check_;
};

}  // namespace nyx
