// Preloaded into nyxpad-cli by a test: when the program ends (after its own static objects are
// gone), searches its writable memory (heap, stacks, anonymous and locked mappings) through
// /proc/self/mem for every 12-byte piece of the secrets it was given, and writes where any lay.
//
//   NYX_SCAN_MASKED   the secrets, each byte XORed with 0x5A, in hex, separated by ","; each
//                     "name=hex". ASCII texts are searched as UTF-8 and as UTF-16LE.
//   NYX_SCAN_REPORT   the file the findings go to: "found NAME in REGION" lines, then
//                     "scanned N bytes".
//   NYX_SCAN_PLANT    when set, a copy of the first secret is put on the heap at start: the
//                     search must find it.
//
// Only masked copies of the secrets ever lie in this code's own memory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::uint8_t kMask = 0x5A;
constexpr std::size_t kPiece = 12;

struct Secret {
    std::string name;
    std::vector<std::uint8_t> masked;
};

std::vector<Secret> MaskedSecrets() {
    std::vector<Secret> secrets;
    const char* given = std::getenv("NYX_SCAN_MASKED");
    if (given == nullptr) return secrets;
    std::stringstream all(given);
    for (std::string item; std::getline(all, item, ',');) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) continue;
        Secret s{item.substr(0, equals), {}};
        for (std::size_t i = equals + 1; i + 1 < item.size(); i += 2) {
            s.masked.push_back(
                static_cast<std::uint8_t>(std::stoi(item.substr(i, 2), nullptr, 16)));
        }
        secrets.push_back(std::move(s));
    }
    return secrets;
}

volatile char* g_planted = nullptr;

__attribute__((constructor)) void PlantCopy() {
    if (std::getenv("NYX_SCAN_PLANT") == nullptr) return;
    const std::vector<Secret> secrets = MaskedSecrets();
    if (secrets.empty()) return;
    const std::vector<std::uint8_t>& m = secrets.front().masked;
    g_planted = static_cast<char*>(std::malloc(m.size()));
    for (std::size_t i = 0; i < m.size(); ++i) g_planted[i] = static_cast<char>(m[i] ^ kMask);
}

struct Region {
    std::uintptr_t from, to;
    std::string name;
};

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

// The masked 12-byte pieces of every secret (and of its UTF-16LE form), by their first four
// masked bytes.
struct Pieces {
    std::unordered_multimap<std::uint32_t, std::pair<std::vector<std::uint8_t>, std::string>>
        by_start;
    void Add(const std::vector<std::uint8_t>& masked, const std::string& name) {
        for (std::size_t i = 0; i + kPiece <= masked.size(); ++i) {
            std::vector<std::uint8_t> piece(
                masked.begin() + static_cast<std::ptrdiff_t>(i),
                masked.begin() + static_cast<std::ptrdiff_t>(i + kPiece));
            std::uint32_t start;
            std::memcpy(&start, piece.data(), 4);
            by_start.emplace(start, std::make_pair(std::move(piece), name));
        }
    }
};

__attribute__((destructor)) void ScanAtExit() {
    const char* report_path = std::getenv("NYX_SCAN_REPORT");
    if (report_path == nullptr) return;
    Pieces pieces;
    for (const Secret& s : MaskedSecrets()) {
        pieces.Add(s.masked, s.name);
        std::vector<std::uint8_t> wide;
        for (std::uint8_t b : s.masked) {
            wide.push_back(b);
            wide.push_back(kMask);  // the zero high byte, masked
        }
        pieces.Add(wide, s.name + " (UTF-16)");
    }
    constexpr std::size_t kChunk = 1 << 20;
    auto* buffer = static_cast<std::uint8_t*>(::mmap(
        nullptr, kChunk + kPiece, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    std::set<std::string> found;
    std::uint64_t scanned = 0;
    const auto own = reinterpret_cast<std::uintptr_t>(buffer);
    if (mem >= 0 && buffer != MAP_FAILED) {
        for (const Region& region : WritableRegions()) {
            if (region.from <= own && own < region.to) continue;  // this search's own buffer
            for (std::uintptr_t at = region.from; at < region.to; at += kChunk) {
                const std::size_t want = static_cast<std::size_t>(
                    std::min<std::uintptr_t>(kChunk + kPiece - 1, region.to - at));
                const ssize_t got = ::pread(mem, buffer, want, static_cast<off_t>(at));
                if (got <= 0) continue;
                scanned += static_cast<std::uint64_t>(got);
                for (std::size_t i = 0; i + kPiece <= static_cast<std::size_t>(got); ++i) {
                    std::uint32_t start;
                    std::memcpy(&start, buffer + i, 4);
                    start ^= 0x5A5A5A5Au;
                    const auto [first, last] = pieces.by_start.equal_range(start);
                    for (auto it = first; it != last; ++it) {
                        std::size_t k = 4;
                        while (k < kPiece && (buffer[i + k] ^ kMask) == it->second.first[k]) ++k;
                        if (k == kPiece) found.insert(it->second.second + " in " + region.name);
                    }
                    start = 0;
                }
                std::memset(buffer, 0, want);
            }
        }
        ::close(mem);
    }
    std::string report;
    for (const std::string& f : found) report += "found " + f + "\n";
    report += "scanned " + std::to_string(scanned) + " bytes\n";
    const int out = ::open(report_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out >= 0) {
        (void)!::write(out, report.data(), report.size());
        ::close(out);
    }
}

}  // namespace
