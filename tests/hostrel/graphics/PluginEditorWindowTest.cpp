// The pass-through test plug-in's editor in a real window on a virtual X server: its view
// controller's view laid over the scene in the panel's frame, as the effect panel lays it, shows
// the plug-in's background and toggle there; a real X click on the toggle flips it, and a click
// beside the editor reaches the scene's view. Screenshots are left beside the test's output.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "platform/Application.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "quarvilib/foundation/resources/RM.h"
#include "tests/App/XServerScreen.h"
#include "tests/support/ScenePresenter.h"
#include "tests/support/Shell.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

constexpr const char* kWindowTitle = "plug-in editor window test";
constexpr int kWindowWidth = 800, kWindowHeight = 600;
constexpr uint8_t kScene[3] = {25, 50, 125};
// The panel: the plug-in's 1024 x 335 at half size, its toggle (80..280 x 100..235) at 40..140 x 350..417.
constexpr platform::CGRect kPanel{{0, 300}, {512, 167.5}};
constexpr int kToggleX = 90, kToggleY = 384;
// A point of the toggle beside its knob, whichever side the knob is on.
constexpr int kSampleX = 90, kSampleY = 353;
constexpr uint8_t kBackground[3] = {40, 44, 52}, kToggleOff[3] = {90, 90, 90}, kToggleOn[3] = {60, 200, 90};

/** The scene graph's view: counts the touches that reach it. */
class SceneView final : public platform::View {
public:
    void touchesBegan(const Touches&) override { ++began; }
    int began = 0;
};

/** A unit whose graphics view draws the test plug-in, loaded through its own proxy. */
class TestPassUnit final : public tonaro::QuarviAudioUnit {
public:
    TestPassUnit() {
        qr::QuarviComponentInfo info;
        info.componentType = qr::ZCFourCC("aufx");
        info.componentSubType = qr::ZCFourCC("TPas");
        info.shortName = "TestPass";
        info.pluginFilePath = qr::FM::ZCStPath((std::string(TONARO_TEST_FRAMEWORKS) + "/TestPass.framework").c_str());
        proxy.SetComponentInfo(info);
        // The fixture's instance creation answers its instance count, which the proxy keeps as its code.
        started = proxy.LoadPluginDLL() == 0 && proxy.CreateAlg() == 1;
        proxy.SetErrorCode(0);
        graphica.reset(qr::ZCPluginGraphicaGS::CreateGraphicaGS("Primary", qr::ZCPluginGraphicaGS::sCurrentGraphicEngine,
                                                                nullptr, &qr::ZCGraphicaOverlayViews::Shared()));
        graphica->Init(&proxy, &IgnoreHostCall, 1, false);
        wrapper = qrQuarviV12_6_0_140_ZCPluginGraphicaObjC::initWithGraphica(graphica.get());
    }
    ~TestPassUnit() override {
        wrapper.reset();
        graphica.reset();
        proxy.DisposeAlg();
        proxy.UnloadPluginDLL();
    }
    qrQuarviV12_6_0_140_ZCPluginGraphicaObjC* pluginGraphicaObjC() const override { return wrapper.get(); }
    /** The size report fits the view again, as the unit's host callback does. */
    static int32_t IgnoreHostCall(int32_t, int64_t, void*, void*, void*) { return 0; }

    qr::ZCPluginInstanceProxy proxy;
    bool started = false;
    std::unique_ptr<qr::ZCPluginGraphicaGS> graphica;
    std::unique_ptr<qrQuarviV12_6_0_140_ZCPluginGraphicaObjC> wrapper;
};

tonaro::testing::ScenePresenter* gPresenter = nullptr;

bool pumpUntil(const std::function<bool()>& done, int seconds = 10) {
    return tonaro::testing::pumpWindowUntil(
        [&] {
            if (gPresenter) gPresenter->present();
            return done();
        },
        std::chrono::seconds(seconds));
}

bool near(const uint8_t* pixel, const uint8_t* colour, int tolerance = 12) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(pixel[i]) - int(colour[i])) > tolerance) return false;
    return true;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

class WindowShots {
public:
    explicit WindowShots(platform::Window& window) : window_(window) {
        std::filesystem::create_directories(folder_);
    }
    std::optional<platform::Image> take() {
        int left = 0, top = 0;
        SDL_GetWindowPosition(static_cast<SDL_Window*>(window_.nativeHandle()), &left, &top);
        return tonaro::testing::XServerScreen().capture(left, top, kWindowWidth, kWindowHeight);
    }
    void keep(const std::optional<platform::Image>& shot, const std::string& name) const {
        if (shot) shot->writePng((folder_ / (name + ".png")).string());
    }

private:
    platform::Window& window_;
    const std::filesystem::path folder_ = std::filesystem::current_path() / "plugin-editor-window";
};

/** Opens the editor in a window and clicks it; answers what went wrong, empty when nothing did. */
std::string clickTheEditorInAWindow() {
    tonaro::testing::VirtualDisplay display("1024x768x24", 780);
    if (!display.start()) return "Xvfb did not start";
    setenv("TONARO_SCREEN", "800x600", 1);
    platform::Application& app = platform::Application::shared();
    if (!app.openWindow(kWindowTitle)) return "no window opened";
    platform::Window* window = platform::Window::main();
    if (!window || window->pixelWidth() != kWindowWidth) return "the window is not 800 pixels wide";
    SceneView scene;
    app.setRootView(&scene);
    tonaro::testing::ScenePresenter presenter(*window, {kScene[0], kScene[1], kScene[2]});
    gPresenter = &presenter;
    if (qr::RM::Init(0, "Tests") != 0) return "no resource manager";
    if (!qr::ZCGraphicaOverlayViews::Shared().Device()) return "no OpenGL ES 3.0 device";

    auto unit = std::make_shared<TestPassUnit>();
    if (!unit->started) return "the test plug-in did not start";
    auto controller = std::make_shared<tonaro::AudioUnitViewController>();
    controller->audioUnit = unit;
    controller->connectViewWithAU();
    if (!pumpUntil([&] { return unit->graphica->IsViewCreated(); })) return "no plug-in view made";
    // As the effect panel lays the unit's view over the app.
    const auto layer = controller->view();
    layer->setFrame(kPanel);
    platform::OverlayHost::shared().addSubview(layer);
    if (!unit->graphica->IsViewActive()) return "the plug-in view is not active in the window";

    WindowShots shots(*window);
    std::optional<platform::Image> before;
    const bool drawn = pumpUntil([&] {
        before = shots.take();
        return before && near(before->at(300, 330), kBackground) && near(before->at(kSampleX, kSampleY), kToggleOff);
    });
    shots.keep(before, "editor");
    if (!drawn) return "the editor's background and toggle are not in the panel's frame";
    if (!near(before->at(300, 200), kScene) || !near(before->at(700, 400), kScene)) return "the scene is not around the editor";

    const std::string id =
        trimmed(tonaro::testing::runCommand(std::string("xdotool search --name '") + kWindowTitle + "' 2>/dev/null | head -1"));
    if (id.empty()) return "the window is not on the X server";
    const auto click = [&](int x, int y) {
        tonaro::testing::runCommand("xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                                    std::to_string(y) + " click 1 2>/dev/null");
    };
    click(kToggleX, kToggleY);
    std::optional<platform::Image> on;
    if (!pumpUntil([&] {
            on = shots.take();
            return on && near(on->at(kSampleX, kSampleY), kToggleOn);
        }))
        return "a click on the toggle did not flip it";
    shots.keep(on, "toggle-on");
    if (scene.began != 0) return "the click on the editor reached the scene";

    click(650, 150);
    if (!pumpUntil([&] { return scene.began == 1; })) return "a click beside the editor did not reach the scene";
    const auto after = shots.take();
    shots.keep(after, "click-outside");
    if (!after || !near(after->at(kSampleX, kSampleY), kToggleOn)) return "the click beside the editor changed it";

    platform::OverlayHost::shared().removeSubview(layer.get());
    if (unit->graphica->IsViewActive()) return "the plug-in view stayed active out of the window";
    controller.reset();
    if (unit->graphica->IsViewCreated()) return "the plug-in view outlived its view controller";
    gPresenter = nullptr;
    return {};
}

TEST(PluginEditorWindowDeathTest, TheEditorShowsInItsFrameAndTakesTheClicksOnIt) {
    TONARO_EXPECT_WINDOW_CHECK(clickTheEditorInAWindow());
}

} // namespace
