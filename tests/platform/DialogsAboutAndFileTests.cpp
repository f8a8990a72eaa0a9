/*
 * Runs file and about dialogs through the shared Dialogs object, with scripted answers or the
 * headless back end in place of a user. The answer is scripted first, then the dialog is
 * requested, and the reply and what was shown are compared. File dialogs return their reply
 * directly, while the about box reports its closing through a callback that the main loop may have
 * to deliver.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/HeadlessDialogs.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"

namespace {

using namespace platform;

class DialogsAboutAndFileTest : public ::testing::Test {
protected:
    FileRequest fileRequest(FileRequest::Kind kind) {
        FileRequest request;
        request.kind = kind;
        request.title = "Save Dump";
        request.defaultName = "dump.yaml";
        request.folder = "/home/u/Library";
        // Points at the fixture's own view, which lives as long as the test. Tests clear it to ask
        // for a dialog that has nowhere to appear.
        request.hostView = &view;
        return request;
    }
    View view;
};

TEST_F(DialogsAboutAndFileTest, FileDialogsAcceptOnlyNamesThatStayInTheFolder) {
    struct Case {
        const char* typed; // null: cancelled; "": the default untouched
        bool accepted;
        const char* path;
    };
    // A typed name is joined to the request's folder, so "take.yaml" gives
    // /home/u/Library/take.yaml. Names with a separator, and the two dot names, are declined with
    // an empty path.
    const Case cases[] = {
        {"take.yaml", true, "/home/u/Library/take.yaml"}, {"", true, "/home/u/Library/dump.yaml"},
        {nullptr, false, ""},  {"../evil", false, ""},  {"a/b", false, ""},
        {"..", false, ""},     {".", false, ""},
    };
    for (const Case& c : cases) {
        // New for each row, so that shown() lists only this row's prompt.
        ScriptedDialogs scripted;
        if (c.typed == nullptr)
            scripted.cancelPrompt();
        else if (*c.typed == '\0')
            scripted.confirmPromptUnchanged();
        else
            scripted.confirmPrompt(c.typed);
        const FileReply reply = Dialogs::shared().runFile(fileRequest(FileRequest::Kind::SaveAs));
        EXPECT_EQ(reply.accepted, c.accepted) << (c.typed ? c.typed : "cancel");
        EXPECT_EQ(reply.path, c.path) << (c.typed ? c.typed : "cancel");
        // The prompt appears exactly once even for a refused name: the user is not asked again.
        EXPECT_EQ(scripted.shown(), std::vector<std::string>{"prompt: Save Dump"});
    }
    FileRequest noView = fileRequest(FileRequest::Kind::ChooseFile);
    noView.hostView = nullptr;
    // No answer is scripted, since the request must be declined before any prompt.
    ScriptedDialogs nothingExpected;
    EXPECT_FALSE(Dialogs::shared().runFile(noView).accepted) << "without a view nothing is shown";
}

TEST_F(DialogsAboutAndFileTest, TheAboutBoxIsAnAlertOfItsLinesWhereNoOverlayDrawsIt) {
    ScriptedDialogs scripted;
    scripted.pressAlertButton(0);
    AboutRequest request;
    request.title = "About Eqwell...";
    request.lines = {"Eqwell", "", "Version: 1.0", ""};
    request.hostView = &view;
    bool closed = false;
    Dialogs::shared().about(request, [&] { closed = true; });
    // Turns the main loop until the callback has run, for 5 seconds at most. The fatal check stops
    // the test before it reads an alert that may not exist.
    ASSERT_TRUE(MainLoop::runUntil([&] { return closed; }, Seconds(5)));
    ASSERT_EQ(scripted.alerts().size(), 1u);
    EXPECT_EQ(scripted.alerts()[0].title, "About Eqwell...");
    // Empty lines are dropped and the rest joined by line breaks, so four lines become two.
    EXPECT_EQ(scripted.alerts()[0].message, "Eqwell\nVersion: 1.0");
    EXPECT_EQ(scripted.alerts()[0].buttons, std::vector<std::string>{"OK"});

    request.hostView = nullptr;
    closed = false;
    Dialogs::shared().about(request, [&] { closed = true; });
    ASSERT_TRUE(MainLoop::runUntil([&] { return closed; }, Seconds(5))) << "not shown, closed at once";
    // The callback still comes without a view, so callers waiting for it are released, but the
    // count stays at the one alert from before.
    EXPECT_EQ(scripted.alerts().size(), 1u);
}

TEST_F(DialogsAboutAndFileTest, HeadlessDeclinesTheFileDialogs) {
    Dialogs::shared().setBackEnd(&HeadlessDialogs::shared());
    // The request does have a view, so it is the headless back end that declines it. A failure
    // here does not end the test, and the line below still runs.
    EXPECT_FALSE(Dialogs::shared().runFile(fileRequest(FileRequest::Kind::ChooseFolder)).accepted);
    // The Dialogs object is shared, so the headless back end is taken out again before other tests
    // use it.
    Dialogs::shared().setBackEnd(nullptr);
}

} // namespace
