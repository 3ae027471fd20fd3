#pragma once

#include <string_view>

#include "base/secret.h"
#include "base/stream.h"
#include "container/editor_container.h"

namespace nyx {

// A note's whole text written at once through the product's NoteWriter; false, writing
// nothing, for an empty text.
inline bool EncryptEditorText(std::u16string_view text, TStream& out, const Secret& password) {
    if (text.empty()) return false;
    NoteWriter writer(out, password);
    writer.Append(text);
    writer.Finish();
    return true;
}

}  // namespace nyx
