/*
 * Finds containers by the visible name stored in their trailers. The first request for a folder
 * scans it and caches the result in a map; later requests for the same folder are answered from
 * that map, so containers added after the scan do not show up. One mutex covers both lookup and
 * scan.
 */
#include "fileops/hidden_containers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/file_names.h"
#include "os/path_helpers.h"

namespace nyx {

std::vector<std::string> HiddenContainers::Holding(const HeldFolderPtr& folder,
                                                   const std::string& visible_name) {
    std::lock_guard lock(mutex_);
    auto found = folders_.find(folder);
    // The scan runs under the lock, so two threads cannot read one folder twice. A folder that
    // could not be opened is cached as empty and not retried.
    if (found == folders_.end()) found = folders_.emplace(folder, Read(*folder)).first;
    std::vector<std::string> names;
    const auto [first, last] = found->second.equal_range(visible_name);
    for (auto it = first; it != last; ++it) names.push_back(it->second);
    return names;
}

HiddenContainers::Names HiddenContainers::Read(const HeldFolder& folder) const {
    Names names;
    // Opening "." yields a separate descriptor, which closedir may close without closing the one
    // the folder holds.
    const int fd = ::openat(folder.Descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (dir == nullptr) {
        if (fd >= 0) ::close(fd);
        return names;
    }
    std::vector<std::string> braced;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsBracedName(entry->d_name)) braced.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const std::string& name : braced) {
        try {
            TFileStream file(folder.Descriptor(), name, folder.Shown() + name, FileMode::Read,
                             {.follow_symlinks = false, .regular_only = true});
            const std::optional<StoredName> stored = ReadNameTrailer(file, password_);
            // Several containers may hold the same visible name; the multimap keeps each.
            if (stored && IsSafeRestoredName(stored->name)) names.emplace(stored->name, name);
        } catch (const EStreamError&) {
            // Unreadable: no container this run can finish.
        }
    }
    return names;
}

}  // namespace nyx
