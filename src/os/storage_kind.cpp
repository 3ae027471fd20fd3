/*
 * Looks for a reason to doubt that an in-place overwrite reaches the old data, first in the file
 * system's type and then in the disk's rotational flag in sysfs. The first reason found is
 * returned, so btrfs on a solid-state disk is reported as copy-on-write. A query that fails counts
 * as no reason, so an empty answer is no proof that overwriting works.
 */
#include "os/storage_kind.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace nyx {
namespace {

// A file system kind with the program's name for it as a part: "(btrfs)".
std::optional<Phrase> FileSystemLimitation(unsigned long type) {
    switch (type) {
        case 0x9123683E:
            return Phrase("a copy-on-write file system (%1)", "btrfs");
        case 0x2FC12FC1:
            return Phrase("a copy-on-write file system (%1)", "zfs");
        case 0xF2F52010:
            return Phrase("a log-structured file system (%1)", "f2fs");
        case 0x3434:
            return Phrase("a log-structured file system (%1)", "nilfs");
        case 0x01021994:
            return Phrase("a memory file system (%1)", "tmpfs");
        case 0x858458F6:
            return Phrase("a memory file system (%1)", "ramfs");
        case 0x6969:
            return Phrase("a network file system (%1)", "nfs");
        case 0x517B:
        case 0xFF534D42:
        case 0xFE534D42:
            return Phrase("a network file system (%1)", "smb");
        case 0x65735546:
            return Phrase("a user-space file system (%1)", "fuse");
        default:
            return std::nullopt;
    }
}

bool IsNonRotational(dev_t device) {
    // For device 8:1 this is /sys/dev/block/8:1, a symbolic link into the device tree, so /..
    // leads to the directory above the device itself, not to /sys/dev/block.
    const std::string base =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // A partition has no queue of its own; its parent disk does.
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream in(base + queue);
        int rotational = 1;
        // A missing or unreadable file fails the extraction and moves on to the next candidate;
        // the initial 1 is never the answer.
        if (in >> rotational) return rotational == 0;
    }
    return false;
}

}  // namespace

std::optional<Phrase> OverwriteLimitation(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) == 0) {
        if (auto reason = FileSystemLimitation(static_cast<unsigned long>(fs.f_type)))
            return reason;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && IsNonRotational(info.st_dev)) {
        return Phrase("a solid-state or flash device");
    }
    return std::nullopt;
}

}  // namespace nyx
