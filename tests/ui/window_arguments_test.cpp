#include "ui/window_arguments.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>

#include "fileops/note_file.h"
#include "ui/main_form_fixture.h"
#include "ui/password_edit.h"

namespace nyx {
namespace {

TEST(WindowArguments, FilesOptionsAndQtsOwn) {
    struct Case {
        std::vector<const char*> argv;
        bool help, version;
        std::vector<std::string> files;
        std::string error;
    };
    const Case cases[] = {
        {{"nyxpad"}, false, false, {}, ""},
        {{"nyxpad", "a.nyx", "b.pdf"}, false, false, {"a.nyx", "b.pdf"}, ""},
        {{"nyxpad", "--help"}, true, false, {}, ""},
        {{"nyxpad", "-V"}, false, true, {}, ""},
        {{"nyxpad", "--", "--help", "-x"}, false, false, {"--help", "-x"}, ""},
        // Qt's options are not the window's: Qt is given no word of the command line.
        {{"nyxpad", "-style", "fusion", "n.nyx"}, false, false, {"fusion", "n.nyx"}, "-style"},
        {{"nyxpad", "-platformpluginpath", "p"}, false, false, {"p"}, "-platformpluginpath"},
        {{"nyxpad", "--", "-platformpluginpath", "p"},
         false,
         false,
         {"-platformpluginpath", "p"},
         ""},
        {{"nyxpad", "--frob", "n.nyx"}, false, false, {"n.nyx"}, "--frob"},
    };
    for (const Case& c : cases) {
        const WindowArguments parsed =
            ParseWindowArguments(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(parsed.help, c.help);
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.files, c.files);
        EXPECT_EQ(parsed.error, c.error);
    }
    for (const char* line = WindowHelpText(); *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        EXPECT_LT(end - line, 80) << "--help fits 80 columns";
        line = end + 1;
    }
}

// Containers given on the command line (nyxpad a.gkg.nyx b.cqs.nyx) are what Decrypt Files
// works on, as Encrypt Files takes the files given to it.
TEST_F(MainFormTest, DecryptFilesTakesTheGivenContainers) {
    test::WriteFile(dir / "a.txt", "a");
    test::WriteFile(dir / "b.pdf", "b");
    form.TakeFiles({dir / "a.txt", dir / "b.pdf"});
    TypePassword("crane-amused-hazard-monsoon-thrift");
    Click("btnEncrypt");
    ASSERT_TRUE(std::filesystem::exists(dir / "a.gkg.nyx"));
    ASSERT_TRUE(std::filesystem::exists(dir / "b.cqs.nyx"));
    form.TakeFiles({dir / "a.gkg.nyx", dir / "b.cqs.nyx"});
    Click("btnDecryptFiles");
    EXPECT_TRUE(dialogs.opened_with.isEmpty()) << "no dialog: the given files were taken";
    EXPECT_EQ(test::ReadFile(dir / "a.txt"), test::Bytes{'a'});
    EXPECT_EQ(test::ReadFile(dir / "b.pdf"), test::Bytes{'b'});
    EXPECT_FALSE(std::filesystem::exists(dir / "a.gkg.nyx"));
    EXPECT_EQ(Find<QListWidget>("GivenFiles")->count(), 0);
}

// A note given on the command line waits for its password; other files wait in a list for a
// button. Nothing is done to any of them until the user acts.
TEST_F(MainFormTest, GivenFilesWaitForTheUser) {
    const std::string note = dir / "n.nyx";
    ASSERT_TRUE(SaveNote(note, u"the note's text", Secret("crane-amused-hazard-monsoon-thrift")));
    test::WriteFile(dir / "a.txt", "a");
    test::WriteFile(dir / "b.pdf", "b");
    form.TakeFiles({note, dir / "a.txt", dir / "b.pdf"});
    EXPECT_TRUE(LogLines().last().startsWith("Note: [n.nyx] waits for its password"));
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 0);
    auto* list = Find<QListWidget>("GivenFiles");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(test::ReadFile(dir / "a.txt"), test::Bytes{'a'}) << "nothing done yet";

    TypePassword("crane-amused-hazard-monsoon-thrift");
    QTest::keyClick(Find<TPasswordEdit>("pwEdit"), Qt::Key_Return);
    EXPECT_EQ(Editor()->toPlainText(), "the note's text");
    EXPECT_TRUE(form.windowTitle().contains("n.nyx"));

    Click("btnEncrypt");  // the listed files, without a dialog
    EXPECT_TRUE(dialogs.opened_with.isEmpty());
    EXPECT_TRUE(std::filesystem::exists(dir / "a.gkg.nyx"));
    EXPECT_TRUE(std::filesystem::exists(dir / "b.cqs.nyx"));
    EXPECT_EQ(list->count(), 0);
    // The list was emptied by the first click, so the button asks again. No answer is queued, so
    // this dialog counts as cancelled.
    Click("btnEncrypt");  // and then the dialog again
    EXPECT_EQ(dialogs.opened_with.size(), 1);

    // Although it ends in .nyx, this name goes to the list and not to the editor as n.nyx did.
    form.TakeFiles({dir / "a.gkg.nyx"});
    EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentIndex(), 1) << "only files: their tab";
    // Clearing forgets the waiting names; the file on disk stays.
    Click("btnClearGivenFiles");
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "a.gkg.nyx"));
}

}  // namespace
}  // namespace nyx
