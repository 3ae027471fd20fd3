// After a container is made and opened, and everything that held the password or the key has
// gone, neither is left anywhere in the process's writable memory: heap, stack and anonymous
// mappings are read back through /proc/self/mem and searched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "base/secret.h"
#include "cipher/cpu_features.h"
#include "container/container_codec.h"
#include "support/openssl_reference.h"
#include "support/sanitizers.h"

namespace nyx {
namespace {

using test::Bytes;

// Every secret the test itself holds is kept XORed with this, so the search finds only copies
// the program made.
constexpr std::uint8_t kMask = 0x5A;

// "Scan-Me-If-You-Can-4711", masked.
std::vector<std::uint8_t> MaskedPassword() {
    const std::string clear_masked =
        "\x09\x39\x3b\x34\x77\x17\x3f\x77\x13\x3c\x77\x03\x35\x2f\x77"
        "\x19\x3b\x34\x77\x6e\x6d\x6b\x6b";
    return {clear_masked.begin(), clear_masked.end()};
}

Secret PasswordFromMask() {
    Secret password;
    for (std::uint8_t b : MaskedPassword()) password.Append(static_cast<char>(b ^ kMask));
    return password;
}

// The container's AES key (SHA-256 of the PBKDF2 key text) and the key text itself, worked out
// by OpenSSL in a child process, so no unmasked copy ever lies in this one.
std::vector<std::vector<std::uint8_t>> MaskedKeys(const Bytes& salt) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        static constexpr char kHex[] = "0123456789ABCDEF";
        Bytes salt_text;
        for (std::uint8_t b : salt) {
            salt_text.push_back(static_cast<std::uint8_t>(kHex[b >> 4]));
            salt_text.push_back(static_cast<std::uint8_t>(kHex[b & 15]));
        }
        Bytes password;
        for (std::uint8_t b : MaskedPassword()) password.push_back(b ^ kMask);
        const Bytes key_text = test::OsslPbkdf2Sha256(password, salt_text, 1000, 32);
        Bytes both = test::OsslDigest("SHA256", key_text);
        both.insert(both.end(), key_text.begin(), key_text.end());
        for (std::uint8_t& b : both) b ^= kMask;
        (void)!::write(out[1], both.data(), both.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::vector<std::uint8_t> both(64);
    std::size_t got = 0;
    for (ssize_t n;
         got < both.size() && (n = ::read(out[0], both.data() + got, both.size() - got)) > 0;) {
        got += static_cast<std::size_t>(n);
    }
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    if (got != both.size()) return {};
    // The key's two halves are the first two round keys, each of which may lie alone.
    return {std::vector<std::uint8_t>(both.begin(), both.begin() + 16),
            std::vector<std::uint8_t>(both.begin() + 16, both.begin() + 32),
            std::vector<std::uint8_t>(both.begin() + 32, both.end())};
}

struct Region {
    std::uintptr_t from, to;
    std::string name;
};

// The writable private mappings: heap, stacks and anonymous memory (not files' data sections).
std::vector<Region> WritableRegions() {
    std::vector<Region> regions;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, name;
        fields >> range >> perms >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        if (perms.compare(0, 2, "rw") != 0) continue;
        if (!name.empty() && name != "[heap]" && name.rfind("[stack", 0) != 0) continue;
        const std::size_t dash = range.find('-');
        const std::uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16);
        const std::uintptr_t to = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (to - from > (std::uintptr_t{1} << 30)) continue;  // reserved, never written
        regions.push_back({from, to, name.empty() ? "anonymous memory" : name});
    }
    return regions;
}

// Where masked needles occur, unmasked, in the process's writable memory.
std::vector<std::string> Occurrences(const std::vector<std::vector<std::uint8_t>>& needles,
                                     const std::vector<std::string>& names) {
    std::vector<std::string> found;
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (mem < 0) return {"/proc/self/mem cannot be read"};
    constexpr std::size_t kChunk = 1 << 20, kOverlap = 64;
    std::vector<std::uint8_t> buffer(kChunk + kOverlap);
    for (const Region& region : WritableRegions()) {
        for (std::uintptr_t at = region.from; at < region.to; at += kChunk) {
            const std::size_t want = std::min<std::uintptr_t>(kChunk + kOverlap, region.to - at);
            const ssize_t got = ::pread(mem, buffer.data(), want, static_cast<off_t>(at));
            if (got <= 0) continue;
            for (std::size_t n = 0; n < needles.size(); ++n) {
                const auto& needle = needles[n];
                for (std::size_t i = 0; i + needle.size() <= static_cast<std::size_t>(got); ++i) {
                    std::size_t k = 0;
                    while (k < needle.size() && buffer[i + k] == (needle[k] ^ kMask)) ++k;
                    if (k == needle.size()) found.push_back(names[n] + " in " + region.name);
                }
            }
            // The buffer itself lies in memory that is searched: it holds only zeros then.
            std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
        }
    }
    ::close(mem);
    return found;
}

__attribute__((noinline)) Bytes MakeAndOpenContainer() {
    Bytes plaintext(100000);
    for (std::size_t i = 0; i < plaintext.size(); ++i) plaintext[i] = static_cast<std::uint8_t>(i);
    const Secret password = PasswordFromMask();
    TMemoryStream source, container, opened;
    source.Write(plaintext.data(), plaintext.size());
    source.SetPosition(0);
    WriteContainer(source, container, password);
    const auto layout = ReadContainerLayout(container, password, TrailerRule::kRecognise);
    container.SetPosition(0);
    ReadContainer(container, *layout, opened, password);
    return layout->salt;
}

// Run on the processor's own instructions (AES-NI, VAES, SHA-NI where present) and on the
// portable code.
TEST(SecretsLeftBehindTest, NoPasswordOrKeyRemainsAfterAContainerIsMadeAndOpened) {
    if (NYX_EMULATED) GTEST_SKIP() << "under an emulator the process's memory is the emulator's";
    if (test::kUnderSanitizers) {
        GTEST_SKIP() << "AddressSanitizer keeps freed memory and stack frames aside, unwiped";
    }
    const std::vector<std::string> names = {"the key's first half", "the key's second half",
                                            "the derived key text", "the password"};
    // The search works: a copy made on purpose, in a secret of the program, is found.
    {
        const Secret planted = PasswordFromMask();
        ASSERT_EQ(Occurrences({MaskedPassword()}, {"the planted password"}).size(), 1u);
    }
    const bool hardware = cpu::HardwareAllowed();
    for (const bool allowed : {true, false}) {
        cpu::SetHardwareAllowed(allowed);
        const Bytes salt = MakeAndOpenContainer();
        std::vector<std::vector<std::uint8_t>> needles = MaskedKeys(salt);
        ASSERT_EQ(needles.size(), 3u) << "OpenSSL's reference key";
        needles.push_back(MaskedPassword());
        const std::vector<std::string> found = Occurrences(needles, names);
        EXPECT_TRUE(found.empty())
            << (allowed ? "instructions: " : "portable: ") << ::testing::PrintToString(found);
    }
    cpu::SetHardwareAllowed(hardware);
}

}  // namespace
}  // namespace nyx
