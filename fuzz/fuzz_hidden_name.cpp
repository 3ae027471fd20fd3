// Fuzz target: the hidden-name trailer of a file and the decryption of its name block. Whatever
// the bytes, the file may only ever get a container name in its own folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "base/file_stream.h"
#include "container/file_names.h"
#include "os/held_folder.h"
#include "os/path_helpers.h"

namespace {

// A private folder for the file under test, removed when the process ends.
struct WorkFolderHolder {
    WorkFolderHolder() {
        path = "/tmp/nyx_fuzz_name_XXXXXX";
        if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp == '/')
            path = std::string(tmp) + "/nyx_fuzz_name_XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~WorkFolderHolder() { ::rmdir(path.c_str()); }
    std::string path;
};

const std::string& WorkFolder() {
    static const WorkFolderHolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const nyx::Secret password("fuzz password");
    (void)nyx::DecryptName(password, nyx::TBytes(data, data + size));

    const std::string path = WorkFolder() + "/{F}";
    {
        nyx::TFileStream file(path, nyx::FileMode::CreateOrTruncate);
        file.Write(data, size);
    }
    try {
        const nyx::NameRestore restore = nyx::DecryptFileNameAt(
            *nyx::HeldFolder::Open(nyx::DirectoryPart(path)), nyx::FileNamePart(path), password);
        if (!restore.NewPath.empty()) {
            if (nyx::DirectoryPart(restore.NewPath) != WorkFolder() + "/" ||
                !nyx::IsSafeRestoredName(nyx::FileNamePart(restore.NewPath))) {
                std::abort();  // a name escaped the folder or is not a container name
            }
            ::unlink(restore.NewPath.c_str());
        }
    } catch (const nyx::EStreamError&) {
        // An empty file has no trailer to read.
    }
    ::unlink(path.c_str());
    return 0;
}
