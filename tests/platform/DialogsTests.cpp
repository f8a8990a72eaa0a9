/*
 * Checks the Dialogs service over its scripted, headless and window back ends. Scripted tests
 * queue answers first and then make blocking calls that use them up in order; a dialog that does
 * not match the script goes to a report function, which here fills the fixture's list. Window
 * prompts are shown with a callback instead, driven by typed text, keys or pointer events, and
 * finished by turning the main loop until the reply is in and the prompt is gone. The fixture owns
 * the view that requests point to, so requests must not outlive it.
 */
#include "platform/Dialogs.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Dispatch.h"
#include "platform/HeadlessDialogs.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/TextInput.h"
#include "platform/View.h"
#include "platform/WindowDialogs.h"

namespace {

using namespace platform;

class DialogsTest : public ::testing::Test {
protected:
    /** A scripted back end whose surprises are collected instead of aborting. */
    ScriptedDialogs::Report collect() {
        // Captures the fixture, which outlives the back ends local to a test body, so a report
        // made by their destructor still has a list to go to.
        return [this](const std::string& what) { surprises.push_back(what); };
    }
    PromptRequest prompt(const char* defaultText = "") {
        PromptRequest request;
        request.title = "Save Preset";
        request.message = "Name:";
        request.defaultText = defaultText;
        request.hostView = &view;
        return request;
    }
    // Paths are indexes from the top: Copy is {0}, Presets {1}, Warm {1, 0} with tag 21, and
    // Locked {1, 1} with tag 22, which cannot be chosen.
    static std::vector<MenuItem> menuTree() {
        return {
            {"Copy", 1, true, false, {}},
            {"Presets", 2, true, false, {{"Warm", 21, true, false, {}}, {"Locked", 22, false, false, {}}}}};
    }

    View view;
    std::vector<std::string> surprises;
};

TEST_F(DialogsTest, ScriptedPromptAnswersOkCancelAndTheDefault) {
    ScriptedDialogs dialogs(collect());
    dialogs.confirmPrompt("take1.xps");
    dialogs.cancelPrompt();
    // Confirms whatever default the request carries, so the third reply is "Untitled" although the
    // script names no text.
    dialogs.confirmPromptUnchanged();
    auto& service = Dialogs::shared();

    const PromptReply typed = service.runPrompt(prompt("Untitled"));
    EXPECT_TRUE(typed.confirmed);
    EXPECT_EQ(typed.text, "take1.xps");
    const PromptReply cancelled = service.runPrompt(prompt("Untitled"));
    EXPECT_FALSE(cancelled.confirmed);
    // A cancelled prompt returns empty text, not its default, so callers have to look at confirmed
    // first.
    EXPECT_EQ(cancelled.text, "");
    const PromptReply unchanged = service.runPrompt(prompt("Untitled"));
    EXPECT_TRUE(unchanged.confirmed);
    EXPECT_EQ(unchanged.text, "Untitled");

    EXPECT_EQ(dialogs.shown(), (std::vector<std::string>{"prompt: Save Preset", "prompt: Save Preset",
                                                         "prompt: Save Preset"}));
    EXPECT_EQ(dialogs.prompts().at(0).message, "Name:");
    EXPECT_TRUE(surprises.empty());
}

TEST_F(DialogsTest, PromptWithoutAViewIsUnconfirmedAndNotShown) {
    ScriptedDialogs dialogs(collect());
    PromptRequest request = prompt("x");
    // No answer is queued, so a prompt that reached the back end would show up both in shown() and
    // as a surprise.
    request.hostView = nullptr;
    const PromptReply reply = Dialogs::shared().runPrompt(request);
    EXPECT_FALSE(reply.confirmed);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_TRUE(surprises.empty());
}

TEST_F(DialogsTest, UnexpectedDialogsAndLeftoverAnswersAreReported) {
    {
        // The inner scope ends the back end's life early, because leftover answers are reported
        // only when it is destroyed.
        ScriptedDialogs dialogs(collect());
        EXPECT_FALSE(Dialogs::shared().runPrompt(prompt()).confirmed);
        ASSERT_EQ(surprises.size(), 1u);
        EXPECT_NE(surprises[0].find("unexpected prompt"), std::string::npos);

        dialogs.pressAlertButton(0);
        EXPECT_FALSE(Dialogs::shared().runPrompt(prompt()).confirmed); // an alert was expected
        ASSERT_EQ(surprises.size(), 2u);
        EXPECT_NE(surprises[1].find("where a alert was expected"), std::string::npos);
        EXPECT_EQ(dialogs.pendingAnswers(), 1u); // the alert's answer stays for the alert
    }
    ASSERT_EQ(surprises.size(), 3u);
    EXPECT_NE(surprises[2].find("alert answer was queued"), std::string::npos);
}

TEST_F(DialogsTest, UnexpectedDialogAbortsByDefault) {
    // The back end is created inside the lambda, and so only in the death test's child. With no
    // report function given, an unexpected dialog ends the process.
    const auto askUnexpected = [] {
        ScriptedDialogs dialogs;
        Dialogs::shared().runAlert(AlertRequest{"Delete?", "", {"OK"}, nullptr});
    };
    // The expected text is a regular expression, so the question mark of the title is escaped.
    EXPECT_DEATH(askUnexpected(), "unexpected alert \"Delete\\?\"");
}

TEST_F(DialogsTest, ScriptedAlertAndMenuAnswerTheirChoice) {
    ScriptedDialogs dialogs(collect());
    // Queued in the order of the calls below: one alert, then four menus. Only the last two
    // answers name something that cannot be chosen.
    dialogs.pressAlertButton(1);
    dialogs.chooseMenuItem({"Presets", "Warm"});
    dialogs.dismissMenu();
    dialogs.chooseMenuItem({"Presets", "Locked"}); // disabled
    dialogs.chooseMenuItem({"Presets"});           // a sub-menu, not an item

    EXPECT_EQ(Dialogs::shared().runAlert({"Replace?", "It exists.", {"Cancel", "Replace"}, nullptr}).button,
              1);
    MenuRequest menu{menuTree(), {10, 20}, &view};
    const MenuReply chosen = Dialogs::shared().runMenu(menu);
    EXPECT_TRUE(chosen.chosen);
    // The scripted titles become indexes: Presets is the second top item and Warm its first child,
    // which gives {1, 0}.
    EXPECT_EQ(chosen.path, (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(chosen.tag, 21);
    EXPECT_EQ(menuItemAt(menu.items, chosen.path)->title, "Warm");
    EXPECT_FALSE(Dialogs::shared().runMenu(menu).chosen);
    // Checked before the last two menus: a dismissal is a proper answer, and only the disabled
    // item and the sub-menu add surprises.
    EXPECT_TRUE(surprises.empty());
    EXPECT_FALSE(Dialogs::shared().runMenu(menu).chosen);
    EXPECT_FALSE(Dialogs::shared().runMenu(menu).chosen);
    EXPECT_EQ(surprises.size(), 2u);
}

TEST_F(DialogsTest, MenuItemAtFollowsOnlyPathsThatExist) {
    const auto items = menuTree();
    EXPECT_EQ(menuItemAt(items, {0})->tag, 1);
    EXPECT_EQ(menuItemAt(items, {1, 1})->tag, 22);
    // Index 2 is past the two top items, {0, 0} descends into Copy, which has no children, and an
    // empty path names no item.
    EXPECT_EQ(menuItemAt(items, {2}), nullptr);
    EXPECT_EQ(menuItemAt(items, {0, 0}), nullptr);
    EXPECT_EQ(menuItemAt(items, {}), nullptr);
}

TEST_F(DialogsTest, HeadlessDeclinesEverything) {
    Dialogs::shared().setBackEnd(&HeadlessDialogs::shared());
    EXPECT_FALSE(Dialogs::shared().runPrompt(prompt("a")).confirmed);
    EXPECT_EQ(Dialogs::shared().runAlert({"t", "m", {"OK"}, &view}).button, AlertReply::kDeclined);
    EXPECT_FALSE(Dialogs::shared().runMenu({menuTree(), {}, &view}).chosen);
    // The service is shared by the whole process, so the headless back end would otherwise stay in
    // place for later tests.
    Dialogs::shared().setBackEnd(nullptr);
}

TEST_F(DialogsTest, BlockingFormWorksFromAnotherThread) {
    ScriptedDialogs dialogs(collect());
    dialogs.confirmPrompt("from a worker");
    PromptReply reply; // read once the worker has joined
    std::atomic<bool> answered{false};
    std::thread worker([&] {
        reply = Dialogs::shared().runPrompt(prompt());
        answered = true;
    });
    // The worker blocks in runPrompt while this thread turns the main loop. This wait ends once
    // the scripted answer is taken, the next once the worker has its reply; joining earlier would
    // stop the loop while the worker may still need it.
    ASSERT_TRUE(MainLoop::runUntil([&] { return dialogs.pendingAnswers() == 0; }, Seconds(10)));
    MainLoop::runUntil([&] { return answered.load(); }, Seconds(10));
    worker.join();
    EXPECT_TRUE(reply.confirmed);
    EXPECT_EQ(reply.text, "from a worker");
}

TEST_F(DialogsTest, WindowPromptEditsAFieldOverTheScene) {
    WindowDialogs& window = WindowDialogs::shared();
    struct Case {
        const char* typed;
        bool pressReturn;
        bool confirmed;
        const char* text;
    } cases[] = {{"_2", true, true, "take_2"}, {"", true, true, "take"}, {"zz", false, false, ""}};
    // Typing adds to the default text: "take" and "_2" give "take_2", and typing nothing confirms
    // "take". The cancelled case drops both the default and the typed "zz".
    for (const Case& c : cases) {
        bool answered = false;
        PromptReply reply;
        window.showPrompt(prompt("take"), [&](PromptReply r) {
            reply = r;
            answered = true;
        });
        EXPECT_EQ(window.openPromptCount(), 1u);
        // The panel with the texts, and above it the view that shows the field's text.
        ASSERT_EQ(OverlayHost::shared().subviews().size(), 2u);
        EXPECT_EQ(OverlayHost::shared().subviews()[0]->title(), "Save Preset\nName:");
        EXPECT_EQ(OverlayHost::shared().subviews()[1]->title(), "take");
        EXPECT_TRUE(TextField::typeIntoEditingField(c.typed));
        if (*c.typed) EXPECT_EQ(OverlayHost::shared().subviews()[1]->title(), std::string("take") + c.typed);
        if (c.pressReturn) {
            TextField::pressKeyOfEditingField(TextField::Key::Return);
        } else {
            window.cancelOpenPrompts();
        }
        // Waits for the closing as well as the reply, since the next round expects exactly one
        // open prompt and its callback refers to locals of this round.
        ASSERT_TRUE(
            MainLoop::runUntil([&] { return answered && window.openPromptCount() == 0; }, Seconds(5)));
        EXPECT_EQ(reply.confirmed, c.confirmed) << c.typed;
        EXPECT_EQ(reply.text, c.text) << c.typed;
        EXPECT_TRUE(OverlayHost::shared().subviews().empty());
    }
}

TEST_F(DialogsTest, WindowPromptAnswersByItsOkAndCancelButtons) {
    WindowDialogs& window = WindowDialogs::shared();
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        bool answered = false;
        PromptReply reply;
        window.showPrompt(prompt("take"), [&](PromptReply r) {
            reply = r;
            answered = true;
        });
        ASSERT_FALSE(OverlayHost::shared().subviews().empty());
        const auto panel = OverlayHost::shared().subviews()[0];
        std::shared_ptr<OverlayView> button;
        for (const auto& view : panel->subviews())
            if (view->title() == (ok ? "OK" : "Cancel")) button = view;
        ASSERT_NE(button, nullptr) << "the prompt has no button to press";
        // Typed before the button is pressed, so that OK must return the edited text and Cancel
        // must discard it.
        EXPECT_TRUE(TextField::typeIntoEditingField("_3"));
        // The button's frame is relative to its panel, while the pointer event needs a point in
        // the overlay. A panel at x 100 with a button at x 20, 60 wide, is pressed at 100 + 20 +
        // 30 = 150.
        const CGRect p = panel->frame(), b = button->frame();
        const CGPoint at{p.origin.x + b.origin.x + b.size.width / 2, p.origin.y + b.origin.y + b.size.height / 2};
        OverlayHost::shared().dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, at);
        OverlayHost::shared().dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, at);
        ASSERT_TRUE(MainLoop::runUntil([&] { return answered && window.openPromptCount() == 0; }, Seconds(5)));
        EXPECT_EQ(reply.confirmed, ok);
        EXPECT_EQ(reply.text, ok ? "take_3" : "");
        EXPECT_TRUE(OverlayHost::shared().subviews().empty());
    }
}

} // namespace
