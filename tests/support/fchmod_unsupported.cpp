// Preloaded into nyxpad-cli by a test (LD_PRELOAD): fchmod answers as on a file system that keeps
// no permission bits, as FAT through FUSE does.
#include <sys/stat.h>

#include <cerrno>

extern "C" int fchmod(int, mode_t) {
    errno = ENOSYS;
    return -1;
}
