/*
 * Drives the file dialogs with scripted answers instead of a user. A dialog shows a prompt, joins
 * the typed name to a folder inside the Library and returns the path in a reply, whose fConfirmed
 * tells whether there is an answer to use. Answers are used up in the order they were queued, so a
 * test must queue them before it calls the dialogs and in the same order as its cases. A cancelled
 * or refused prompt is no error: the call still returns 0 and the reply names the folder.
 */
#include "quarvilib/foundation/files/FileDialogs.h"

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "tests/support/TempHome.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::FM;

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    // The options keep a pointer to the fixture's own view, which lives as long as the test body.
    // Without a view no prompt appears, so the tests with prompts depend on this line.
    FileDialogsTest() {
        options.fTitle = "Save Preset";
        options.fPrompt = "Preset name";
        options.fDefaultName = "Untitled.xps";
        options.fView = &view;
    }
    // The callback holds this, so the scripted dialogs must not outlive the fixture. Tests end by
    // checking that nothing was collected.
    platform::ScriptedDialogs::Report collect() {
        return [this](const std::string& what) { surprises.push_back(what); };
    }

    // Must stay above library: members are initialised in this order, and the Library folder is to
    // be asked for once the temporary home is in place.
    tonaro::testing::TempHome home;
    std::string library = platform::libraryFolder().string();
    platform::View view;
    ZCDialogCreationOptions options;
    std::vector<std::string> surprises;
};

TEST_F(FileDialogsTest, TheTypedNameBecomesAFileInTheLibraryFolder) {
    platform::ScriptedDialogs dialogs(collect());
    dialogs.confirmPrompt("take1.xps");
    dialogs.cancelPrompt();
    dialogs.confirmPromptUnchanged();
    // The three dialogs share one signature and one behaviour, so they run through one table. Row
    // order must match the answers queued above: a typed name, a cancel, and an unchanged prompt
    // that yields the default name.
    struct Case {
        int32_t (*dialog)(const ZCDialogCreationOptions&, ZCDialogReply&);
        bool confirmed;
        std::string path;
    } cases[] = {
        {SaveAsDialog, true, library + "/take1.xps"},
        {SelectFileSystemObjectDialog, false, library},
        {SelectFileSystemObjectDialogTree, true, library + "/Untitled.xps"},
    };
    for (const Case& c : cases) {
        ZCDialogReply reply;
        EXPECT_EQ(c.dialog(options, reply), 0);
        EXPECT_EQ(reply.fConfirmed, c.confirmed);
        EXPECT_EQ(std::string(reply.fPath.c_str()), c.path);
    }
    ASSERT_EQ(dialogs.prompts().size(), 3u);
    EXPECT_EQ(dialogs.prompts()[0].title, "Save Preset");
    EXPECT_EQ(dialogs.prompts()[0].message, "Preset name");
    EXPECT_EQ(dialogs.prompts()[0].defaultText, "Untitled.xps");
    EXPECT_TRUE(surprises.empty());
}

TEST_F(FileDialogsTest, NamesThatLeaveTheLibraryFolderAreRefused) {
    platform::ScriptedDialogs dialogs(collect());
    // A separator anywhere in the name, or a name that is just "..", is refused. Two dots inside a
    // name do not lead out of the folder, so "a..b.xps" is accepted further down.
    for (const char* name : {"../escape.xps", "..", "sub/name.xps", "/etc/passwd"})
        dialogs.confirmPrompt(name);
    dialogs.confirmPrompt("a..b.xps");
    // Runs once for each of the four refused names, which leaves the fifth answer for the harmless
    // one.
    for (int i = 0; i < 4; ++i) {
        ZCDialogReply reply;
        EXPECT_EQ(SaveAsDialog(options, reply), 0);
        EXPECT_FALSE(reply.fConfirmed) << i;
        EXPECT_EQ(std::string(reply.fPath.c_str()), library) << i;
    }
    ZCDialogReply harmless;
    SaveAsDialog(options, harmless);
    EXPECT_TRUE(harmless.fConfirmed);
    EXPECT_EQ(std::string(harmless.fPath.c_str()), library + "/a..b.xps");
    EXPECT_TRUE(surprises.empty());
}

TEST_F(FileDialogsTest, AFolderInsideTheLibraryKeepsTheAnswerAndAnyOtherFallsBackToTheLibrary) {
    const std::string presets = library + "/Quarvi/Presets/User";
    // The folder must really lie inside the Library, and comparing the start of the text is not
    // enough. "/../Documents" begins with the Library path but climbs out of it, and "Elsewhere"
    // merely continues the last folder's name. Both fall back to the Library itself.
    struct Case {
        std::string folder;
        std::string path;
    } cases[] = {
        {presets, presets + "/Mine.xps"},
        {library, library + "/Mine.xps"},
        {"", library + "/Mine.xps"},
        {library + "/../Documents", library + "/Mine.xps"},
        {library + "Elsewhere/Presets", library + "/Mine.xps"},
        {"/tmp", library + "/Mine.xps"},
    };
    platform::ScriptedDialogs dialogs(collect());
    for (size_t i = 0; i < std::size(cases); ++i) dialogs.confirmPrompt("Mine.xps");
    for (const Case& c : cases) {
        // An empty entry stands for options without a folder, so it becomes a default path.
        options.fFolder = c.folder.empty() ? ZCStPath() : ZCStPath(c.folder.c_str());
        ZCDialogReply reply;
        EXPECT_EQ(SaveAsDialog(options, reply), 0);
        EXPECT_TRUE(reply.fConfirmed) << c.folder;
        EXPECT_EQ(std::string(reply.fPath.c_str()), c.path) << c.folder;
    }
    // Cancelled, the reply names the folder it would have saved in.
    dialogs.cancelPrompt();
    options.fFolder = ZCStPath(presets.c_str());
    ZCDialogReply cancelled;
    SaveAsDialog(options, cancelled);
    EXPECT_FALSE(cancelled.fConfirmed);
    EXPECT_EQ(std::string(cancelled.fPath.c_str()), presets);
    EXPECT_TRUE(surprises.empty());
}

TEST_F(FileDialogsTest, WithoutAViewNothingIsShownAndTheReplyIsUnconfirmed) {
    platform::ScriptedDialogs dialogs(collect());
    // No answer is queued because no prompt may appear. The call still returns 0, so a caller has
    // to look at fConfirmed and not at the code.
    options.fView = nullptr;
    ZCDialogReply reply;
    EXPECT_EQ(SaveAsDialog(options, reply), 0);
    EXPECT_FALSE(reply.fConfirmed);
    EXPECT_EQ(std::string(reply.fPath.c_str()), library);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(surprises.empty());
}

} // namespace
