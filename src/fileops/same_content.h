#pragma once

#include <functional>
#include <string>

#include "base/file_stream.h"
#include "base/secret.h"
#include "base/stream.h"
#include "os/held_folder.h"

namespace nyx {

// True when container decrypts under password to exactly the bytes of plaintext: a run ended
// between naming its containers and removing their sources (a kill, a power loss) leaves each
// source beside its complete container, and a later run finishes that file instead of refusing
// it or making a copy. The lengths are compared first, the bytes only then. own_name is the
// container's file name (a name trailer may hold it). Both positions are left anywhere.
bool DecryptsTo(TStream& container, TStream& plaintext, const Secret& password,
                const std::string& own_name);

// The regular file an interrupted run left at name in folder (never through a symbolic link),
// when same holds for it; it is then flushed with its folder (its name may not have been durable
// yet), so that what follows may rely on it.
bool LeftFileIsSame(const HeldFolder& folder, const std::string& name,
                    const std::function<bool(TFileStream&)>& same);

}  // namespace nyx
