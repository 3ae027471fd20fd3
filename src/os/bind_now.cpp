#include "os/bind_now.h"

#include <stdlib.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace nyx {

void BindAllSymbolsNow(char** argv) noexcept {
    const char* now = ::getenv("LD_BIND_NOW");
    if (now != nullptr && *now != '\0') return;
    // No interpreter: the program was started through the dynamic loader by hand (ld.so PROGRAM),
    // and /proc/self/exe is the loader, not this program.
    if (::getauxval(AT_BASE) == 0) return;
    if (::setenv("LD_BIND_NOW", "1", 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // No /proc: the program goes on as it is.
    ::unsetenv("LD_BIND_NOW");
}

}  // namespace nyx
