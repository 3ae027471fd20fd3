#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/secret.h"
#include "os/held_folder.h"

namespace nyx {

// The containers under hidden (GUID) names in the folders of one batch, by the name their
// trailers hold under the batch's password. A run with hidden names that ended between naming
// a container and removing its source left the container under a GUID: this is how the next run
// finds it. Each folder is read once, when a file of it first asks.
class HiddenContainers {
  public:
    explicit HiddenContainers(const Secret& password) : password_(password) {}
    // The GUID names in folder whose trailers hold visible_name.
    std::vector<std::string> Holding(const HeldFolderPtr& folder, const std::string& visible_name);

  private:
    using Names = std::multimap<std::string, std::string>;  // visible name -> GUID name
    Names Read(const HeldFolder& folder) const;

    const Secret& password_;
    std::mutex mutex_;
    std::map<HeldFolderPtr, Names> folders_;
};

}  // namespace nyx
