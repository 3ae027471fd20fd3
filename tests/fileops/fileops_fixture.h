/*
 * Gives each batch test a work folder, a trash and a temporary folder inside one TempDir, by
 * pointing environment variables there before the test and putting the old values back after it.
 * Tests name files relative to the work folder: Put creates them, the batch wrappers run the
 * operations on them, and Files, Trash and the reporter's log show the outcome. A subclass with
 * its own TearDown has to call this one, or the changed environment reaches later tests.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "fileops/file_operations.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"
#include "support/typed_content.h"

namespace nyx::test {

// A folder of files to work on, a private trash (XDG_DATA_HOME) and the operations wired to a
// recording reporter.
class FileOpsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Saved before the first setenv, and as copies, since setenv may invalidate what getenv
        // returned. An unset variable is kept as nullopt, so TearDown can tell it from one set to
        // an empty value.
        for (const char* name : {"TMPDIR", "TEMP", "TMP", "XDG_DATA_HOME"}) {
            const char* value = std::getenv(name);
            saved_env_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        work = dir / "work";
        std::filesystem::create_directory(work);
        ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        ::unsetenv("TEMP");
        ::unsetenv("TMP");
        std::filesystem::create_directory(dir / "tmp");
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_env_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

    std::string In(const std::string& name) const { return work + "/" + name; }
    std::vector<std::string> Paths(const std::vector<std::string>& names) const {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(In(n));
        return paths;
    }
    std::vector<std::string> Files() const { return Listing(work); }
    std::vector<std::string> Trash() const {
        const std::string files = dir / "data/Trash/files";
        return std::filesystem::exists(files) ? Listing(files) : std::vector<std::string>{};
    }
    // Compare results with the returned bytes: they are what was written, after WithTypeSignature
    // has worked on the random content for this name.
    Bytes Put(const std::string& name, std::size_t size, std::uint32_t seed = 1) {
        Bytes content = WithTypeSignature(name, RandomTestBytes(size, seed));
        WriteFile(In(name), content);
        return content;
    }
    BatchResult Encrypt(const std::vector<std::string>& names) {
        return ops.EncryptFiles(Paths(names), password, settings);
    }
    BatchResult Decrypt(const std::vector<std::string>& names) {
        return ops.DecryptFiles(Paths(names), password, settings);
    }
    BatchResult Shred(const std::vector<std::string>& names) {
        return ops.SecureDeleteFiles(Paths(names));
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
    TempDir dir;
    std::string work;
    Secret password = "correct horse";
    BatchSettings settings;
    RecordingReporter reporter;
    // Declared after reporter, which it is constructed with; both exist before SetUp changes the
    // environment.
    FileOperations ops{reporter};
};

}  // namespace nyx::test
