// A unit whose editor is open in the window, let go of on a background thread while the main
// thread takes the editor out of the window (as an undo's reload lets go of an insert whose editor
// is shown). Each round races the two sides; any use of a freed plug-in view or graphics view
// shows under the sanitizers. Afterwards the unit is gone and nothing of it is left in the window.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "hostrel/audiounit/AudioUnitViewController.h"
#include "hostrel/audiounit/Hostrel_AUv3_AUX.h"
#include "hostrel/audiounit/QuarviAudioUnit.h"
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "platform/OverlayHost.h"
#include "platform/RunLoop.h"
#include "tests/hostrel/audiounit/ShellUnitTestSupport.h"
#include "tests/support/LoadScale.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;
using tonaro::AudioUnitViewController;
using tonaro::Hostrel_AUv3_AUX;
using tonaro::QuarviAudioUnit;

constexpr int kRounds = 40;
constexpr const char* kSubType = "EQ2S";

/** Who holds the open editor's unit: its view controller, the unit itself (as an engine node
    does) and, for an instance of the plug-in list, the list. */
struct OpenEditor {
    std::shared_ptr<AudioUnitViewController> controller;
    std::shared_ptr<QuarviAudioUnit> unit;
    Hostrel_AUv3_AUX* list = nullptr;
    int32_t id = -1;
};

struct ReleaseCase {
    /** The case's test name. */
    const char* name;
    bool fromList;
    /** What the background thread lets go of. */
    std::function<void(OpenEditor&)> background;
    /** What the main thread lets go of once the editor left the window. */
    std::function<void(OpenEditor&)> main;
};

const ReleaseCase kCases[] = {
    {"ViewControllerAndUnitOnABackgroundThread",
     false,
     [](OpenEditor& e) {
         e.controller.reset();
         e.unit.reset();
     },
     [](OpenEditor&) {}},
    {"UnitOnABackgroundThreadViewControllerOnMain",
     false,
     [](OpenEditor& e) { e.unit.reset(); },
     [](OpenEditor& e) { e.controller.reset(); }},
    {"ListInstanceDeletedOnABackgroundThreadViewControllerOnMain",
     true,
     [](OpenEditor& e) {
         e.list->deletePluginId(uint32_t(e.id));
         e.unit.reset();
     },
     [](OpenEditor& e) { e.controller.reset(); }},
};

void PrintTo(const ReleaseCase& c, std::ostream* out) { *out << c.name; }

class EditorReleaseThreads : public tonaro::testing::ShellUnitTest,
                             public ::testing::WithParamInterface<ReleaseCase> {
protected:
    void SetUp() override {
        ShellUnitTest::SetUp();
        if (!qr::ZCGraphicaOverlayViews::Shared().Device()) GTEST_SKIP() << "no OpenGL ES 3.0 context";
        qr::QuarviComponentInfo component = tonaro::testing::EqwellInfo(kSubType);
        component.pluginFilePath = qr::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK);
        component.compProcCodeDesc.NumInputs = 2;
        list = std::make_unique<Hostrel_AUv3_AUX>([component](qr::ZCQuarviComponentInfoList& out) {
            out.Add(component);
            return 0;
        });
    }

    /** A unit with its editor made and active in the window; false when it could not be shown. */
    bool open(bool fromList, OpenEditor& editor) {
        if (fromList) {
            editor.list = list.get();
            editor.id = list->createPluginInstanceOfType(0);
            if (editor.id < 0) return false;
            editor.controller = list->getViewControllerOfPluginId(uint32_t(editor.id));
        } else {
            editor.controller = std::make_shared<AudioUnitViewController>();
            editor.controller->createAudioUnitWithComponentDescription(tonaro::testing::EqwellDescription(kSubType));
        }
        editor.unit = editor.controller->audioUnit;
        if (!editor.unit) return false;
        const bool made = platform::RunLoop::main().runUntil(
            [&] {
                const qr::ZCPluginGraphicaGS* graphica = editor.unit->pluginGraphica();
                return graphica && graphica->IsViewCreated();
            },
            tonaro::testing::scaledSeconds(10));
        if (!made) return false;
        platform::OverlayHost::shared().addSubview(editor.controller->view());
        return editor.unit->pluginGraphica()->IsViewActive();
    }

    std::unique_ptr<Hostrel_AUv3_AUX> list;
};

TEST_P(EditorReleaseThreads, TheUnitGoesWholeWhileItsEditorLeavesTheWindow) {
    const ReleaseCase& c = GetParam();
    for (int round = 0; round < kRounds; ++round) {
        OpenEditor editor;
        ASSERT_TRUE(open(c.fromList, editor)) << "round " << round << ": the editor did not open in the window";
        const std::weak_ptr<QuarviAudioUnit> unit = editor.unit;
        const std::shared_ptr<platform::OverlayView> layer = editor.controller->view();
        // Both sides start at once.
        std::atomic<bool> ready{false}, go{false}, released{false};
        std::thread releaser([&] {
            ready.store(true);
            while (!go.load()) {
            }
            c.background(editor);
            released.store(true);
        });
        while (!ready.load()) {
        }
        go.store(true);
        platform::OverlayHost::shared().removeSubview(layer.get());
        c.main(editor);
        const bool ended = platform::RunLoop::main().runUntil([&] { return released.load(); },
                                                              tonaro::testing::scaledSeconds(30));
        // A release that hangs ends the program here (the thread is left joinable).
        ASSERT_TRUE(ended) << "round " << round << ": the background release did not end";
        releaser.join();
        // A teardown handed to the main queue runs when the loop turns.
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return unit.expired(); },
                                                       tonaro::testing::scaledSeconds(10)))
            << "round " << round << ": the unit outlived everything that held it";
        EXPECT_FALSE(platform::OverlayHost::shared().contains(layer.get())) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(LetGoOf, EditorReleaseThreads, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

} // namespace
