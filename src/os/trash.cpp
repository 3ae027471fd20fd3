#include "os/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/file_stream.h"
#include "os/path_helpers.h"
#include "os/random_bytes.h"
#include "os/safe_rename.h"

namespace nyx {
namespace {

std::string PercentEncode(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool MakeDirs(const std::string& dir, mode_t mode) {
    // A batch trashes many files into the same folders: they are made (and checked) once.
    static std::mutex made_mutex;
    static std::set<std::string> made;
    std::lock_guard lock(made_mutex);
    if (made.count(dir) != 0 && DirectoryExists(dir)) return true;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    ::chmod(dir.c_str(), mode);
    if (!DirectoryExists(dir)) return false;
    made.insert(dir);
    return true;
}

dev_t DeviceOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_dev : 0;
}

// The mount point holding path: the highest ancestor on the same device.
std::string TopDirectory(const std::string& path) {
    std::filesystem::path p = std::filesystem::absolute(path).parent_path();
    const dev_t dev = DeviceOf(p.string());
    while (p.has_parent_path() && p != p.root_path() && DeviceOf(p.parent_path().string()) == dev) {
        p = p.parent_path();
    }
    return p.string();
}

// The user's home folder: HOME, or the password database's entry when HOME is not set.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

std::string HomeTrash() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') {
        return std::string(data) + "/Trash";
    }
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    return home + "/.local/share/Trash";
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

// How a file gets into the trash: moved, or (when the original stays) linked or copied.
enum class Placing { kMove, kLink, kCopy };

// The file to trash: name in the folder open at folder (AT_FDCWD: a path), and the absolute
// path its record names.
struct TrashSource {
    int folder = AT_FDCWD;
    std::string name;
    std::string absolute;
};

// Puts a copy of the file from at to (which must not exist): false when to exists.
bool CopyNoReplace(const TrashSource& from, const std::string& to) {
    try {
        TFileStream source(from.folder, from.name, from.absolute, FileMode::Read,
                           {.follow_symlinks = false, .regular_only = true});
        TFileStream copy(to, FileMode::CreateExclusive,
                         {.follow_symlinks = false, .create_permissions = 0600});
        try {
            std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
            for (std::size_t n; (n = source.Read(buffer.data(), buffer.size())) > 0;) {
                copy.Write(buffer.data(), n);
            }
            copy.Sync();
            copy.Close();
        } catch (...) {
            ::unlink(to.c_str());
            throw;
        }
        return true;
    } catch (const EInOutError& e) {
        if (e.ErrorCode() == EEXIST) return false;
        throw;
    }
}

bool Place(Placing how, const TrashSource& from, const std::string& to) {
    switch (how) {
        case Placing::kMove:
            return RenameNoReplaceAt(from.folder, from.name, AT_FDCWD, to);
        case Placing::kLink:
            if (::linkat(from.folder, from.name.c_str(), AT_FDCWD, to.c_str(), 0) == 0) return true;
            if (const int error = errno; error != EEXIST) {
                throw EInOutError(Phrase("Cannot link \"%1\"", from.absolute), error);
            }
            return false;
        case Placing::kCopy:
            return CopyNoReplace(from, to);
    }
    return false;
}

// The first number worth trying for a name in a trash, remembered for the rest of the run: a
// batch that trashes thousands of files of one name (every package's "copyright") then finds a
// free name at once, instead of trying every name it took before again, file after file.
class TakenNumbers {
  public:
    int FirstFree(const std::string& record_stem) {
        std::lock_guard lock(mutex_);
        const auto found = first_free_.find(record_stem);
        return found == first_free_.end() ? 0 : found->second;
    }
    void Took(const std::string& record_stem, int attempt) {
        std::lock_guard lock(mutex_);
        if (first_free_.size() >= kMostNames) first_free_.clear();
        int& first = first_free_[record_stem];
        if (attempt >= first) first = attempt + 1;
    }

  private:
    static constexpr std::size_t kMostNames = 100000;
    std::mutex mutex_;
    std::unordered_map<std::string, int> first_free_;
};

TakenNumbers& Taken() {
    static TakenNumbers taken;
    return taken;
}

// The longest name in the trash's files folder that leaves room for a numbered or random
// suffix and ".trashinfo" within a file name's 255 bytes; a longer name is shortened there (at
// a character's boundary, with a random tail), and its record keeps the whole path.
constexpr std::size_t kLongestTrashName = 255 - 17 - 10;

std::string TrashName(const std::string& name) {
    if (name.size() <= kLongestTrashName) return name;
    std::size_t cut = 200;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "-" + RandomHex(4);
}

// A record whose file never arrived (the program was killed between the two) holds the name
// back for ever; one older than a minute is no trash move under way and is removed.
bool RemovedStaleRecord(const std::string& record, const std::string& file) {
    struct stat info {};
    if (EntryExists(file) || ::fstatat(AT_FDCWD, record.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode) || info.st_mtime > ::time(nullptr) - 60) {
        return false;
    }
    return ::unlink(record.c_str()) == 0;
}

bool TrashInto(const std::string& trash, const TrashSource& path, const std::string& absolute,
               Placing how = Placing::kMove) {
    const std::string files = trash + "/files", info = trash + "/info";
    if (!MakeDirs(files, 0700) || !MakeDirs(info, 0700)) return false;
    std::string name = TrashName(FileNamePart(absolute));
    const std::string record_stem = info + "/" + name;
    // Reserve the name with its .trashinfo record, created exclusively, then move the file.
    // After the numbered names a random suffix is tried, so a crowded trash still takes it.
    const int first = Taken().FirstFree(record_stem);
    for (int attempt = first; attempt < first + 2000; ++attempt) {
        const std::string candidate = attempt == 0     ? name
                                      : attempt < 1000 ? name + "." + std::to_string(attempt)
                                                       : name + "." + RandomHex(8);
        const std::string record = info + "/" + candidate + ".trashinfo";
        try {
            TFileStream out(record, FileMode::CreateExclusive,
                            {.follow_symlinks = false, .create_permissions = 0600});
            const std::string text = "[Trash Info]\nPath=" + PercentEncode(absolute) +
                                     "\nDeletionDate=" + DeletionDate() + "\n";
            // Not flushed on its own: the file moved into the trash is what matters, and its
            // record only helps to put it back.
            out.Write(text.data(), text.size());
            out.Close();
        } catch (const EInOutError& e) {
            if (e.ErrorCode() != EEXIST) return false;
            if (RemovedStaleRecord(record, files + "/" + candidate)) --attempt;  // the name again
            continue;
        } catch (const EStreamError&) {
            ::unlink(record.c_str());
            return false;
        }
        try {
            if (Place(how, path, files + "/" + candidate)) {
                if (how != Placing::kMove) SyncDirectory(files);
                Taken().Took(record_stem, attempt);
                return true;
            }
        } catch (const EStreamError&) {
        }
        ::unlink(record.c_str());
        if (EntryExists(files + "/" + candidate)) continue;
        return false;
    }
    return false;
}

// A volume's .Trash-UID is used only as freedesktop.org's trash rules have it: a real folder (not a
// symbolic link) that this user owns, closed to everyone else (mode 0700); made so when missing.
// Another user's (a link to a folder they read, or a folder of theirs) would receive the user's
// files, where that user could copy them or delete them.
bool UsableVolumeTrash(const std::string& trash) {
    if (::mkdir(trash.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    return ::fstatat(AT_FDCWD, trash.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 07777) == 0700;
}

// A folder at the top of its file system: "/" or a folder whose parent lies on another device.
bool IsMountTop(const std::string& folder) {
    struct stat here {};
    struct stat parent {};
    if (::stat(folder.c_str(), &here) != 0) return false;
    if (::stat((folder + "/..").c_str(), &parent) != 0) return false;
    return here.st_dev != parent.st_dev || here.st_ino == parent.st_ino;
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat x {};
    struct stat y {};
    return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && SameFile(x, y);
}

}  // namespace

bool IsTrashFolder(const std::string& path) {
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string home_trash = HomeTrash();
    if (!home_trash.empty() && SameFolder(folder, home_trash)) return true;
    const std::string name = FileNamePart(folder);
    const std::string uid = std::to_string(::getuid());
    const std::string parent = DirectoryPart(folder).empty() ? "." : DirectoryPart(folder);
    if (name == ".Trash-" + uid) return IsMountTop(parent);
    if (name == uid && FileNamePart(parent.substr(0, parent.size() - 1)) == ".Trash") {
        const std::string above = DirectoryPart(parent.substr(0, parent.size() - 1));
        return IsMountTop(above.empty() ? "." : above);
    }
    return false;
}

namespace {

// The trash for a file, as file managers choose it: the home trash when the file is on its file
// system, else the volume's $topdir/.Trash-UID. A volume trash is never made up for want of a
// home: a file on the home's file system (or with no home at all) goes to the home trash or
// nowhere.
bool PutInTrash(const TrashSource& source, Placing how, const std::string& recorded_name = {}) {
    struct stat entry {};
    if (::fstatat(source.folder, source.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        return false;
    }
    const std::string& absolute = source.absolute;
    // The name the trash shows and records: the file's own, or another of its folder.
    const std::string recorded =
        recorded_name.empty() ? absolute : DirectoryPart(absolute) + recorded_name;
    const std::string home_trash = HomeTrash();
    const dev_t dev = entry.st_dev;
    if (home_trash.empty()) return false;
    MakeDirs(home_trash, 0700);
    const dev_t home_dev = DeviceOf(home_trash);
    if (home_dev == dev) return TrashInto(home_trash, source, recorded, how);
    const std::string top = TopDirectory(absolute);
    const std::string volume_trash = top + "/.Trash-" + std::to_string(::getuid());
    if (DeviceOf(top) == dev && UsableVolumeTrash(volume_trash) &&
        TrashInto(volume_trash, source, recorded, how)) {
        return true;
    }
    // A copy may cross file systems: the home trash takes it when the volume cannot.
    return how == Placing::kCopy && home_dev != 0 && TrashInto(home_trash, source, recorded, how);
}

std::optional<TrashSource> SourceAt(const std::string& path) {
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) return std::nullopt;
    return TrashSource{AT_FDCWD, absolute, absolute};
}

std::optional<TrashSource> SourceAt(const HeldFolder& folder, const std::string& name) {
    std::optional<TrashSource> source = SourceAt(folder.Shown() + name);
    if (source) {
        source->folder = folder.Descriptor();
        source->name = name;
    }
    return source;
}

}  // namespace

bool MoveToTrash(const std::string& path) {
    const std::optional<TrashSource> source = SourceAt(path);
    return source && PutInTrash(*source, Placing::kMove);
}

bool MoveToTrashAs(const std::string& path, const std::string& recorded_name) {
    const std::optional<TrashSource> source = SourceAt(path);
    return source && PutInTrash(*source, Placing::kMove, recorded_name);
}

bool MoveToTrashAt(const HeldFolder& folder, const std::string& name,
                   const std::string& recorded_name) {
    const std::optional<TrashSource> source = SourceAt(folder, name);
    return source && PutInTrash(*source, Placing::kMove, recorded_name);
}

bool KeepCopyInTrash(const std::string& path) {
    const std::optional<TrashSource> source = SourceAt(path);
    return source && (PutInTrash(*source, Placing::kLink) || PutInTrash(*source, Placing::kCopy));
}

}  // namespace nyx
