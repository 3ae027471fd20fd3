#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "os/held_folder.h"
#include "os/path_helpers.h"

namespace nyx::test {

// The folders of files as a walk through them holds them: files found there, not named one by
// one (a batch may then remove what is provably an orphaned partial file of ours).
inline std::shared_ptr<FolderPins> AsFoundInWalk(const std::vector<std::string>& files) {
    auto pins = std::make_shared<FolderPins>();
    std::set<std::string> held;
    for (const std::string& file : files) {
        const std::string key = DirectoryPart(file);
        if (held.insert(key).second) pins->Hold(key, HeldFolder::Open(key), true);
    }
    return pins;
}

}  // namespace nyx::test
