/*
 * Checks whether a session bus can be found without starting one, and if not, sets an address in
 * the environment that keeps libdbus from launching its own.
 */
#include "ui/session_bus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace nyx {

bool SessionBusReachable(const char* bus_address, const char* runtime_dir) {
    if (bus_address != nullptr && *bus_address != '\0') return true;
    // A relative folder counts as none.
    if (runtime_dir == nullptr || *runtime_dir != '/') return false;
    // libdbus takes this socket only when it belongs to the user; so does this check.
    const std::string socket = std::string(runtime_dir) + "/bus";
    struct stat status {};
    // A symbolic link at this path is not followed, so it fails the socket test.
    return ::fstatat(AT_FDCWD, socket.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISSOCK(status.st_mode) && status.st_uid == ::getuid();
}

void KeepSessionBusFromAutolaunching() {
    if (SessionBusReachable(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                            std::getenv("XDG_RUNTIME_DIR"))) {
        return;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace nyx
