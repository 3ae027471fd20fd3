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
    std::string OldPath;           // the path passed in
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

// Appends the name trailer to a container just written and moves it to a GUID name; returns
// the new path. A name that does not fit the trailer stays visible and the path is returned
// unchanged. Every write is checked and flushed before the rename; on failure the file keeps
// its name and its original length.
std::string EncryptFileNameOnDisk(const std::string& path, const Secret& password);
// Reads the trailer of a file with a hidden name and gives the file its stored name back,
// never replacing an existing file (a numbered free name is used then).
NameRestore DecryptFileNameOnDisk(const std::string& path, const Secret& password);
// The same for the file name in a folder held open; the file is renamed there.
NameRestore DecryptFileNameAt(const HeldFolder& folder, const std::string& name,
                              const Secret& password);

}  // namespace nyx
