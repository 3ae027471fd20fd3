#pragma once

#include <string>
#include <vector>

namespace nyx {

// The dialogs the batch operations need: the window shows Qt's, the command line takes its
// arguments and asks on the terminal, the tests answer from a script.
class IFileChooser {
  public:
    virtual ~IFileChooser() = default;
    // filter is "Description|pattern|Description|pattern..."; filter_index counts from 1.
    // Returns false when the user cancels.
    virtual bool ChooseFiles(const std::string& filter, int filter_index,
                             std::vector<std::string>& files) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
};

}  // namespace nyx
