/*
 * Checks how blocking dialogs share the main thread with queued work. A menu opened with runMenu
 * keeps turning the main loop until it is answered, so tasks posted to the main queue run inside
 * it, while work given to afterModal waits for the menu to close. One back end replies from a
 * script queued beforehand; another withholds its replies, so that a quit has to end the menu. A
 * back end must exist before the dialog it is to answer is opened.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "platform/Dispatch.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"

namespace {

using namespace platform;

MenuRequest oneItemMenu(const View& view) {
    MenuRequest request;
    request.items = {{"Copy", 1, true, false, {}}};
    request.hostView = &view;
    return request;
}

TEST(DialogsModal, WorkPostedWhileABlockingMenuIsOpenRunsAfterItCloses) {
    ScriptedDialogs dialogs;
    View view;
    std::vector<std::string> order;
    DispatchQueue::main().async([&] {
        // Depth 1 proves that this task ran inside the menu's own loop, not before it opened or
        // after it closed.
        order.push_back("posted at depth " + std::to_string(Dialogs::modalDepth()));
        Dialogs::afterModal([&] { order.push_back("teardown"); });
    });
    dialogs.chooseMenuItem({"Copy"});
    const MenuReply reply = Dialogs::shared().runMenu(oneItemMenu(view));
    EXPECT_TRUE(reply.chosen);
    order.push_back("closed");
    // Two entries are present by now; the loop has to turn again for the held teardown to add the
    // third.
    ASSERT_TRUE(MainLoop::runUntil([&] { return order.size() == 3; }, Seconds(5)));
    EXPECT_EQ(order, (std::vector<std::string>{"posted at depth 1", "closed", "teardown"}));
    EXPECT_EQ(Dialogs::modalDepth(), 0);
}

TEST(DialogsModal, WorkPostedBeforeADialogOpensWaitsForItToo) {
    ScriptedDialogs dialogs;
    View view;
    bool tornDown = false;
    // Starts as true so that the test fails if the menu's task never reaches its assignment.
    bool tornDownDuringMenu = true;
    DispatchQueue::main().async([&] {
        dialogs.chooseMenuItem({"Copy"});
        Dialogs::shared().runMenu(oneItemMenu(view));
        tornDownDuringMenu = tornDown;
    });
    // Queued behind the menu's task: it comes up inside the menu's loop.
    Dialogs::afterModal([&] { tornDown = true; });
    // No answer is pending before the menu's task has run either, so at first it is tornDown that
    // keeps this wait going.
    ASSERT_TRUE(MainLoop::runUntil([&] { return tornDown && dialogs.pendingAnswers() == 0; }, Seconds(5)));
    MainLoop::drain();
    EXPECT_FALSE(tornDownDuringMenu);
}

/** Shows every dialog and answers none, as a person who walked away. */
class UnansweredDialogs : public DialogBackEnd {
public:
    // The service gets a bare pointer to this object, so the destructor has to withdraw it before
    // the object goes.
    UnansweredDialogs() { Dialogs::shared().setBackEnd(this); }
    ~UnansweredDialogs() override { Dialogs::shared().setBackEnd(nullptr); }
    void showPrompt(const PromptRequest&, std::function<void(PromptReply)>) override { ++shown; }
    void showAlert(const AlertRequest&, std::function<void(AlertReply)>) override { ++shown; }
    void showMenu(const MenuRequest&, std::function<void(MenuReply)> done) override {
        ++shown;
        // Kept instead of called: the menu stays open until someone calls menuDone or the loop is
        // stopped.
        menuDone = std::move(done);
    }
    int shown = 0;
    std::function<void(MenuReply)> menuDone;
};

TEST(DialogsModal, AQuitWhileABlockingMenuIsOpenEndsItDismissedAndStopsTheLoopAfter) {
    UnansweredDialogs dialogs;
    View view;
    DispatchQueue::main().async([] { RunLoop::main().stop(); });
    // Should the quit not end the menu, a choice ends it after a while, which fails below.
    const auto fallback = RunLoop::main().addTimer(Seconds(20), Seconds(0), [&] {
        MenuReply chosen;
        chosen.chosen = true;
        if (dialogs.menuDone) dialogs.menuDone(chosen);
    });
    const MenuReply reply = Dialogs::shared().runMenu(oneItemMenu(view));
    // The timer's task refers to locals of this test and must not fire once they are gone.
    fallback->invalidate();
    EXPECT_EQ(dialogs.shown, 1);
    EXPECT_FALSE(reply.chosen) << "the open menu is left as dismissed";
    EXPECT_EQ(Dialogs::modalDepth(), 0);
    EXPECT_TRUE(RunLoop::main().stopRequested()) << "the quit still stops the main loop";
    RunLoop::main().run(); // takes the stop at once
    EXPECT_FALSE(RunLoop::main().stopRequested());
}

TEST(DialogsModal, TextBoxAnswersReturnOrDismissal) {
    ScriptedDialogs dialogs;
    View view;
    TextBoxRequest request;
    request.text = "12";
    request.hostView = &view;
    dialogs.confirmPrompt("440");
    TextBoxReply reply = Dialogs::shared().runTextBox(request);
    EXPECT_EQ(reply.text, "440");
    EXPECT_EQ(reply.key, TextBoxReply::kReturn);
    dialogs.cancelPrompt();
    reply = Dialogs::shared().runTextBox(request);
    // Dismissal hands back the request's own text, "12", not the "440" of the earlier answer.
    EXPECT_EQ(reply.text, "12");
    EXPECT_EQ(reply.key, TextBoxReply::kDismissed);
    request.hostView = nullptr;
    reply = Dialogs::shared().runTextBox(request);
    EXPECT_EQ(reply.key, TextBoxReply::kDismissed);
    EXPECT_EQ(dialogs.shown().size(), 2u) << "no box without a view";
}

} // namespace
