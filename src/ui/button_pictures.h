#pragma once

#include <QIcon>
#include <QPixmap>

namespace nyx {

// The button pictures, drawn here: on a magenta ground that is then made transparent.
enum class Picture { Cross, OpenArrow, Floppy, NewPage, ClosedLock, OpenLock, Shred, Eye, AppIcon };

QPixmap ButtonPicture(Picture picture);

}  // namespace nyx
