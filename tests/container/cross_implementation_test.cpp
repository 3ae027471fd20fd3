// Containers written by our code are read by an independent implementation (Python's hashlib
// and the openssl command), and the other way round.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "base/file_stream.h"
#include "base/memory_stream.h"
#include "container/editor_container.h"
#include "container/file_names.h"
#include "container/key_derivation.h"
#include "hashing/converters.h"
#include "os/random_bytes.h"
#include "support/temp_dir.h"

#ifndef NYX_INDEPENDENT_CONTAINER
#error "NYX_INDEPENDENT_CONTAINER must name the independent implementation"
#endif

namespace nyx {
namespace {

using test::Bytes;

std::string Hex(const std::string& s) {
    return test::ToHex(Bytes(s.begin(), s.end()));
}

// Runs the independent implementation and returns what it printed.
std::string Independent(const std::string& args) {
    const std::string command = std::string("python3 ") + NYX_INDEPENDENT_CONTAINER + " " + args;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + command);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// A file container as batch encryption lays it out: ciphertext, then the salt.
void WriteFileContainer(const std::string& path, const Bytes& plain, const std::string& password) {
    TNX_rijndael cipher;
    TMemoryStream source;
    source.Write(plain.data(), plain.size());
    source.SetPosition(0);
    TFileStream target(path, FileMode::CreateExclusive);
    const TBytes salt = RandomBytes(kSaltSize);
    {
        ContainerKeyScope key(cipher, Secret(password), salt);
        cipher.EncryptStreamData(source, target, static_cast<std::uint32_t>(plain.size()));
    }
    target.Write(salt.data(), salt.size());
    target.Close();
}

Bytes ReadFileContainer(const std::string& path, const std::string& password,
                        std::int64_t trailer) {
    TNX_rijndael cipher;
    TFileStream source(path, FileMode::Read);
    const std::int64_t length = source.Size() - trailer - kSaltSize;
    TBytes salt(kSaltSize);
    source.SetPosition(length);
    source.ReadBuffer(salt.data(), salt.size());
    source.SetPosition(0);
    TMemoryStream plain;
    {
        ContainerKeyScope key(cipher, Secret(password), salt);
        cipher.DecryptStreamData(source, plain, static_cast<std::uint32_t>(length));
    }
    return Bytes(plain.Memory(), plain.Memory() + plain.Size());
}

const std::size_t kLengths[] = {0, 1, 15, 16, 17, 8191, 8192, 8193, 100000};
const std::string kPassword = "pässwörd with blanks ";

TEST(CrossImplementation, TheyReadOurFileContainers) {
    test::TempDir dir;
    for (std::size_t len : kLengths) {
        const Bytes plain = test::RandomTestBytes(len, static_cast<std::uint32_t>(len));
        const std::string path = dir / ("c" + std::to_string(len));
        WriteFileContainer(path, plain, kPassword);
        Independent("decrypt " + Quoted(path) + " " + Quoted(path + ".out") + " " + Hex(kPassword));
        EXPECT_EQ(test::ReadFile(path + ".out"), plain) << len;
    }
}

TEST(CrossImplementation, WeReadTheirFileContainers) {
    test::TempDir dir;
    for (std::size_t len : kLengths) {
        const Bytes plain = test::RandomTestBytes(len, static_cast<std::uint32_t>(len + 7));
        const std::string in = dir / ("p" + std::to_string(len));
        test::WriteFile(in, plain);
        Independent("encrypt " + Quoted(in) + " " + Quoted(in + ".nyx") + " " + Hex(kPassword));
        EXPECT_EQ(test::ReadFile(in + ".nyx").size(), len + 128);
        EXPECT_EQ(ReadFileContainer(in + ".nyx", kPassword, 0), plain) << len;
    }
}

TEST(CrossImplementation, EditorTextsBothWays) {
    test::TempDir dir;
    TNX_rijndael cipher;
    TMemoryStream buffer;
    EditorContainer editor(cipher, buffer);
    for (const std::string& text : {std::string("A"), std::string("Grüße, 世界! 𝄞\nzweite Zeile\n"),
                                    std::string(4100, 'x')}) {
        ASSERT_TRUE(editor.EncryptEditorText(text, Secret(kPassword)));
        const std::string path = dir / "note.nyx";
        test::WriteFile(path, Bytes(buffer.Memory(), buffer.Memory() + buffer.Size()));
        Independent("decrypt " + Quoted(path) + " " + Quoted(path + ".out") + " " + Hex(kPassword));
        const TBytes utf16 = StringToBytes(text, TEncoding::Unicode());
        EXPECT_EQ(test::ReadFile(path + ".out"), utf16);

        test::WriteFile(dir / "plain.u16", utf16);
        Independent("encrypt " + Quoted(dir / "plain.u16") + " " + Quoted(dir / "theirs.nyx") +
                    " " + Hex(kPassword));
        const Bytes theirs = test::ReadFile(dir / "theirs.nyx");
        buffer.Clear();
        buffer.Write(theirs.data(), theirs.size());
        TMemoryStream plain;
        ASSERT_TRUE(editor.DecryptEditorStream(plain, Secret(kPassword)));
        EXPECT_EQ(DecodeEditorPlaintext(plain), text);
    }
}

TEST(CrossImplementation, HiddenNameTrailersBothWays) {
    test::TempDir dir;
    for (const std::string name :
         {"r.gkg.nyx", "report.gkg.nyx", "a-much-longer-name-of-a-file.gkg.nyx",
          "Übersicht 2024.cqs.nyx"}) {
        const Bytes plain = test::RandomTestBytes(33, 1);
        WriteFileContainer(dir / name, plain, kPassword);
        const std::string hidden = EncryptFileNameOnDisk(dir / name, Secret(kPassword));
        const std::string restored =
            Independent("decrypt " + Quoted(hidden) + " " + Quoted(dir / "out") + " " +
                        Hex(kPassword) + " --hidden-name");
        EXPECT_EQ(restored, Hex(name));
        EXPECT_EQ(test::ReadFile(dir / "out"), plain);
        std::filesystem::remove(hidden);

        test::WriteFile(dir / "in", plain);
        Independent("encrypt " + Quoted(dir / "in") + " " + Quoted(dir / "{THEIRS}") + " " +
                    Hex(kPassword) + " --hide-name " + Hex(name));
        const NameRestore r = DecryptFileNameOnDisk(dir / "{THEIRS}", Secret(kPassword));
        EXPECT_EQ(r.NewPath, dir / name);
        EXPECT_EQ(ReadFileContainer(r.NewPath, kPassword, r.TrailerSize), plain);
        std::filesystem::remove(r.NewPath);
    }
}

}  // namespace
}  // namespace nyx
