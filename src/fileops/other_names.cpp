/*
 * Words the refusal for a file with hard links, choosing singular or plural by the number of other
 * names.
 */
#include "fileops/other_names.h"

namespace nyx {

Phrase OtherNamesRefusal(const std::string& name, nlink_t links, const Phrase& not_done) {
    // The file's own name is not counted: 3 links give 2 others. The guard keeps 0 links from
    // wrapping around in the unsigned type.
    const nlink_t others = links > 1 ? links - 1 : 0;
    if (others == 1) {
        return Phrase(
            "Error: [%1] has %2 other name (a hard link) that would be destroyed with "
            "it; it was not %3.",
            name, others, not_done);
    }
    return Phrase(
        "Error: [%1] has %2 other names (hard links) that would be destroyed with it; "
        "it was not %3.",
        name, others, not_done);
}

}  // namespace nyx
