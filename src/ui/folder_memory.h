#pragma once

#include <QStringList>

#include "os/path_helpers.h"
#include "ui/qt_text.h"

namespace nyx {

// The folder of the files chosen last, where every file dialog of this run starts, and the
// open dialog's filter as the user left it. Kept for the run only.
struct TFolderMemory {
    QString last_folder;
    int filter_index = 1;

    void Remember(const QStringList& chosen) {
        if (!chosen.isEmpty()) last_folder = PathText(DirectoryPart(PathBytes(chosen.first())));
    }
};

}  // namespace nyx
