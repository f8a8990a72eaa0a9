// The text view's scripted editing with its keyboard notices, and the web view's navigation
// policy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/TextInput.h"
#include "platform/WebView.h"

namespace platform {
namespace {

// Logs each call in order, so that one comparison checks both which notices came and their
// sequence. `allow` is the answer to the question whether editing may begin.
struct Delegate final : TextViewDelegate {
    bool allow = true;
    std::vector<std::string> calls;
    bool textViewShouldBeginEditing(TextView&) override {
        calls.push_back("should");
        return allow;
    }
    void textViewDidBeginEditing(TextView&) override { calls.push_back("began"); }
    void textViewDidEndEditing(TextView&) override { calls.push_back("ended"); }
    void textViewDidChange(TextView& view) override { calls.push_back("changed:" + view.text()); }
};

TEST(TextView, EditsOnlyAsFirstResponderAndTellsTheKeyboardsHeight) {
    ScreenKeyboard::setHeightForTesting(300);
    std::vector<double> heights;
    std::vector<std::string> notices;
    auto& center = NotificationCenter::defaultCenter();
    // Both tokens are declared after the vectors their callbacks fill, so they are destroyed
    // before them.
    ObserverToken shown = center.observe(ScreenKeyboard::kDidShowNotification, nullptr, [&](const Notification& n) {
        notices.push_back("shown");
        heights.push_back(n.userInfo.rectValue(ScreenKeyboard::kEndFrameKey).height);
    });
    ObserverToken hidden = center.observe(ScreenKeyboard::kWillHideNotification, nullptr,
                                          [&](const Notification&) { notices.push_back("hidden"); });
    TextView view;
    Delegate delegate;
    view.setDelegate(&delegate);
    // Typing before the view is first responder changes nothing; the list of calls below has no
    // entry for it.
    EXPECT_FALSE(view.typeText("x")) << "not editing";
    EXPECT_FALSE(TextView::typeIntoEditingView("x"));
    delegate.allow = false;
    // The delegate's refusal leaves a lone "should" in the calls, with no "began" and no keyboard
    // notice.
    EXPECT_FALSE(view.becomeFirstResponder());
    delegate.allow = true;
    ASSERT_TRUE(view.becomeFirstResponder());
    EXPECT_TRUE(TextView::typeIntoEditingView("Ab"));
    EXPECT_TRUE(TextView::pressKeyOfEditingView(TextField::Key::Return));
    // The euro sign is three bytes in UTF-8. Deleting backward must take all three, or a broken
    // character would stay behind.
    view.typeText("€");
    view.deleteBackward();
    EXPECT_EQ(view.text(), "Ab\n");
    view.resignFirstResponder();
    EXPECT_FALSE(TextView::pressKeyOfEditingView(TextField::Key::Backspace));
    // The first "should" is the refused attempt and the second the accepted one. Each edit then
    // tells the whole text as it stands after it.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"should", "should", "began", "changed:Ab", "changed:Ab\n",
                                                        "changed:Ab\n€", "changed:Ab\n", "ended"}));
    EXPECT_EQ(notices, (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_EQ(heights, (std::vector<double>{300}));
    view.setEditable(false);
    EXPECT_FALSE(view.becomeFirstResponder());
    // The delegate is declared after the view and destroyed before it, so the view must let go of
    // it first.
    view.setDelegate(nullptr);
    ScreenKeyboard::setHeightForTesting(-1);
}

TEST(WebView, ThePolicyDecidesEveryLoadAndNavigation) {
    RecordingUrlOpener opener;
    // The opener is a local object, installed for the whole process. It has to be uninstalled
    // before the test ends, or a pointer to a destroyed object would remain.
    UrlOpener::install(&opener);
    WebView view;
    std::vector<std::string> asked;
    view.setNavigationPolicy([&](const std::string& url) {
        asked.push_back(url);
        // Only addresses that begin with `file:` pass; the http page and the javascript link are
        // cancelled.
        return url.rfind("file:", 0) == 0 ? NavigationAction::Allow : NavigationAction::Cancel;
    });
    EXPECT_FALSE(view.reload()) << "no page yet";
    EXPECT_FALSE(view.load("http://example.org/", true, 60));
    // A load the policy cancels is not counted.
    EXPECT_EQ(view.loadCount(), 0);
    EXPECT_TRUE(view.load("file:///help/View.html", true, 60));
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"file:///help/View.html"}))
        << "without a web engine the page goes to the system browser";
    EXPECT_FALSE(view.navigate("javascript:void(0)"));
    // A cancelled navigation leaves the current page as it was.
    EXPECT_EQ(view.currentURL(), "file:///help/View.html");
    EXPECT_TRUE(view.navigate("file:///help/Other.html"));
    EXPECT_TRUE(view.reload());
    // Two loads and two navigations make four questions, so neither reload adds one.
    EXPECT_EQ(asked.size(), 4u);
    UrlOpener::install(nullptr);
}

} // namespace
} // namespace platform
