// Failures and crashes while files are encrypted or decrypted: in every case one complete copy
// of the content remains.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "base/file_stream.h"
#include "container/container_codec.h"
#include "container/file_names.h"
#include "fileops/fileops_fixture.h"
#include "os/path_helpers.h"
#include "os/pending_file.h"
#include "support/openssl_reference.h"
#include "support/sanitizers.h"
#include "support/typed_content.h"
#include "support/walked_folders.h"

namespace nyx {
namespace {

using test::Bytes;
namespace fs = std::filesystem;

// Runs body in a child process with a file-size limit (a full disk for every file it writes)
// and returns the child's exit status.
template <typename Body>
int InChildWithFileLimit(rlim_t limit, Body&& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail with EFBIG
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Decrypts a plain container (no name trailer) independently, as a check of completeness.
Bytes OpenContainer(const std::string& path, const Secret& password) {
    const Bytes container = test::ReadFile(path);
    if (container.size() < 128) return {};
    return test::OsslOpenContainer(container, std::string(password.view()));
}

class FaultTest : public test::FileOpsTest {};

TEST_F(FaultTest, FullDiskWhileEncryptingKeepsTheSource) {
    const Bytes source = Put("data.bin", 500000);
    const int status = InChildWithFileLimit(100000, [&] {
        Encrypt({"data.bin"});
        const bool logged =
            reporter.log.size() == 4 &&
            reporter.log[1] == "Error: Unable to encrypt - " + In("data.bin") + " " &&
            reporter.log[2] == "Error: Stream write error" &&
            reporter.log[3] == "0 encrypted, 0 skipped, 1 failed";
        return logged ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the failure is logged with the stream's message";
    EXPECT_EQ(Files(), std::vector<std::string>{"data.bin"}) << "the partial container is removed";
    EXPECT_EQ(test::ReadFile(In("data.bin")), source);
}

TEST_F(FaultTest, FullDiskWhileDecryptingKeepsTheContainer) {
    const Bytes original = Put("data.bin", 600000);
    Encrypt({"data.bin"});
    const Bytes container = test::ReadFile(In("data.ova.nyx"));
    const int status = InChildWithFileLimit(100000, [&] {
        reporter.log.clear();
        Decrypt({"data.ova.nyx"});
        const bool logged =
            reporter.log.size() == 4 &&
            reporter.log[1] == "Error: Unable to decrypt - " + In("data.ova.nyx") + " " &&
            reporter.log[2] == "Error: Stream write error" &&
            reporter.log[3] == "0 decrypted, 0 skipped, 1 failed";
        return logged ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the failure is logged and the batch goes on";
    EXPECT_EQ(Files(), std::vector<std::string>{"data.ova.nyx"}) << "no partial decrypted file";
    EXPECT_EQ(test::ReadFile(In("data.ova.nyx")), container);
    EXPECT_TRUE(Trash().empty());
}

// Kills a child at moments spread evenly over one whole run of the work (timed first) and
// checks what is left each time. The first trial is killed at once and the last one is left to
// finish, so both ends of the work are always among the outcomes.
template <typename Prepare, typename Work, typename Check>
void KillAtManyPoints(int trials, Prepare&& prepare, Work&& work, Check&& check) {
    using Clock = std::chrono::steady_clock;
    prepare();
    const auto start = Clock::now();
    const pid_t timed = ::fork();
    if (timed == 0) {
        work();
        ::_exit(0);
    }
    ::waitpid(timed, nullptr, 0);
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    for (int trial = 0; trial < trials; ++trial) {
        prepare();
        const pid_t child = ::fork();
        if (child == 0) {
            work();
            ::_exit(0);
        }
        if (trial < trials - 1) {
            std::this_thread::sleep_for(whole * trial / (trials - 1));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        check(trial);
    }
}

// Runs work in a child and kills it the moment seen() first holds, which the parent checks
// over and over while the child runs; then check() looks at what is left. A moment that timed
// kills may miss on a slow or loaded machine is reached this way on every run. Returns whether
// the kill came before the child finished.
template <typename Prepare, typename Work, typename Seen, typename Check>
bool KillWhenSeen(Prepare&& prepare, Work&& work, Seen&& seen, Check&& check) {
    prepare();
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    bool killed = false;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (seen()) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            killed = true;
            break;
        }
    }
    check();
    return killed;
}

TEST_F(FaultTest, KilledEncryptionLeavesOneCompleteCopy) {
    Bytes original;
    int finished = 0, untouched = 0;
    KillAtManyPoints(
        40,
        [&] {
            for (const auto& n : Files()) fs::remove(In(n));
            original = Put("data.bin", 8 << 20, 3);
        },
        [&] {
            password = "correct horse";  // a child gets secrets' pages wiped
            Encrypt({"data.bin"});
        },
        [&](int trial) {
            // Under the source's name there is the untouched source or nothing: never a file
            // that is part ciphertext, part plaintext.
            if (fs::exists(In("data.bin"))) {
                EXPECT_EQ(test::ReadFile(In("data.bin")), original) << "trial " << trial;
                ++untouched;
                return;
            }
            ASSERT_TRUE(fs::exists(In("data.ova.nyx"))) << "trial " << trial;
            EXPECT_EQ(OpenContainer(In("data.ova.nyx"), password), original)
                << "trial " << trial << ": the source is gone but the container is incomplete";
            ++finished;
        });
    EXPECT_GT(untouched, 0) << "no trial stopped before the source was overwritten";
    EXPECT_GT(finished, 0) << "no trial got as far as a complete container";
    std::cout << "encryption killed: " << untouched << " times before the source changed, "
              << finished << " times with a complete container\n";
}

TEST_F(FaultTest, KilledDecryptionLeavesOneCompleteCopy) {
    Bytes original, container;
    int finished = 0, untouched = 0;
    KillAtManyPoints(
        40,
        [&] {
            for (const auto& n : Files()) fs::remove(In(n));
            fs::remove_all(dir / "data");
            original = Put("data.bin", 8 << 20, 4);
            Encrypt({"data.bin"});
            container = test::ReadFile(In("data.ova.nyx"));
        },
        [&] {
            password = "correct horse";  // a child gets secrets' pages wiped
            Decrypt({"data.ova.nyx"});
        },
        [&](int trial) {
            const std::string trashed = dir / "data/Trash/files/data.ova.nyx";
            bool container_intact = false;
            for (const std::string& where : {In("data.ova.nyx"), trashed}) {
                container_intact =
                    container_intact || (fs::exists(where) && test::ReadFile(where) == container);
            }
            const bool target_complete =
                fs::exists(In("data.bin")) && test::ReadFile(In("data.bin")) == original;
            EXPECT_TRUE(container_intact || target_complete) << "trial " << trial;
            untouched += container_intact;
            finished += target_complete;
        });
    EXPECT_GT(untouched, 0) << "no trial stopped while the container was still in place";
    EXPECT_GT(finished, 0) << "no trial got as far as a complete decrypted file";
    std::cout << "decryption killed 40 times: the container was intact (in place or in the trash) "
              << untouched << " times, the decrypted file complete " << finished << " times\n";
}

// Batches of many small files in a few folders, killed at many moments. Whatever moment the
// kill comes, every file of the batch has one complete copy on disk, and nothing else lies under
// a real name: no file part plaintext, part ciphertext, no truncated container, no stray file.

enum class BatchKind { kEncrypt, kDecrypt };

struct KilledBatchCase {
    const char* name;
    BatchKind kind;
    bool hide_names;
    bool named_partials;  // pending files take the named route, as without O_TMPFILE
};

// One file of the batch. Paths are relative to the work folder.
struct BatchFile {
    std::string source;          // "docs/old/f017.txt"
    std::string container_name;  // its container's visible name: "f017.gkg.nyx"
    Bytes content;
    std::string encrypted;  // for decryption: its container as the first encryption left it
    Bytes container;
};

// What lies in the work folder and the trash, file by file of the batch.
struct Survey {
    std::vector<bool> source;     // the source (the decrypted file) intact under its name
    std::vector<bool> container;  // a complete container of it, in the folder or the trash
    std::vector<bool> trashed;    // that container in the trash
    int containers_in_place = 0;  // complete containers in the work folder
    int hidden = 0;               // of those, under a GUID name
    int partial_files = 0;
    std::vector<std::string> faults;  // what must never be found
};

// Cases are shown by name when a test fails.
void PrintTo(const KilledBatchCase& batch, std::ostream* out) {
    *out << batch.name;
}

// Named like the suite above, so that runs which leave out the timing-bound fault tests (those
// under an emulator) leave these out too.
class BatchFaultTest : public test::FileOpsTest,
                       public testing::WithParamInterface<KilledBatchCase> {
  protected:
    static constexpr const char* kFolders[] = {"docs", "docs/old", "media"};

    // Sizes from 1 byte to 64 KiB (spread evenly over their logarithm) and two of about 1 MiB,
    // spread over the folders in turn, so that neighbours in the batch lie in different folders.
    // The batch begins with small files: a kill early in the run finds some of them done.
    void MakeFiles(std::size_t count) {
        static constexpr const char* kExtensions[] = {".txt", ".jpg", "", ".tar.gz", ".pdf", ".c"};
        std::mt19937 random(20240611);
        for (std::size_t i = 0; i < count; ++i) {
            const auto bits = random() % 17;
            std::size_t size = 1 + random() % (1u << bits);
            if (i == count / 3 || i == count * 2 / 3) size = (std::size_t{1} << 20) + 4099 * i;
            BatchFile file;
            char name[32];  // room for any size_t, which some builds' checks ask for
            std::snprintf(name, sizeof name, "f%03zu", i);
            file.source = std::string(kFolders[i % 3]) + "/" + name + kExtensions[i % 6];
            file.container_name = FileNamePart(FileOperations::EncryptedTargetName(file.source));
            file.content = test::WithTypeSignature(
                file.source, test::RandomTestBytes(size, static_cast<std::uint32_t>(1000 + i)));
            by_source_[file.source] = i;
            by_container_[std::string(kFolders[i % 3]) + "/" + file.container_name] = i;
            by_trash_name_[file.container_name] = i;
            files_.push_back(std::move(file));
        }
    }

    // Empties the work folder and the trash, and puts the sources (or their containers) back.
    void Lay(bool containers) {
        for (const auto& name : Files()) fs::remove_all(In(name));
        fs::remove_all(dir / "data");
        for (const char* folder : kFolders) fs::create_directories(In(folder));
        for (const BatchFile& file : files_) {
            if (containers) {
                test::WriteFile(In(file.encrypted), file.container);
            } else {
                test::WriteFile(In(file.source), file.content);
            }
        }
    }

    // Encrypts the sources once, with the batch's settings, and keeps the containers.
    void EncryptOnce() {
        Lay(false);
        const BatchResult first = ops.EncryptFiles(SourcePaths(), password, settings);
        ASSERT_EQ(first.done, static_cast<int>(files_.size()));
        for (const auto& entry : fs::recursive_directory_iterator(work)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = fs::relative(entry.path(), work).string();
            std::string visible = relative;
            if (settings.hide_names) {
                const std::optional<StoredName> stored = NameInTrailer(entry.path());
                ASSERT_TRUE(IsBracedName(relative) && stored) << relative;
                visible = DirectoryPart(relative) + stored->name;
            }
            const auto it = by_container_.find(visible);
            ASSERT_NE(it, by_container_.end()) << relative;
            files_[it->second].encrypted = relative;
            files_[it->second].container = test::ReadFile(entry.path());
            by_encrypted_[relative] = it->second;
            by_trash_name_[entry.path().filename().string()] = it->second;
        }
        for (const BatchFile& file : files_) ASSERT_FALSE(file.container.empty()) << file.source;
    }

    std::vector<std::string> SourcePaths() const {
        std::vector<std::string> paths;
        for (const BatchFile& file : files_) paths.push_back(In(file.source));
        return paths;
    }
    std::vector<std::string> ContainerPaths() const {
        std::vector<std::string> paths;
        for (const BatchFile& file : files_) paths.push_back(In(file.encrypted));
        return paths;
    }
    // Every file under the work folder, as one would select them all, partial files included.
    std::vector<std::string> EverythingInWork() const {
        std::vector<std::string> paths;
        for (const auto& entry : fs::recursive_directory_iterator(work)) {
            if (entry.is_regular_file()) paths.push_back(entry.path().string());
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    bool PartialFileInWork() const {
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(work, error);
             !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
            if (IsPartialFileName(entry->path().string())) return true;
        }
        return false;
    }

    // Whether this file system gives the program unnamed files (then no partial file may ever
    // be seen).
    bool UnnamedFilesHere() const {
        PendingFile probe(work);
        return probe.PartialName().empty();
    }

    std::optional<StoredName> NameInTrailer(const std::string& path) const {
        try {
            TFileStream file(path, FileMode::Read, {.follow_symlinks = false});
            return ReadNameTrailer(file, password);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    enum class Trailer { kNone, kAllowed, kRequired };
    // True when the file at path is a complete container of file's content, read by the
    // independent reader. The program's own reader is used only to find a name trailer's size,
    // and the name in it must be the container's visible name.
    bool OpensTo(const std::string& path, const BatchFile& file, Trailer rule) const {
        const Bytes bytes = test::ReadFile(path);
        const std::size_t plain = file.content.size() + static_cast<std::size_t>(kSaltSize);
        std::size_t trailer = 0;
        if (rule == Trailer::kRequired || (rule == Trailer::kAllowed && bytes.size() != plain)) {
            const std::optional<StoredName> stored = NameInTrailer(path);
            if (!stored || stored->name != file.container_name) return false;
            trailer = static_cast<std::size_t>(stored->trailer);
        }
        if (bytes.size() != plain + trailer) return false;
        try {
            return test::OsslOpenContainer(bytes, std::string(password.view()), trailer) ==
                   file.content;
        } catch (const std::exception&) {
            return false;
        }
    }

    Survey Look() const {
        const bool encrypting = GetParam().kind == BatchKind::kEncrypt;
        Survey found;
        found.source.assign(files_.size(), false);
        found.container.assign(files_.size(), false);
        found.trashed.assign(files_.size(), false);
        const auto complete_container = [&](std::size_t i, const std::string& path, Trailer rule) {
            return encrypting ? OpensTo(path, files_[i], rule)
                              : test::ReadFile(path) == files_[i].container;
        };
        for (const auto& entry : fs::recursive_directory_iterator(work)) {
            const std::string path = entry.path().string();
            const std::string relative = fs::relative(entry.path(), work).string();
            const fs::file_status status = entry.symlink_status();
            if (fs::is_directory(status)) continue;
            if (!fs::is_regular_file(status)) {
                found.faults.push_back(relative + " is not a regular file");
                continue;
            }
            if (IsPartialFileName(path)) {
                ++found.partial_files;
                continue;
            }
            if (const auto it = by_source_.find(relative); it != by_source_.end()) {
                if (test::ReadFile(path) == files_[it->second].content) {
                    found.source[it->second] = true;
                } else {
                    found.faults.push_back(relative + " lies under the file's name but is not " +
                                           (encrypting ? "the source" : "its decrypted content"));
                }
                continue;
            }
            std::optional<std::size_t> of;
            Trailer rule = settings.hide_names ? Trailer::kAllowed : Trailer::kNone;
            if (const auto it = by_container_.find(relative); it != by_container_.end()) {
                of = it->second;
            } else if (const auto at = by_encrypted_.find(relative); at != by_encrypted_.end()) {
                of = at->second;
            } else if (encrypting && settings.hide_names && IsBracedName(relative)) {
                // The name in its trailer says whose container it is; what it holds is then
                // read independently.
                const std::optional<StoredName> stored = NameInTrailer(path);
                const auto named = stored
                                       ? by_container_.find(DirectoryPart(relative) + stored->name)
                                       : by_container_.end();
                if (named != by_container_.end()) of = named->second;
                rule = Trailer::kRequired;
            }
            if (!of) {
                found.faults.push_back(relative + " is a stray file");
                continue;
            }
            if (!complete_container(*of, path, rule)) {
                found.faults.push_back(relative + " is an incomplete container of " +
                                       files_[*of].source);
                continue;
            }
            found.container[*of] = true;
            ++found.containers_in_place;
            found.hidden += IsBracedName(relative);
        }
        for (const std::string& name : Trash()) {
            const auto it = by_trash_name_.find(name);
            if (encrypting || it == by_trash_name_.end()) {
                found.faults.push_back("the trash holds " + name);
            } else if (!complete_container(it->second, dir / ("data/Trash/files/" + name),
                                           Trailer::kNone)) {
                found.faults.push_back("the trash holds an incomplete container " + name);
            } else {
                found.container[it->second] = true;
                found.trashed[it->second] = true;
            }
        }
        return found;
    }

    static std::string Describe(const std::vector<std::string>& faults) {
        std::string text;
        for (std::size_t i = 0; i < faults.size() && i < 10; ++i) text += "\n  " + faults[i];
        if (faults.size() > 10) text += "\n  ... " + std::to_string(faults.size() - 10) + " more";
        return text;
    }

    // Runs the encryption again, to completion, over everything in the work folder, and checks
    // that it finishes what the killed run left: every file is then encrypted and no partial
    // file is left. A source stays only beside a container of it that the killed run completed
    // without removing the source: that container is never replaced, and the source is kept.
    void ResumeEncryption(const Survey& killed, int trial) {
        const std::vector<std::string> files = EverythingInWork();
        ops.UseFolders(test::AsFoundInWalk(files));
        ops.EncryptFiles(files, password, settings);
        ops.UseFolders(nullptr);
        const Survey after = Look();
        EXPECT_TRUE(after.faults.empty())
            << "trial " << trial << ", encrypted again:" << Describe(after.faults);
        EXPECT_EQ(after.partial_files, 0) << "trial " << trial << ": partial files were left";
        std::vector<std::string> unfinished;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            const bool kept_beside_container =
                after.source[i] && killed.source[i] && killed.container[i];
            if (!after.container[i] || (after.source[i] && !kept_beside_container)) {
                unfinished.push_back(files_[i].source);
            }
        }
        EXPECT_TRUE(unfinished.empty())
            << "trial " << trial << ", encrypted again, not finished:" << Describe(unfinished);
    }

    std::vector<BatchFile> files_;
    std::map<std::string, std::size_t> by_source_;     // "docs/f003.jpg"
    std::map<std::string, std::size_t> by_container_;  // "docs/f003.wct.nyx"
    std::map<std::string, std::size_t> by_encrypted_;  // the containers laid for decryption
    // In the trash: "f003.wct.nyx", or the GUID name it was decrypted from.
    std::map<std::string, std::size_t> by_trash_name_;
};

TEST_P(BatchFaultTest, EveryFileKeepsOneCompleteCopy) {
    const KilledBatchCase& batch = GetParam();
    const bool encrypting = batch.kind == BatchKind::kEncrypt;
    settings.hide_names = batch.hide_names;
    // The sanitizers slow the program down about five times. With named partial files the point
    // is what a kill leaves behind and how a later run clears it away, which fewer kills show.
    const std::size_t count = test::kUnderSanitizers ? 80 : 200;
    const int trials = test::kUnderSanitizers ? 10 : batch.named_partials ? 15 : 25;
    MakeFiles(count);
    if (!encrypting) {
        EncryptOnce();
        if (HasFatalFailure()) return;
    }
    const bool partials_possible = batch.named_partials || !UnnamedFilesHere();

    int midway = 0, with_partial_files = 0, both_copies = 0;
    const auto lay = [&] { Lay(!encrypting); };
    const auto run_batch = [&] {
        password = "correct horse";  // a child gets secrets' pages wiped
        // Few descriptors to spare make groups of (168 - 128) / 2 = 20 files, so that the
        // kills land in every step of many groups.
        rlimit descriptors{168, 168};
        ::setrlimit(RLIMIT_NOFILE, &descriptors);
        if (batch.named_partials) PendingFile::UseNamedFilesOnly(true);
        if (encrypting) {
            ops.EncryptFiles(SourcePaths(), password, settings);
        } else {
            ops.DecryptFiles(ContainerPaths(), password, settings);
        }
    };
    const auto survey = [&](int trial) {
        const Survey found = Look();
        std::vector<std::string> faults = found.faults;
        if (found.partial_files > 0 && !partials_possible) {
            faults.push_back(std::to_string(found.partial_files) +
                             " partial files, though this file system has unnamed files");
        }
        std::size_t finished = 0;
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (!found.source[i] && !found.container[i]) {
                faults.push_back(files_[i].source + " is lost: neither " +
                                 (encrypting ? "the source nor a complete container"
                                             : "the decrypted file nor its container") +
                                 " is left");
            }
            finished += encrypting ? found.container[i] && !found.source[i] : found.source[i];
            both_copies += found.source[i] && found.container[i] && !found.trashed[i];
        }
        EXPECT_TRUE(faults.empty()) << "trial " << trial << ":" << Describe(faults);
        midway += finished > 0 && finished < files_.size();
        with_partial_files += found.partial_files > 0;
        if (trial == trials - 1) {
            // Not killed: the batch ran to its end.
            EXPECT_EQ(finished, files_.size());
            EXPECT_EQ(found.containers_in_place, encrypting ? static_cast<int>(count) : 0);
            if (encrypting && batch.hide_names) {
                EXPECT_EQ(found.hidden, static_cast<int>(count));
            }
            EXPECT_EQ(found.partial_files, 0);
            if (!encrypting) {
                EXPECT_EQ(Trash().size(), count) << "every container went to the trash";
            }
        }
        if (encrypting) ResumeEncryption(found, trial);
    };
    KillAtManyPoints(trials, lay, run_batch, survey);
    // How many kills land mid-batch depends on the machine's load; one shows the check ran.
    EXPECT_GE(midway, 1) << "no kill came in the middle of the batch";
    if (batch.named_partials) {
        // Timed kills find partial files only when one lands while a group is being written,
        // which on a slow machine may not happen; this kill comes while some are there.
        const int timed_with_partial_files = with_partial_files;
        const bool killed = KillWhenSeen(
            lay, run_batch, [&] { return PartialFileInWork(); }, [&] { survey(trials); });
        EXPECT_TRUE(killed) << "the batch ended before a partial file was seen";
        EXPECT_GT(with_partial_files, timed_with_partial_files)
            << "killed while partial files were there, yet none was left to clear away";
    }
    std::cout << batch.name << ": " << trials << " runs, " << midway
              << " killed in the middle of the batch, " << with_partial_files
              << " leaving partial files; " << both_copies
              << " times a file was found done with its original still in place\n";
}

INSTANTIATE_TEST_SUITE_P(
    ManySmallFiles, BatchFaultTest,
    testing::Values(KilledBatchCase{"Encrypt", BatchKind::kEncrypt, false, false},
                    KilledBatchCase{"EncryptHidingNames", BatchKind::kEncrypt, true, false},
                    KilledBatchCase{"Decrypt", BatchKind::kDecrypt, false, false},
                    KilledBatchCase{"DecryptHiddenNames", BatchKind::kDecrypt, true, false},
                    KilledBatchCase{"EncryptToNamedPartialFiles", BatchKind::kEncrypt, false,
                                    true}),
    [](const testing::TestParamInfo<KilledBatchCase>& param) { return param.param.name; });

}  // namespace
}  // namespace nyx
