#pragma once

namespace nyx {

// Whether libdbus would find a session bus without starting one: an address in
// DBUS_SESSION_BUS_ADDRESS, or a socket of this user's at $XDG_RUNTIME_DIR/bus. Either value may
// be null.
bool SessionBusReachable(const char* bus_address, const char* runtime_dir);

// Without a reachable session bus, libdbus "autolaunches" one through X11 (dbus-launch), which
// leaves a daemon running and writes ~/.dbus into the home folder. The window asks Qt for the
// session bus (accessibility, the desktop's theme), so where there is none it is told that there
// is none: an address no transport takes, which fails at once and touches nothing. A bus that is
// there is used as before. Call before the application object is made.
void KeepSessionBusFromAutolaunching();

}  // namespace nyx
