#pragma once

#include <cstddef>

#include "base/secret.h"
#include "base/stream.h"
#include "container/container_codec.h"

namespace nyx {

class KeyAhead;

// The first count bytes (fewer when the plaintext is shorter) of the plaintext of the container
// laid out as layout, read from container's start, decrypted into a secret of their own: what
// the type check looks at before anything is written. The container's position is left anywhere.
Secret DecryptedHead(TStream& container, const ContainerLayout& layout, const Secret& password,
                     std::size_t count, KeyAhead* keys = nullptr);

}  // namespace nyx
