// The toolbar's about command shows the plug-in's lines over its view.
#include <gtest/gtest.h>

#include <string>

#include "platform/RunLoop.h"
#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/ios/PluginViewManagerAboutBox.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "tests/quarvilib/gui/events/DispatchTestSupport.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
namespace pvm = qr::PluginViewManager;

class AboutBoxTest : public ::testing::Test {
protected:
    // The algorithm needs its name before the about command runs, as the title and the first line
    // are built from it.
    void SetUp() override {
        ASSERT_NE(hosted.view, nullptr);
        view = hosted.view;
        algorithm.SetAlgName("Eqwell");
        gui.InitGui(&algorithm, 0);
    }
    // Also runs after the test that never sets a view, so the reset has to work without one.
    void TearDown() override {
        gui.ResetPluginView();
        gui.Dispose();
    }

    // The order of these members matters. The container pointer is declared before the algorithm
    // and the GUI, whose initialisers use it, and destruction runs in reverse, so the GUI goes
    // before the algorithm and the hosted view.
    dispatchtest::HostedPluginView hosted{400, 300};
    pvm::ZSPluginView* view = nullptr;
    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    qr::CStandardGUI_X gui{container, "Primary"};
};

TEST_F(AboutBoxTest, TheAboutCommandShowsTheTitleAndTheNonEmptyLines) {
    platform::ScriptedDialogs scripted;
    scripted.pressAlertButton(0);
    gui.SetPluginView(view);
    gui.System_ExecuteAbout();
    // The answer counts as used once the alert has been shown and its button pressed. The main
    // loop has to run for that, for five seconds at most.
    ASSERT_TRUE(platform::MainLoop::runUntil([&] { return scripted.pendingAnswers() == 0; }, platform::Seconds(5)));
    ASSERT_EQ(scripted.alerts().size(), 1u);
    const platform::AlertRequest& shown = scripted.alerts()[0];
    EXPECT_EQ(shown.title, "About Eqwell...");
    // rfind with position 0 matches at the start only, so the message must begin with these lines.
    EXPECT_EQ(shown.message.rfind("Eqwell\nVersion: ", 0), 0u) << shown.message;
    EXPECT_NE(shown.message.find("Process Type:  [64bit]"), std::string::npos) << shown.message;
    EXPECT_EQ(shown.message.find("unknown shell"), std::string::npos) << "no shell line without a shell file name";
    // The opaque handle is cast to the concrete view class first, and only then to its platform
    // base, so that the compiler can adjust the pointer.
    EXPECT_EQ(shown.hostView, static_cast<const platform::View*>(static_cast<pvm::QuarviView*>(view)));
}

/** The host's answer to the process-code width query, and what it was asked. */
struct WidthHost {
    int32_t kind = 0, bits = 0;
    int asked = 0;
    static constexpr int kWidthSelector = 65;
    // The reference constant carries the host's address, which is how a plain function reaches the
    // counters of the current case.
    static int Callback(int operation, int64_t refCon, void* a, void* b, void* c) {
        if (operation != kWidthSelector) return 0; // the other host calls of a GUI's life
        auto& host = *reinterpret_cast<WidthHost*>(refCon);
        ++host.asked;
        *static_cast<int32_t*>(a) = host.kind;
        *static_cast<int32_t*>(b) = host.bits;
        EXPECT_EQ(b, c) << "the width's place is passed twice";
        return 0;
    }
};

TEST(AboutBoxProcessCodeWidth, OnlyANetworkShellComponentAsksItsHostWhichAnswers32WithKindTwo) {
    struct Case {
        const char* type;
        int32_t kind, bits;
        int width;
        bool asks;
    } const cases[] = {
        {"fhPI", 2, 1, 32, true}, {"gfNT", 2, 1, 32, true}, {"gfXP", 2, 0, 64, true},
        {"gfDS", 1, 1, 64, true}, {"raPI", 2, 1, 64, false}, {"pDPI", 2, 1, 64, false},
    };
    for (const Case& c : cases) {
        qr::QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
        // The type is set before the algorithm is built from the component, and the callback is
        // installed before InitGui, so the GUI finds both in place.
        component.componentType = qr::ZCFourCC(c.type);
        qr::ZTResContainerType* container = nullptr;
        tonaro::testing::TestAlgorithm algorithm(container, component);
        WidthHost host{c.kind, c.bits};
        algorithm.SetExecCallBack(&WidthHost::Callback, reinterpret_cast<int64_t>(&host));
        qr::CStandardGUI_X gui(container, "Primary");
        gui.InitGui(&algorithm, 0);
        EXPECT_EQ(gui.GteNumBitsOfProcessCodeArch(), c.width) << c.type;
        // The count covers the GUI's whole life up to here, so an asking type must put the
        // question exactly once.
        EXPECT_EQ(host.asked, c.asks ? 1 : 0) << c.type;
        gui.Dispose();
    }
}

TEST_F(AboutBoxTest, WithoutAViewNothingIsShown) {
    platform::ScriptedDialogs scripted; // any dialog would fail the test
    gui.System_ExecuteAbout();
    pvm::ZCAboutBoxInfo info(container);
    info.fLines = {"line"};
    // Having a line to show is not enough: options without a parent view make the call fail with
    // -1.
    EXPECT_EQ(pvm::ActivateAboutBox(info, pvm::ZCPluginViewCreateOptions{}), -1);
    // The condition is never true, so the loop runs for its full 0.05 s and gives a dialog queued
    // for later the time to appear.
    platform::MainLoop::runUntil([] { return false; }, platform::Seconds(0.05));
    EXPECT_TRUE(scripted.shown().empty());
}

} // namespace
