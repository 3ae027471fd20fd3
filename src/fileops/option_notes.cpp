/*
 * Reports a single two-part note when the option is switched on; switching it off returns before
 * the reporter is touched.
 */
#include "fileops/option_notes.h"

namespace nyx {

void EncryptFileNamesToggled(bool now_checked, IReporter& reporter) {
    if (!now_checked) return;
    reporter.Report({Severity::kNote,
                     {Phrase("Note: File names will have no indication of their contents, "
                             "including whether they are encrypted or not."),
                      Phrase("Take care not to encrypt files more than once.")},
                     true});
}

}  // namespace nyx
