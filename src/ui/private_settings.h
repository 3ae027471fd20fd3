#pragma once

namespace nyx {

// Qt's widgets keep state of their own through QSettings (the file dialog records the folders
// last visited in ~/.config/QtProject.conf). The program keeps no state, and for an encryption
// tool the folders used are private, so those settings are sent where nothing can be created.
// Call before the first dialog is shown.
void KeepNoToolkitSettings();

}  // namespace nyx
