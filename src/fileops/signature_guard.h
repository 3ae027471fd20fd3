#pragma once

#include <string>

#include "base/file_stream.h"
#include "base/secret.h"
#include "container/container_codec.h"
#include "fileops/reporter.h"

namespace nyx {

class KeyAhead;

// Batch decryption's one certain sign of a wrong password: the plain file's name asks for a
// type with a fixed signature (report.pdf must begin "%PDF-") and the decrypted beginning lacks
// it. The reporter is then asked (IReporter::DecryptDespiteType); unless it says to go on, the
// WARNING is given and true returned: the container is to stay as it is and nothing be written.
// Only the first blocks are decrypted, and only for names of such a type.
bool KeepsWrongTypeUndecrypted(TFileStream& container, const ContainerLayout& layout,
                               const std::string& container_path, const std::string& plain_name,
                               const Secret& password, IReporter& reporter,
                               KeyAhead* keys = nullptr);

}  // namespace nyx
