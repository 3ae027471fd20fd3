#pragma once

#include "fileops/window_services.h"

namespace nyx {

// The "Encrypt File Names" option was toggled: checking it logs what hidden names mean.
void EncryptFileNamesToggled(bool now_checked, IWindowServices& services);

}  // namespace nyx
