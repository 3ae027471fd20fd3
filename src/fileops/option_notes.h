#pragma once

#include "fileops/reporter.h"

namespace nyx {

// The "Encrypt File Names" option was toggled: checking it logs what hidden names mean.
void EncryptFileNamesToggled(bool now_checked, IReporter& reporter);

}  // namespace nyx
