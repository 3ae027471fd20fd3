#include "fileops/other_names.h"

namespace nyx {

std::string OtherNamesRefusal(const std::string& name, nlink_t links, const std::string& not_done) {
    const nlink_t others = links > 1 ? links - 1 : 0;
    const std::string count = std::to_string(others);
    return "Error: [" + name + "] has " + count +
           (others == 1
                ? " other name (a hard link) that would be destroyed with it; it was not "
                : " other names (hard links) that would be destroyed with it; it was not ") +
           not_done + ".";
}

}  // namespace nyx
