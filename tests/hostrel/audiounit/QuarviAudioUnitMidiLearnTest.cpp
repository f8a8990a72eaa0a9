// MIDI learn on the real equaliser's editor in the window's overlay layer: a right click on a gain
// knob opens its MIDI menu over the knob, "Learn" there and a controller scheduled on the unit's
// MIDI event block attach the controller to the knob, and the controller's later values move the
// knob's parameter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/CZSAUv3IOSView.h"
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "platform/Dialogs.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "quarvilib/controls/ZCAutomationControl.h"
#include "tests/hostrel/audiounit/EqwellUnitAccess.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using platform::CGPoint;
using platform::OverlayPointerEvent;
using tonaro::testing::Algorithm;
using tonaro::testing::ParamState;
using tonaro::testing::RenderDriver;

/** The editor's design size and its first band's gain knob (centre), in plug-in points. */
constexpr double kDesignWidth = 960, kDesignHeight = 632;
constexpr double kKnobX = 54, kKnobY = 422;
constexpr const char* kKnob = "Band 1 Gain";
/** The controller view in the window: the editor at half its size, off the window's origin. */
constexpr platform::CGRect kLayer{{100, 50}, {kDesignWidth / 2, kDesignHeight / 2}};
constexpr uint8_t kControlChange = 0xB0, kController = 20;

/** Menus answered with the item of a title; what was shown is kept. */
class MenuChooser final : public platform::DialogBackEnd {
public:
    explicit MenuChooser(std::string title) : title_(std::move(title)) { platform::Dialogs::shared().setBackEnd(this); }
    ~MenuChooser() override { platform::Dialogs::shared().setBackEnd(nullptr); }

    void showPrompt(const platform::PromptRequest&, std::function<void(platform::PromptReply)> done) override { done({}); }
    void showAlert(const platform::AlertRequest&, std::function<void(platform::AlertReply)> done) override { done({}); }
    void showMenu(const platform::MenuRequest& request, std::function<void(platform::MenuReply)> done) override {
        shown.push_back(request);
        platform::MenuReply reply;
        for (std::size_t i = 0; i < request.items.size(); ++i)
            if (request.items[i].title == title_ && request.items[i].enabled) {
                reply.chosen = true;
                reply.path = {i};
                reply.tag = request.items[i].tag;
            }
        done(reply);
    }

    std::vector<platform::MenuRequest> shown;

private:
    std::string title_;
};

std::vector<std::string> Titles(const platform::MenuRequest& request) {
    std::vector<std::string> titles;
    for (const auto& item : request.items) titles.push_back(item.title);
    return titles;
}

class QuarviAudioUnitMidiLearn : public tonaro::testing::ShellUnitTest {
protected:
    void TearDown() override {
        platform::OverlayHost::shared().removeSubview(layer.get());
        ShellUnitTest::TearDown();
    }

    /** The unit's editor in the controller view, in the window, drawn until it has its size. */
    bool showEditor(tonaro::QuarviAudioUnit& unit) {
        layer->setFrame(kLayer);
        host = std::make_unique<CZSAUv3IOSView>(layer);
        host->setAudioUnit(&unit);
        platform::OverlayHost::shared().addSubview(layer);
        qr::ZCPluginGraphicaGS* graphica = unit.pluginGraphica();
        if (!graphica || !graphica->IsViewActive()) return false;
        for (int frame = 0; frame < 20; ++frame) {
            qr::ZCGraphicaOverlayViews::Shared().DrawFrame(graphica->GetPluginViewRef());
            platform::MainLoop::drain();
        }
        return std::abs(graphica->GetGUIScale() - 0.5) < 1e-6;
    }

    /** A controller value through the unit's MIDI event block, taken by the next render cycle. */
    void sendController(tonaro::QuarviAudioUnit& unit, RenderDriver& driver, uint8_t value) {
        const uint8_t bytes[3] = {kControlChange, kController, value};
        unit.scheduleMIDIEventBlock()(platform::AUEventSampleTimeImmediate, 0, 3, bytes);
        std::vector<std::vector<float>> output;
        ASSERT_EQ(driver.cycle(silence, 0, 256, output), 0);
    }

    std::shared_ptr<tonaro::QuarviAudioUnit> unit; // outlives the host view, which lets go of it
    std::shared_ptr<platform::OverlayView> layer = std::make_shared<platform::OverlayView>("controller");
    std::unique_ptr<CZSAUv3IOSView> host;
    const std::vector<std::vector<float>> silence{2, std::vector<float>(256)};
};

TEST_F(QuarviAudioUnitMidiLearn, LearnFromTheKnobsMenuAttachesAControllerWhoseValuesMoveTheKnob) {
    if (!qr::ZCGraphicaOverlayViews::Shared().Device()) GTEST_SKIP() << "no OpenGL ES 3.0 context";
    unit = running("EQ4S");
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(showEditor(*unit)) << "the editor did not take its place at half size";
    qr::ZCAutomationControl* knob = Algorithm(*unit).GetAutomationControlByName(kKnob);
    ASSERT_NE(knob, nullptr);
    const int32_t param = knob->GetLeadParamID();
    RenderDriver driver(*unit, 2);

    MenuChooser chooser("Learn");
    const CGPoint atKnob{kLayer.origin.x + kKnobX / 2, kLayer.origin.y + kKnobY / 2};
    auto& overlay = platform::OverlayHost::shared();
    ASSERT_TRUE(overlay.dispatchMouseDown(OverlayPointerEvent::Button::Secondary, 1, atKnob));
    overlay.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, atKnob);
    ASSERT_EQ(chooser.shown.size(), 1u) << "the right click opened no menu";
    const platform::MenuRequest& menu = chooser.shown[0];
    EXPECT_EQ(Titles(menu), (std::vector<std::string>{kKnob, "", "Learn"}));
    EXPECT_EQ(menu.hostView, nullptr) << "placed in the window's points";
    EXPECT_NEAR(menu.point.x, atKnob.x, 1);
    EXPECT_NEAR(menu.point.y, atKnob.y, 1);
    EXPECT_TRUE(knob->GetMIDILearn());
    const double before = ParamState(*unit, param);

    sendController(*unit, driver, 0);
    EXPECT_FALSE(knob->GetMIDILearn()) << "the controller ended the learn";
    EXPECT_EQ(knob->GetMIDIControlID(), kController);
    EXPECT_EQ(ParamState(*unit, param), before) << "the learning value itself sets nothing";

    const struct {
        uint8_t value;
        double state;
    } values[] = {{127, 1000}, {0, 0}, {64, 503}};
    for (const auto& v : values) {
        sendController(*unit, driver, v.value);
        EXPECT_NEAR(ParamState(*unit, param), v.state, 1) << "controller value " << int(v.value);
    }

    // A second right click offers to clear the attachment.
    MenuChooser clearing("Clear");
    ASSERT_TRUE(overlay.dispatchMouseDown(OverlayPointerEvent::Button::Secondary, 1, atKnob));
    overlay.dispatchPointer(OverlayPointerEvent::Phase::Up, OverlayPointerEvent::kMouseId, atKnob);
    ASSERT_EQ(clearing.shown.size(), 1u);
    EXPECT_EQ(knob->GetMIDIControlID(), -1);
    const double cleared = ParamState(*unit, param);
    sendController(*unit, driver, 127);
    EXPECT_EQ(ParamState(*unit, param), cleared) << "a cleared knob follows no controller";
}

} // namespace
