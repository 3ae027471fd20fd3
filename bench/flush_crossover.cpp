// Where a group's own flushes (fdatasync of each file, fsync of its folder, side by side) cost
// less than one syncfs of the file system, with and without another program's unwritten data
// there. Prints one line per case: files in the group, the other program's dirty MiB, and the
// seconds of each way. FlushGroup::OwnFilesCheaper is set from these figures.
//
// Usage: flush_crossover FOLDER [FILES,...] [STRANGER_MIB,...]
//   (default 16,64,256,2000 files of 4 KiB and 0,64,512,2048 MiB of the other program's data)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "os/flush_group.h"

namespace {

std::vector<long> Numbers(const char* text, std::vector<long> otherwise) {
    if (text == nullptr) return otherwise;
    std::vector<long> numbers;
    std::stringstream in(text);
    for (std::string word; std::getline(in, word, ',');) numbers.push_back(std::stol(word));
    return numbers;
}

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put <= 0) {
            std::perror("write");
            std::exit(1);
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

// Another program's data: written, never flushed here.
void Stranger(const std::string& path, long mib) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char> block(1 << 20, 'x');
    for (long i = 0; i < mib; ++i) WriteAll(fd, block.data(), block.size());
    ::close(fd);
}

double Trial(const std::string& folder, long files, long stranger_mib, nyx::FlushGroup::Way way) {
    const std::string group = folder + "/group";
    const std::string other = folder + "/stranger";
    ::mkdir(group.c_str(), 0700);
    ::sync();
    if (stranger_mib > 0) Stranger(other, stranger_mib);
    std::vector<int> fds;
    std::vector<std::string> names;
    const std::string content(4096, 'c');
    nyx::FlushGroup flushes;
    for (long i = 0; i < files; ++i) {
        names.push_back(group + "/f" + std::to_string(i));
        const int fd = ::open(names.back().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        WriteAll(fd, content.data(), content.size());
        fds.push_back(fd);
        flushes.AddFile(fd);
    }
    flushes.AddFolder(group);
    nyx::FlushGroup::UseWay(way);
    const auto start = std::chrono::steady_clock::now();
    flushes.Flush();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (std::size_t i = 0; i < fds.size(); ++i) {
        ::close(fds[i]);
        ::unlink(names[i].c_str());
    }
    ::unlink(other.c_str());
    ::rmdir(group.c_str());
    ::sync();
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: flush_crossover FOLDER [FILES,...] [STRANGER_MIB,...]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto counts = Numbers(argc > 2 ? argv[2] : nullptr, {16, 64, 256, 2000});
    const auto strangers = Numbers(argc > 3 ? argv[3] : nullptr, {0, 64, 512, 2048});
    std::printf("%8s %14s %10s %10s %8s\n", "files", "other MiB", "syncfs s", "own s", "own/sfs");
    for (const long files : counts) {
        for (const long mib : strangers) {
            const double whole = Trial(folder, files, mib, nyx::FlushGroup::Way::WholeSystem);
            const double own = Trial(folder, files, mib, nyx::FlushGroup::Way::OwnFiles);
            std::printf("%8ld %14ld %10.3f %10.3f %7.2fx\n", files, mib, whole, own, own / whole);
            std::fflush(stdout);
        }
    }
    return 0;
}
