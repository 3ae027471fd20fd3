#pragma once

#include <cstdint>
#include <string>

#include "base/secret.h"
#include "hashing/hash_types.h"
#include "os/held_folder.h"

namespace nyx {

// Hidden file names. The visible name of a container is encrypted under a key made from the
// SHA-1 of the password (as UTF-16LE) and a 12-byte salt of its own; the name block (the
// encrypted name followed by that salt) goes into the container's name trailer, and the file is
// renamed to a braced random GUID.

struct NameRestore {
    std::string NewPath;           // where the file lies now; empty when no name was restored
    std::string OldPath;           // where the file lay (its hidden name)
    std::int32_t TrailerSize = 0;  // name block + length byte when restored, else 0
};

std::string BytesToLowerHex(const TBytes& bytes);
// The name block: the encrypted name followed by its 12 salt bytes.
TBytes EncryptName(const Secret& password, const std::string& name);
// The name stored in a name block; empty when none can be formed.
std::string DecryptName(const Secret& password, const TBytes& block);
// A name that may be given back to a hidden file: a container name (ending in ".nyx", and so
// never "." or ".."), with no "/" and no zero byte. A wrong password yields arbitrary bytes,
// which must never escape the folder nor rename a file to something it cannot be found by.
bool IsSafeRestoredName(const std::string& name);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" from the kernel's random UUID.
std::string NewGuidName();

// Reads the trailer of the file name of folder, whose name is hidden, and gives the file its
// stored name back there, never replacing an existing file (a numbered free name is used then).
NameRestore DecryptFileNameAt(const HeldFolder& folder, const std::string& name,
                              const Secret& password);

}  // namespace nyx
