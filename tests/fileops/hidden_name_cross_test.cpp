// Hidden names as the batches write and read them, against the independent implementation: a
// container whose name the batch hid is decrypted there with its name, and one it hid is given
// its name back by the batch.
#include <gtest/gtest.h>

#include <filesystem>

#include "container/file_names.h"
#include "fileops/fileops_fixture.h"
#include "os/path_helpers.h"
#include "support/independent_container.h"

namespace nyx {
namespace {

using test::Bytes;
using test::Hex;
using test::Independent;
using test::Quoted;
namespace fs = std::filesystem;

class HiddenNameCrossTest : public test::FileOpsTest {};

TEST_F(HiddenNameCrossTest, TrailersBothWays) {
    settings.hide_names = true;
    for (const std::string name :
         {"r.gkg", "report.gkg", "a-much-longer-name-of-a-file.gkg", "Übersicht 2024.cqs"}) {
        const std::string source = FileNameWithoutExt(name) + "." +
                                   (name.find(".cqs") != std::string::npos ? "pdf" : "txt");
        const std::string container = name + ".nyx";
        const Bytes plain = Put(source, 33);
        ASSERT_EQ(Encrypt({source}).done, 1) << source;
        const std::vector<std::string> hidden = Files();
        ASSERT_EQ(hidden.size(), 1u);
        ASSERT_TRUE(IsBracedName(hidden[0])) << hidden[0];
        const std::string restored =
            Independent("decrypt " + Quoted(In(hidden[0])) + " " + Quoted(In(".out")) + " " +
                        Hex(std::string(password.view())) + " --hidden-name");
        EXPECT_EQ(restored, Hex(container));
        EXPECT_EQ(test::ReadFile(In(".out")), plain);
        fs::remove(In(hidden[0]));
        fs::remove(In(".out"));

        test::WriteFile(In(".in"), plain);
        Independent("encrypt " + Quoted(In(".in")) + " " + Quoted(In("{THEIRS}")) + " " +
                    Hex(std::string(password.view())) + " --hide-name " + Hex(container));
        fs::remove(In(".in"));
        ASSERT_EQ(Decrypt({"{THEIRS}"}).done, 1) << container;
        EXPECT_EQ(test::ReadFile(In(source)), plain) << "its name given back: " << container;
        fs::remove(In(source));
    }
}

}  // namespace
}  // namespace nyx
