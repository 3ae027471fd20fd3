#include "fileops/option_notes.h"

namespace nyx {

void EncryptFileNamesToggled(bool now_checked, IWindowServices& services) {
    if (!now_checked) return;
    services.LogMessage(
        "Note: File names will have no indication of their contents, including whether they "
        "are encrypted or not.");
    services.LogNote("Take care not to encrypt files more than once.");
}

}  // namespace nyx
