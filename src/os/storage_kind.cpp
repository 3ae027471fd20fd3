/*
 * Decides whether overwriting a file can be relied on, from two sources. The file system's type is
 * looked up first, and its reason wins; only when it gives none is the block device asked whether
 * it rotates. The result is text for a sentence, and it is also empty when neither query succeeds.
 */
#include "os/storage_kind.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>

#include <fstream>

namespace nyx {
namespace {

std::string FileSystemLimitation(unsigned long type) {
    switch (type) {
        case 0x9123683E:
            return "a copy-on-write file system (btrfs)";
        case 0x2FC12FC1:
            return "a copy-on-write file system (zfs)";
        case 0xF2F52010:
            return "a log-structured file system (f2fs)";
        case 0x3434:
            return "a log-structured file system (nilfs)";
        case 0x01021994:
            return "a memory file system (tmpfs)";
        case 0x858458F6:
            return "a memory file system (ramfs)";
        case 0x6969:
            return "a network file system (nfs)";
        case 0x517B:
        case 0xFF534D42:
        case 0xFE534D42:
            return "a network file system (smb)";
        case 0x65735546:
            return "a user-space file system (fuse)";
        default:
            return {};
    }
}

bool IsNonRotational(dev_t device) {
    // The sysfs entry is a symbolic link, so ".." leads to the parent of the real device folder.
    // For partition 8:1 the first path is missing and /sys/dev/block/8:1/../queue/rotational reads
    // the disk's value.
    const std::string base =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    // A partition has no queue of its own; its parent disk does.
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream in(base + queue);
        int rotational = 1;
        if (in >> rotational) return rotational == 0;
    }
    // Without a readable flag, as for devices that have no queue, the device is not reported as
    // flash.
    return false;
}

}  // namespace

std::string OverwriteLimitation(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) == 0) {
        std::string reason = FileSystemLimitation(static_cast<unsigned long>(fs.f_type));
        if (!reason.empty()) return reason;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && IsNonRotational(info.st_dev)) {
        return "a solid-state or flash device";
    }
    return {};
}

}  // namespace nyx
