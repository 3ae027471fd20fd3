#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/memory_stream.h"
#include "cipher/nx_rijndael.h"
#include "fileops/file_operations.h"
#include "support/fake_services.h"
#include "support/scripted_chooser.h"
#include "support/temp_dir.h"

namespace nyx::test {

// A folder of files to work on, a private trash (XDG_DATA_HOME) and the operations wired to
// recording services and a scripted chooser.
class FileOpsTest : public testing::Test {
  protected:
    void SetUp() override {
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
    std::vector<std::string> Files() const { return Listing(work); }
    std::vector<std::string> Trash() const {
        const std::string files = dir / "data/Trash/files";
        return std::filesystem::exists(files) ? Listing(files) : std::vector<std::string>{};
    }
    Bytes Put(const std::string& name, std::size_t size, std::uint32_t seed = 1) {
        Bytes content = RandomTestBytes(size, seed);
        WriteFile(In(name), content);
        return content;
    }
    void Encrypt(const std::vector<std::string>& names) {
        Run(names, &FileOperations::EncryptBatch);
    }
    void Decrypt(const std::vector<std::string>& names) {
        Run(names, &FileOperations::DecryptBatch);
    }
    BatchResult Run(const std::vector<std::string>& names, BatchResult (FileOperations::*batch)()) {
        chooser.next_files.clear();
        for (const auto& n : names) chooser.next_files.push_back(In(n));
        return (ops.*batch)();
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_env_;
    TempDir dir;
    std::string work;
    FakeServices services;
    ScriptedChooser chooser;
    TNX_rijndael cipher;
    FileOperations ops{services, chooser, cipher};
};

}  // namespace nyx::test
