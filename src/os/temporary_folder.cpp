/*
 * Checks the environment in a fixed order: TEMP=/a wins over TMPDIR=/b and comes back as "/a/".
 */
#include "os/temporary_folder.h"

#include <cstdlib>

namespace nyx {

std::string TemporaryFolder() {
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            std::string dir = value;
            if (dir.back() != '/' && dir.back() != '\\') dir += '/';
            return dir;
        }
    }
    return "/tmp/";
}

}  // namespace nyx
