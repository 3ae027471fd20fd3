// Fuzz target: a password read from a descriptor (a file or a pipe), and the text checks that
// guard what reaches the key and the terminal.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cli/password_source.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = nyx::PrintableText(text);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) std::abort();  // a control character got through
    }
    (void)nyx::IsValidUtf8(text);

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return 0;
    // A pipe holds 64 KiB; longer inputs are cut, which the 4096-byte limit makes no matter.
    const std::size_t n = size < 65536 ? size : 65536;
    if (::write(pipe_fds[1], data, n) != static_cast<ssize_t>(n)) std::abort();
    ::close(pipe_fds[1]);
    try {
        const nyx::Secret password = nyx::cli::ReadPasswordFromDescriptor(pipe_fds[0]).secret;
        if (password.size() > nyx::cli::kMaxPasswordBytes || !nyx::IsValidUtf8(password.view()))
            std::abort();
    } catch (const std::runtime_error&) {
        // Refused: too long or not UTF-8.
    }
    ::close(pipe_fds[0]);
    return 0;
}
