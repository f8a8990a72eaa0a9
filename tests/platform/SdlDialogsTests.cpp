/*
 * Shows alerts, menus, text boxes, prompts and the about box, and answers them as a user would, by
 * pointer events sent to the OverlayHost and keys sent to the editing TextField. A dialog's views
 * are found by kind and title among the host's subviews. Replies arrive through callbacks, so a
 * test turns the main loop until its callback has run and no dialog is open, and only then reads
 * the reply. The dialogs, the overlay host and the screen are shared objects, so a test must not
 * leave its own state in them.
 */
#include "platform/SdlDialogs.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Image.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "platform/Screen.h"
#include "platform/TextInput.h"
#include "platform/View.h"
#include "platform/WindowDialogs.h"
#include "tests/support/TestOutputs.h"

namespace {

using namespace platform;

/** Clicks overlay views by their kind and title, as the window's mouse would. */
class SdlDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { OverlayHost::shared().resetForTesting(); }
    // Closing comes first, then the loop runs so that outstanding replies are delivered, and the
    // host is reset last. A test may therefore leave a dialog open, provided that its callback
    // refers to none of the test's locals, which are gone by now.
    void TearDown() override {
        SdlDialogs::shared().closeAll();
        MainLoop::runUntil([] { return SdlDialogs::shared().openDialogCount() == 0; }, Seconds(5));
        OverlayHost::shared().resetForTesting();
    }
    // Only the host's direct subviews are searched, hidden ones are passed over and the first
    // match wins. A title matches by containing the text, so "Copy" would also find "Copy Preset";
    // an empty one matches any view of the kind.
    static std::shared_ptr<OverlayView> find(const std::string& kind, const std::string& title = {}) {
        for (const auto& view : OverlayHost::shared().subviews())
            if (view->kind() == kind && !view->hidden() && (title.empty() || view->title().find(title) != std::string::npos))
                return view;
        return nullptr;
    }
    static void clickAt(CGPoint point) {
        OverlayHost::shared().dispatchPointer(OverlayPointerEvent::Phase::Down, OverlayPointerEvent::kMouseId, point);
        OverlayHost::shared().dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, point);
    }
    // The events carry only the middle point of the view's frame, so the host decides which view
    // receives them. False means that no such view is shown.
    static bool click(const std::string& kind, const std::string& title = {}) {
        const auto view = find(kind, title);
        if (!view) return false;
        const CGRect f = view->frame();
        clickAt({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
        return true;
    }
    // Takes answered by reference because the callback changes it while the loop runs. The dialog
    // count is awaited too, so that a later look at the host's subviews finds the dialog finished.
    static bool settle(const bool& answered) {
        return MainLoop::runUntil([&] { return answered && SdlDialogs::shared().openDialogCount() == 0; }, Seconds(5));
    }
    AlertRequest alert() {
        AlertRequest request;
        request.title = "Replace Preset";
        request.message = "A preset of that name exists.";
        request.buttons = {"OK", "Cancel"};
        request.hostView = &view;
        return request;
    }

    // The requests point to this view, so it has to outlive their dialogs; as a member it lasts
    // until after TearDown.
    View view;
};

TEST_F(SdlDialogsTest, AnAlertIsAnsweredByItsButtonsOrReturn) {
    struct Case {
        const char* what;
        const char* button; // clicked; null: Return
        int answer;
    };
    const Case cases[] = {{"OK clicked", "OK", 0}, {"Cancel clicked", "Cancel", 1}, {"Return", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool answered = false;
        AlertReply reply;
        SdlDialogs::shared().showAlert(alert(), [&](AlertReply r) {
            reply = r;
            answered = true;
        });
        // The alert's title and message are shown as one text, with an empty line between them.
        ASSERT_NE(find("alert", "Replace Preset\n\nA preset of that name exists."), nullptr);
        EXPECT_TRUE(click("dialog backdrop"));
        // The condition never holds, so this just turns the loop for 50 ms and gives a wrong
        // answer time to arrive before the check below.
        MainLoop::runUntil([] { return false; }, Seconds(0.05));
        EXPECT_FALSE(answered) << "a click beside the alert answers nothing";
        if (c.button != nullptr)
            ASSERT_TRUE(click("alert button", c.button));
        else
            ASSERT_TRUE(TextField::pressKeyOfEditingField(TextField::Key::Return));
        ASSERT_TRUE(settle(answered));
        EXPECT_EQ(reply.button, c.answer);
        EXPECT_TRUE(OverlayHost::shared().subviews().empty()) << "the alert's views went";
    }
}

TEST_F(SdlDialogsTest, ButtonsSitRightToLeftAndAnAlertWithoutButtonsOffersOk) {
    SdlDialogs::shared().showAlert(alert(), [](AlertReply) {});
    const auto ok = find("alert button", "OK");
    const auto cancel = find("alert button", "Cancel");
    ASSERT_TRUE(ok && cancel);
    EXPECT_LT(ok->frame().origin.x, cancel->frame().origin.x);
    SdlDialogs::shared().closeAll();
    AlertRequest bare = alert();
    // An empty list must not leave an alert that nobody can answer: a single OK stands in and
    // answers 0.
    bare.buttons.clear();
    bool answered = false;
    AlertReply reply;
    SdlDialogs::shared().showAlert(bare, [&](AlertReply r) {
        reply = r;
        answered = true;
    });
    ASSERT_TRUE(click("alert button", "OK"));
    ASSERT_TRUE(settle(answered));
    EXPECT_EQ(reply.button, 0);
}

TEST_F(SdlDialogsTest, AMenuOpensSubMenusChoosesLeavesAndIsDismissedBeside) {
    MenuRequest request;
    request.items = {{"Copy", 1, true, false, {}},
                     {"Presets", 2, true, false, {{"Warm", 21, true, true, {}}, {"Locked", 22, false, false, {}}}}};
    request.point = {40, 30};
    request.hostView = &view;
    struct Case {
        const char* what;
        std::vector<std::string> clicks;
        bool chosen;
        std::vector<std::size_t> path;
        int tag;
    };
    // The path holds one index for each level: Warm is the first child of the second item, so {1,
    // 0}, and the tag is its own, 21. Pressing Locked chooses nothing and leaves the menu open, so
    // that case needs the click beside it to end. A dismissed menu answers with an empty path and
    // tag 0.
    const Case cases[] = {
        {"a top item", {"Copy"}, true, {0}, 1},
        {"through the sub-menu", {"Presets", "Warm"}, true, {1, 0}, 21},
        {"a disabled item, then beside the menu", {"Presets", "Locked", ""}, false, {}, 0},
        {"beside the menu", {""}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool answered = false;
        MenuReply reply;
        SdlDialogs::shared().showMenu(request, [&](MenuReply r) {
            reply = r;
            answered = true;
        });
        const auto first = find("menu item", "Copy");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->frame().origin.x, 40);
        EXPECT_EQ(first->frame().origin.y, 30);
        for (const std::string& title : c.clicks) {
            // An empty title stands for a click beside the menu; (1000, 700) is far from one
            // opened at (40, 30).
            if (title.empty()) {
                clickAt({1000, 700});
                continue;
            }
            ASSERT_TRUE(click("menu item", title)) << title;
            MainLoop::runUntil([] { return false; }, Seconds(0.02));
        }
        ASSERT_TRUE(settle(answered));
        EXPECT_EQ(reply.chosen, c.chosen);
        EXPECT_EQ(reply.path, c.path);
        EXPECT_EQ(reply.tag, c.tag);
        EXPECT_TRUE(OverlayHost::shared().subviews().empty());
    }
}

TEST_F(SdlDialogsTest, AMenuAtTheWindowsRightEdgeOpensLeftOfItsPointAndItsSubMenuLeftOfItsItem) {
    const double width = Screen::main().width;
    MenuRequest request;
    request.items = {{"Presets", 2, true, false, {{"User Manual", 21, true, false, {}}}}};
    // Only 30 units remain to the right of this point, so the column has to hang to its left, with
    // its right edge on the point. The sub-menu must then end at or before the column's left edge.
    request.point = {width - 30, 30};
    request.hostView = &view;
    // The menu stays open to the end and TearDown closes it, so the callback captures nothing.
    SdlDialogs::shared().showMenu(request, [](MenuReply) {});
    const auto top = find("menu item", "Presets");
    ASSERT_NE(top, nullptr);
    const CGRect column = top->frame();
    EXPECT_DOUBLE_EQ(column.origin.x + column.size.width, width - 30) << "opened left of the point";
    ASSERT_TRUE(click("menu item", "Presets"));
    const auto sub = find("menu item", "User Manual");
    ASSERT_NE(sub, nullptr);
    const CGRect inner = sub->frame();
    EXPECT_GT(inner.origin.x, 0);
    EXPECT_LE(inner.origin.x + inner.size.width, column.origin.x) << "the sub-menu opens left of its item";
}

TEST_F(SdlDialogsTest, ASeparatorIsALineInItsRowThatAPressLeavesOpen) {
    MenuRequest request;
    // The line also carries a title and is disabled, as an ordinary item might be. The separator
    // flag alone must decide how it is drawn, so no item titled "-" may be found.
    MenuItem line;
    line.separator = true;
    line.title = "-";
    line.enabled = false;
    request.items = {{"Save To New File...", 1, true, false, {}}, line, {"Copy Preset", 3, true, false, {}}};
    request.point = {40, 30};
    request.hostView = &view;
    bool answered = false;
    MenuReply reply;
    SdlDialogs::shared().showMenu(request, [&](MenuReply r) {
        reply = r;
        answered = true;
    });
    const auto separator = find("menu separator");
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(find("menu item", "-"), nullptr) << "the separator drawn as an item";
    EXPECT_TRUE(separator->title().empty());
    ASSERT_EQ(separator->subviews().size(), 1u);
    // The row and the line drawn in it are two views. The row keeps its full height, so Copy
    // Preset starts exactly where it ends, while the line takes less than a quarter of that
    // height.
    const CGRect row = separator->frame(), drawn = separator->subviews()[0]->frame();
    EXPECT_LT(drawn.size.height, row.size.height / 4) << "a line, not a row";
    const auto copy = find("menu item", "Copy Preset");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frame().origin.y, row.origin.y + row.size.height) << "the rows below keep their places";
    // The press has to be swallowed, where one beside the menu would dismiss it. The choice made
    // afterwards shows that the menu still works.
    ASSERT_TRUE(click("menu separator"));
    MainLoop::runUntil([] { return false; }, Seconds(0.05));
    EXPECT_FALSE(answered) << "a press on the separator closed the menu";
    ASSERT_TRUE(click("menu item", "Copy Preset"));
    ASSERT_TRUE(settle(answered));
    EXPECT_TRUE(reply.chosen);
    EXPECT_EQ(reply.tag, 3);
    EXPECT_TRUE(OverlayHost::shared().subviews().empty());
}

TEST_F(SdlDialogsTest, TheAboutBoxShowsItsLinesAndAnyClickClosesIt) {
    AboutRequest request;
    request.title = "About Eqwell...";
    request.lines = {"Eqwell", "", "Version: 1.0"};
    request.imagePath = "/nonexistent/about.png";
    request.hostView = &view;
    for (const char* clicked : {"about text", "dialog backdrop"}) {
        SCOPED_TRACE(clicked);
        bool closed = false;
        SdlDialogs::shared().showAbout(request, [&] { closed = true; });
        const auto text = find("about text");
        ASSERT_NE(text, nullptr);
        // Each kept line ends in a newline, the last one too.
        EXPECT_EQ(text->title(), "Eqwell\nVersion: 1.0\n") << "empty lines are left out";
        EXPECT_EQ(find("about picture"), nullptr) << "an unreadable picture is left out";
        ASSERT_TRUE(click(clicked));
        ASSERT_TRUE(settle(closed));
    }
}

TEST_F(SdlDialogsTest, TheAboutBoxIsLaidOutAroundItsPictureAndText) {
    struct Case {
        CGSize text, image;
        AboutBoxLayout expected;
    };
    // The picture is halved, with margins of 10 around and between. In the first case 400 x 200
    // becomes 200 x 100, and the box is 200 + 20 wide and 10 + 100 + 10 + 60 + 10 = 190 high. In
    // the second the text is wider: 300.7 + 20 loses its fraction to give 320, and the picture is
    // centred at (320 - 50) / 2 = 135. Without a picture both margins above the text remain, so it
    // starts at 20.
    const Case cases[] = {
        {{150, 60}, {400, 200}, {{220, 190}, {{10, 10}, {200, 100}}, {{10, 120}, {150, 60}}}},
        {{300.7, 40}, {100, 100}, {{320, 120}, {{135, 10}, {50, 50}}, {{10, 70}, {300.7, 40}}}},
        {{80, 20}, {0, 0}, {{100, 50}, {{50, 10}, {0, 0}}, {{10, 20}, {80, 20}}}},
    };
    for (const Case& c : cases) {
        const AboutBoxLayout layout = aboutBoxLayout(c.text, c.image);
        EXPECT_EQ(layout.box.width, c.expected.box.width) << c.text.width;
        EXPECT_EQ(layout.box.height, c.expected.box.height) << c.text.width;
        EXPECT_EQ(layout.image.origin.x, c.expected.image.origin.x) << c.text.width;
        EXPECT_EQ(layout.image.size.width, c.expected.image.size.width) << c.text.width;
        EXPECT_EQ(layout.text.origin.y, c.expected.text.origin.y) << c.text.width;
        EXPECT_EQ(layout.text.size.width, c.expected.text.size.width) << c.text.width;
    }
}

TEST_F(SdlDialogsTest, EscapeDeclinesTheNewestOpenDialog) {
    MenuRequest menu;
    menu.items = {{"Copy", 1, true, false, {}}};
    menu.hostView = &view;
    TextBoxRequest box;
    box.text = "3.5";
    box.frame = {{20, 10}, {60, 24}};
    box.hostView = &view;
    PromptRequest prompt;
    prompt.title = "Save Dump";
    prompt.defaultText = "dump.yaml";
    prompt.hostView = &view;
    AboutRequest about;
    about.lines = {"Eqwell"};
    about.hostView = &view;
    struct Case {
        const char* what;
        std::function<void(bool& answered, std::string& reply)> show;
        const char* reply;
    };
    const Case cases[] = {
        {"an alert",
         [&](bool& answered, std::string& reply) {
             // The callback runs after show has returned. Its captures still hold, since answered
             // and reply are references to variables of the loop below.
             SdlDialogs::shared().showAlert(alert(), [&](AlertReply r) {
                 reply = std::to_string(r.button);
                 answered = true;
             });
         },
         "-1"},
        {"a menu",
         [&](bool& answered, std::string& reply) {
             SdlDialogs::shared().showMenu(menu, [&](MenuReply r) {
                 reply = r.chosen ? "chosen" : "dismissed";
                 answered = true;
             });
         },
         "dismissed"},
        {"a text box",
         [&](bool& answered, std::string& reply) {
             SdlDialogs::shared().showTextBox(box, [&](TextBoxReply r) {
                 reply = r.text + " " + std::to_string(r.key);
                 answered = true;
             });
             // The typed 7 must not survive: a cancelled text box gives back the text it was
             // opened with, here together with key 1.
             TextField::typeIntoEditingField("7");
         },
         "3.5 1"},
        {"the about box",
         [&](bool& answered, std::string& reply) {
             SdlDialogs::shared().showAbout(about, [&] {
                 reply = "closed";
                 answered = true;
             });
         },
         "closed"},
        {"a prompt",
         [&](bool& answered, std::string& reply) {
             SdlDialogs::shared().showPrompt(prompt, [&](PromptReply r) {
                 reply = r.confirmed ? "OK " + r.text : "Cancel";
                 answered = true;
             });
         },
         "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool answered = false;
        std::string reply;
        c.show(answered, reply);
        ASSERT_TRUE(SdlDialogs::shared().cancelNewest());
        // Prompts have a count of their own in WindowDialogs, so both counts must be zero before
        // the views are checked.
        ASSERT_TRUE(MainLoop::runUntil(
            [&] { return answered && SdlDialogs::shared().openDialogCount() == 0 && WindowDialogs::shared().openPromptCount() == 0; },
            Seconds(5)));
        EXPECT_EQ(reply, c.reply);
        EXPECT_TRUE(OverlayHost::shared().subviews().empty()) << "its views went";
    }
    EXPECT_FALSE(SdlDialogs::shared().cancelNewest()) << "nothing open";

    // Two open: the menu above the alert goes first, then the alert.
    bool alertAnswered = false, menuAnswered = false;
    SdlDialogs::shared().showAlert(alert(), [&](AlertReply) { alertAnswered = true; });
    SdlDialogs::shared().showMenu(menu, [&](MenuReply) { menuAnswered = true; });
    ASSERT_TRUE(SdlDialogs::shared().cancelNewest());
    ASSERT_TRUE(MainLoop::runUntil([&] { return menuAnswered; }, Seconds(5)));
    EXPECT_FALSE(alertAnswered);
    EXPECT_NE(find("alert"), nullptr);
    ASSERT_TRUE(SdlDialogs::shared().cancelNewest());
    ASSERT_TRUE(MainLoop::runUntil([&] { return alertAnswered; }, Seconds(5)));
}

TEST_F(SdlDialogsTest, TheAboutBoxIsLaidOutAgainAtAnotherSize) {
    // Laid out: a 220 x 190 box, the picture (200 x 100) at (10, 10), the text (150 x 60) at (10, 120).
    const AboutBoxLayout laidOut{{220, 190}, {{10, 10}, {200, 100}}, {{10, 120}, {150, 60}}};
    struct Case {
        const char* what;
        CGSize box;
        CGPoint image, text;
    };
    // A box higher than the laid-out 190 keeps the text under the picture, both starting at (400 -
    // 200) / 2 = 100. A wider box of 190 or less puts the text beside the picture: the picture is
    // centred in height, (150 - 100) / 2 = 25 in the last case, and the text starts level with it.
    // The left edges are then 100 and 400, at a width of 800 as of 1024.
    const Case cases[] = {
        {"the laid-out size", {220, 190}, {10, 10}, {10, 120}},
        {"taller: centred by the picture's width", {400, 600}, {100, 10}, {100, 120}},
        {"as tall and wider: the text beside the picture", {800, 190}, {100, 45}, {400, 45}},
        {"shorter", {1024, 150}, {100, 25}, {400, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AboutBoxLayout layout = aboutBoxLayoutAt(laidOut, c.box);
        EXPECT_EQ(layout.box, c.box);
        EXPECT_EQ(layout.image, (CGRect{c.image, {200, 100}}));
        EXPECT_EQ(layout.text, (CGRect{c.text, {150, 60}}));
    }
    struct Window {
        CGSize window;
        CGRect box;
    };
    const Window windows[] = {
        {{1024, 768}, {{402, 289}, {220, 190}}}, // centred
        {{220, 190}, {{0, 0}, {220, 190}}},      // just fits
        {{200, 600}, {{0, 0}, {200, 600}}},      // too narrow: the whole window
        {{800, 150}, {{0, 0}, {800, 150}}},      // too low: the whole window
    };
    // A window too small in one direction makes the box fill both: 200 is narrower than 220, so
    // the box takes the height of 600 as well. Otherwise it is centred, as (1024 - 220) / 2 = 402.
    for (const Window& w : windows) EXPECT_EQ(aboutBoxFrame({220, 190}, w.window), w.box) << w.window.width;
}

TEST_F(SdlDialogsTest, AnOpenAboutBoxFollowsTheWindowsSize) {
    const std::filesystem::path picturePath = std::filesystem::path(tonaro::testing::outputPath("sdl-dialogs-about.png"));
    ASSERT_TRUE(Image(400, 200).writePng(picturePath.string()));
    // The destructor takes the test screen away even when an ASSERT leaves the body early; later
    // tests would otherwise be measured against it.
    struct ScreenScope {
        ~ScreenScope() { Screen::setMainForTesting(std::nullopt); }
    } screenScope;
    Screen::setMainForTesting(ScreenInfo{1024, 768, 1, 60});
    AboutRequest request;
    request.lines = {"Eqwell", "Version: 1.0"};
    request.imagePath = picturePath.string();
    request.hostView = &view;
    SdlDialogs::shared().showAbout(request, [] {});
    const auto box = find("about box"), picture = find("about picture"), backdrop = find("dialog backdrop");
    ASSERT_TRUE(box && picture && backdrop);
    const CGRect laidOut = box->frame();
    const CGRect laidOutPicture = picture->frame();
    EXPECT_EQ(laidOutPicture.size, (CGSize{200, 100})) << "the picture at half its size";
    EXPECT_EQ(laidOut.origin.x, (1024 - laidOut.size.width) / 2) << "centred";

    struct Case {
        const char* what;
        ScreenInfo screen;
        CGRect box;
        CGPoint picture; // in the box
    };
    const Case cases[] = {
        {"narrower than the box: the whole window, the picture centred", {200, 700, 1, 60}, {{0, 0}, {200, 700}}, {0, 10}},
        {"lower than the box: the whole window, the picture at the left", {900, 120, 1, 60}, {{0, 0}, {900, 120}}, {100, 10}},
        {"large again: as laid out, centred", {800, 600, 1, 60},
         {{(800 - laidOut.size.width) / 2, (600 - laidOut.size.height) / 2}, laidOut.size},
         {laidOutPicture.origin.x - laidOut.origin.x, laidOutPicture.origin.y - laidOut.origin.y}},
    };
    // All three sizes are given to the same open box. The last must bring back the first layout,
    // so a fit has to start from the layout made at the opening and not from the previous fit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::setMainForTesting(c.screen);
        // The new size reaches the views while the loop turns, so the frame is awaited. box is
        // still the view found at the start, which means that it is moved and not replaced.
        ASSERT_TRUE(MainLoop::runUntil([&] { return box->frame() == c.box; }, Seconds(5))) << box->frame().size.width;
        EXPECT_EQ(backdrop->frame(), (CGRect{{0, 0}, {c.screen.width, c.screen.height}}));
        EXPECT_EQ(picture->frame().origin.x - box->frame().origin.x, c.picture.x);
        EXPECT_EQ(picture->frame().origin.y - box->frame().origin.y, c.picture.y);
        EXPECT_EQ(picture->frame().size, (CGSize{200, 100}));
    }
    std::filesystem::remove(picturePath);
}

TEST_F(SdlDialogsTest, TheTextBoxEditsInPlaceOverItsFrame) {
    // An offset host view tells the two coordinate systems apart: the request's (20, 10) must
    // appear at (100 + 20, 50 + 10) = (120, 60).
    view.setFrame({{100, 50}, {400, 300}});
    struct Case {
        const char* what;
        bool selectAll;
        const char* typed;
        bool pressReturn;
        const char* text;
        int key;
    };
    // Without selectAll the typing goes after the text, and 7 makes 3.57; with it the whole text
    // is selected and 7 replaces it. Dismissing drops what was typed and answers with the 3.5 of
    // the request.
    const Case cases[] = {
        {"typed after the text", false, "7", true, "3.57", TextBoxReply::kReturn},
        {"the first key replaces a selected text", true, "7", true, "7", TextBoxReply::kReturn},
        {"a click beside dismisses it", false, "7", false, "3.5", TextBoxReply::kDismissed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextBoxRequest request;
        request.text = "3.5";
        request.frame = {{20, 10}, {60, 24}};
        request.selectAll = c.selectAll;
        request.hostView = &view;
        bool answered = false;
        TextBoxReply reply;
        SdlDialogs::shared().showTextBox(request, [&](TextBoxReply r) {
            reply = r;
            answered = true;
        });
        const auto box = find("text box", "3.5");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->frame().origin.x, 120) << "over the frame of the host view";
        EXPECT_EQ(box->frame().origin.y, 60);
        ASSERT_TRUE(TextField::typeIntoEditingField(c.typed));
        if (c.pressReturn)
            ASSERT_TRUE(TextField::pressKeyOfEditingField(TextField::Key::Return));
        else
            clickAt({5, 5});
        ASSERT_TRUE(settle(answered));
        EXPECT_EQ(reply.text, c.text);
        EXPECT_EQ(reply.key, c.key);
    }
}

TEST_F(SdlDialogsTest, ClosingAllDeclinesEveryOpenDialog) {
    bool alertAnswered = false, menuAnswered = false;
    AlertReply alertReply;
    // This and the true below are values that a decline does not give, so the checks at the end
    // pass only if the callbacks really delivered their replies.
    alertReply.button = 5;
    MenuReply menuReply;
    menuReply.chosen = true;
    SdlDialogs::shared().showAlert(alert(), [&](AlertReply r) {
        alertReply = r;
        alertAnswered = true;
    });
    MenuRequest menu;
    menu.items = {{"Copy", 1, true, false, {}}};
    menu.hostView = &view;
    SdlDialogs::shared().showMenu(menu, [&](MenuReply r) {
        menuReply = r;
        menuAnswered = true;
    });
    EXPECT_EQ(SdlDialogs::shared().openDialogCount(), 2u);
    SdlDialogs::shared().closeAll();
    ASSERT_TRUE(MainLoop::runUntil([&] { return alertAnswered && menuAnswered; }, Seconds(5)));
    EXPECT_EQ(alertReply.button, AlertReply::kDeclined);
    EXPECT_FALSE(menuReply.chosen);
}

} // namespace
