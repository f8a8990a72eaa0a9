#include "platform/SdlDialogs.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "platform/TextInput.h"
#include "platform/View.h"

namespace {

using namespace platform;

/** Clicks overlay views by their kind and title, as the window's mouse would. */
class SdlDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { OverlayHost::shared().resetForTesting(); }
    void TearDown() override {
        SdlDialogs::shared().closeAll();
        MainLoop::runUntil([] { return SdlDialogs::shared().openDialogCount() == 0; }, Seconds(5));
        OverlayHost::shared().resetForTesting();
    }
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
    static bool click(const std::string& kind, const std::string& title = {}) {
        const auto view = find(kind, title);
        if (!view) return false;
        const CGRect f = view->frame();
        clickAt({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
        return true;
    }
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
        ASSERT_NE(find("alert", "Replace Preset\n\nA preset of that name exists."), nullptr);
        EXPECT_TRUE(click("dialog backdrop"));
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

TEST_F(SdlDialogsTest, TheTextBoxEditsInPlaceOverItsFrame) {
    view.setFrame({{100, 50}, {400, 300}});
    struct Case {
        const char* what;
        bool selectAll;
        const char* typed;
        bool pressReturn;
        const char* text;
        int key;
    };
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
