// The effect panel base and pattern on the chorus, filter and enhancer panels: which effect
// a panel edits, undo steps, placement, texture loading, refresh gating, the writes of a
// touch by phase and their refusal while the song is rebuilt (also on the Beatloom pad and a
// channel strip knob that switches its module on), the one-tap controls of the Beatloom,
// channel strip, Veritone, bit reduction, stereo width and tape delay panels refused then too,
// hit areas, previews, and each panel's laws and texts.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Pixwell/Nodes/PWKnob.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "View/Effects/EffectBeatloomView.h"
#include "View/Effects/EffectBitReductionView.h"
#include "View/Effects/EffectChannelStripView.h"
#include "View/Effects/EffectChorusView.h"
#include "View/Effects/EffectEnhancerView.h"
#include "View/Effects/EffectFilterView.h"
#include "View/Effects/EffectStereoWidthView.h"
#include "View/Effects/EffectTapeDelayView.h"
#include "View/Effects/EffectVeritoneView.h"
#include "tests/View/Effects/EffectPanelGestures.h"
#include "tests/View/Effects/EffectTestSupport.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;
using test::EffectScene;

// Track inserts carry their track in the hundreds, so 201 belongs to track 2. This is why the undo
// calls below read "undo 14 2".
constexpr int32_t kTarget = 201;

/** A panel of the effect class that counts its refreshes. */
template <typename Effect> class CountingPanel final : public EffectTemplateView {
public:
    // The class named here is the one getEffect accepts, compared exactly. A panel made for the
    // base class therefore finds nothing at a target that holds a chorus.
    CountingPanel(Pixwell& pixwell, PWNodeGroup* parent) : EffectTemplateView(pixwell, parent, 2) {
        setEffectClass<Effect>();
        setPanelSize("effect_bg");
    }
    int refreshes = 0;

private:
    // Runs when the base has found an effect and lets the refresh through, so the counter measures
    // the gating in update and setVisible and not the number of times they are called.
    void updateFrom(SNEffectTemplate&) override { ++refreshes; }
};

template <typename Panel> struct PanelRig {
    // The order matters: the effect is registered before the panel gets its target and is shown,
    // because showing refreshes the panel from the effect. The final take drops the calls of the
    // setup, so a test sees its own gestures from the first entry on.
    explicit PanelRig(std::shared_ptr<SNEffectTemplate> effect, float scale = 1.0f) : scene(scale) {
        scene.services.add(kTarget, std::move(effect));
        panel = std::make_unique<Panel>(scene.root(), nullptr, 2);
        panel->setTargetId(kTarget);
        panel->setFrame({{0, 0}, {scene.root().screenSize().width, 342}});
        panel->setVisible(true);
        scene.services.take();
    }
    /** A panel point in scene pixels. */
    CGPoint scene_(CGPoint p) const {
        // Control frames are relative to the panel's root group while touches arrive in scene
        // pixels, so the group's origin has to be added.
        const CGPoint o = panel->rootGroup()->frame().origin;
        return {p.x + o.x, p.y + o.y};
    }
    CGPoint at(const CGRect& panelFrame) const { return scene_(centre(panelFrame)); }

    // The scene is declared before the panel so that it is built first and destroyed last. The
    // panel is constructed on the scene's root and must not outlive it.
    EffectScene scene;
    std::unique_ptr<Panel> panel;
};

// Base

TEST(EffectPanelBase, GetEffectAcceptsOnlyTheExactClass) {
    PanelRig<EffectFilterView> rig(std::make_shared<SNFilter>());
    EXPECT_NE(rig.panel->getEffect(), nullptr);
    // Adding at an occupied target replaces the effect there, so the same panel with the same
    // target now meets a chorus and has to answer null.
    rig.scene.services.add(kTarget, std::make_shared<SNDravikChorus>());
    EXPECT_EQ(rig.panel->getEffect(), nullptr);
    // The base's own class does not take its subclasses either.
    CountingPanel<SNEffectTemplate> base(rig.scene.root(), nullptr);
    base.setTargetId(kTarget);
    EXPECT_EQ(base.getEffect(), nullptr);
    rig.panel->setTargetId(0);
    EXPECT_EQ(rig.panel->getEffect(), nullptr);
}

TEST(EffectPanelBase, UndoStepsNameTheTrackOfTrackInserts) {
    // From 101 up the track is the target divided by 100 without the remainder: 1250 gives 12.
    // Target 100 still gives 0 although 100 / 100 is 1, and so do zero and the negative targets.
    const struct {
        int32_t target;
        uint16_t track;
    } cases[] = {{0, 0}, {100, 0}, {101, 1}, {1250, 12}, {-101, 0}, {-10100, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(EffectTemplateView::undoTrackNumber(c.target), c.track) << c.target;
    PanelRig<EffectFilterView> rig(std::make_shared<SNFilter>());
    // Without a target the undo step is still saved, under track 0.
    rig.panel->setTargetId(0);
    rig.panel->saveUndo();
    EXPECT_EQ(rig.scene.services.take(), (Calls{"undo 14 0"}));
}

TEST(EffectPanelBase, FramePlacesTheAnchorWithoutResizing) {
    PanelRig<EffectChorusView> rig(std::make_shared<SNDravikChorus>());
    const platform::CGSize size = rig.panel->rootGroup()->size();
    // The frame's width and height serve to find the anchor, not to scale the panel: x is the
    // middle of the top or bottom edge, 10 + 200 / 2 = 110, and y is taken over as 5.
    rig.panel->setFrame({{10, 5}, {200, 50}});
    EXPECT_EQ(rig.panel->rootGroup()->position().x, 110);
    EXPECT_EQ(rig.panel->rootGroup()->position().y, 5);
    EXPECT_EQ(rig.panel->rootGroup()->size(), size);
    const CGPoint logo = GuiConstants::sharedInstance().getPoint(EffectTemplateView::kLogoEntry);
    // The logo's entry counts from the right edge of the background, so its x has the background's
    // width added. A wider background moves the logo along with it.
    EXPECT_EQ(rig.panel->logo()->position().x, logo.x + rig.panel->bg()->size().width);
}

TEST(EffectPanelBase, LargeTexturesAreLoadedOnlyWhileShown) {
    EffectScene scene;
    scene.services.add(kTarget, std::make_shared<SNDravikChorus>());
    // The panel is built by hand here because PanelRig shows its panel at once, and the first
    // check needs one that has a target but was not shown yet.
    EffectChorusView panel(scene.root(), nullptr, 2);
    panel.setTargetId(kTarget);
    const auto loaded = [](PWNode* node) { return node->getTextureForState(0)->loaded(); };
    for (PWNode* node : {panel.bg(), panel.panel(), panel.wavemax()})
        EXPECT_FALSE(loaded(node));
    panel.setVisible(true);
    for (PWNode* node : {panel.bg(), panel.panel(), panel.wavemax()})
        EXPECT_TRUE(loaded(node));
    // Hiding has to release the textures again. A panel that loads on showing but does not unload
    // on hiding would keep its large pictures in memory for as long as it exists.
    panel.setVisible(false);
    for (PWNode* node : {panel.bg(), panel.panel(), panel.wavemax()})
        EXPECT_FALSE(loaded(node));
}

TEST(EffectPanelBase, RefreshesOnlyWhenItCanShowTheEffect) {
    EffectScene scene;
    scene.services.add(kTarget, std::make_shared<SNDravikChorus>());
    PWNodeGroup* parent = scene.root().addGroupAtZ(1);
    parent->setVisible(true);
    CountingPanel<SNDravikChorus> panel(scene.root(), parent);
    // The target is set while the panel is still hidden, which must not refresh it. The count of 1
    // after two calls of setVisible covers this as well as the repeated showing.
    panel.setTargetId(kTarget);
    panel.setVisible(true);
    panel.setVisible(true);
    EXPECT_EQ(panel.refreshes, 1) << "showing a shown panel refreshes it again";
    const struct {
        const char* state;
        std::function<void()> set, reset;
    } cases[] = {
        {"unloading", [&] { panel.setUnloading(true); }, [&] { panel.setUnloading(false); }},
        {"without target", [&] { panel.setTargetId(0); }, [&] { panel.setTargetId(kTarget); }},
        {"without effect", [&] { scene.services.remove(kTarget); },
         [&] { scene.services.add(kTarget, std::make_shared<SNDravikChorus>()); }},
        {"hidden", [&] { panel.setVisible(false); }, [&] { panel.setVisible(true); }},
        {"under a hidden parent", [&] { parent->setVisible(false); }, [&] { parent->setVisible(true); }},
    };
    for (const auto& c : cases) {
        c.set();
        // Read after the blocking state is set and before update, since entering or leaving a
        // state may itself refresh the panel. Only the refresh asked for in between is measured.
        const int before = panel.refreshes;
        panel.update();
        EXPECT_EQ(panel.refreshes, before) << c.state;
        c.reset();
    }
    // With every state undone, one update gives exactly one refresh. A reset that left its block
    // behind would fail here.
    const int before = panel.refreshes;
    panel.update();
    EXPECT_EQ(panel.refreshes, before + 1);
}

// Writes by touch phase

TEST(EffectPanelPattern, ASliderGestureRecordsItsEndsAndSavesOneUndoStep) {
    for (const bool cancelled : {false, true}) {
        PanelRig<EffectChorusView> rig(std::make_shared<SNDravikChorus>());
        PWSlider& depth = *rig.panel->depthSlider();
        const CGRect f = depth.frame();
        // The finger lands 20 points above the slider's lower end, which leaves room for the
        // upward moves that follow.
        const CGPoint bottom = rig.scene_({f.origin.x + f.size.width / 2, f.origin.y + 20});
        rig.panel->touchBegan(*rig.scene.down(bottom));
        rig.panel->touchMoved(*rig.scene.move({bottom.x, bottom.y + 50}));
        rig.panel->touchEnded(*rig.scene.up({bottom.x, bottom.y + 60}, cancelled));
        const Calls calls = rig.scene.services.take();
        // With one move a slider gesture makes six calls: "current" and a write on landing, a
        // write for the move, then "current", "end" and one undo step on the lift. The lift is 10
        // points further on than the last move, yet it sets no value.
        ASSERT_EQ(calls.size(), 6u) << ::testing::PrintToString(calls);
        EXPECT_EQ(calls[0], "current 201 2");
        // Only the start of the call is compared, because the value depends on the slider's
        // layout.
        EXPECT_EQ(calls[1].rfind("set 201 2 ", 0), 0u);
        EXPECT_NE(calls[1].find(" write"), std::string::npos);
        EXPECT_EQ(calls[2].rfind("set 201 2 ", 0), 0u);
        // A cancelled touch ends the gesture as a lifted finger does.
        EXPECT_EQ(Calls(calls.begin() + 3, calls.end()),
                  (Calls{"current 201 2", "end 201 1002", "undo 14 2"}))
            << (cancelled ? "cancelled" : "ended");
    }
}

/** The calls that a cancelled lift makes after a drag from the control's centre. */
template <typename Panel>
Calls afterCancelledDrag(std::shared_ptr<SNEffectTemplate> effect, const std::function<CGRect(Panel&)>& control,
                         CGPoint drag) {
    PanelRig<Panel> rig(std::move(effect));
    const CGPoint p = rig.at(control(*rig.panel));
    rig.panel->touchBegan(*rig.scene.down(p));
    rig.panel->touchMoved(*rig.scene.move({p.x + drag.x, p.y + drag.y}));
    // The calls of the landing and the move are dropped here, so what is returned comes from the
    // cancelled lift alone.
    rig.scene.services.take();
    rig.panel->touchEnded(*rig.scene.up({p.x + drag.x, p.y + drag.y}, true));
    return rig.scene.services.take();
}

TEST(EffectPanelPattern, ACancelledTouchEndsTheGestureInEveryPanel) {
    const struct {
        const char* control;
        Calls actual, expected;
    } cases[] = {
        {"chorus mix", afterCancelledDrag<EffectChorusView>(
                           std::make_shared<SNDravikChorus>(),
                           [](EffectChorusView& p) { return p.mixSlider()->frame(); }, {0, 20}),
         {"current 201 0", "end 201 1000", "undo 14 2"}},
        {"filter pad", afterCancelledDrag<EffectFilterView>(
                           std::make_shared<SNFilter>(), [](EffectFilterView& p) { return p.panelTouchRect(); },
                           {10, 10}),
         {"current 201 124", "end 201 1124", "current 201 125", "end 201 1125", "undo 14 2"}},
        {"enhancer knob", afterCancelledDrag<EffectEnhancerView>(
                              std::make_shared<SNDravikEnhancer>(),
                              [](EffectEnhancerView& p) { return p.knob(EffectEnhancerView::kHighTune)->frame(); },
                              {10, 10}),
         {"current 201 151", "end 201 1151", "undo 14 2"}},
    };
    // No value set on the lift: the gesture ends and one undo step is saved, as for a lifted finger.
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.control;
}

/** The calls of a drag from the control's centre whose later part (all of it with `early`)
    runs while the song is rebuilt. */
template <typename Panel>
Calls dragBesideARebuild(std::shared_ptr<SNEffectTemplate> effect,
                         const std::function<CGRect(Panel&)>& control, CGPoint drag, bool undoTapped,
                         bool early) {
    PanelRig<Panel> rig(std::move(effect));
    const CGPoint p = rig.at(control(*rig.panel));
    const CGPoint half{p.x + drag.x / 2, p.y + drag.y / 2}, end{p.x + drag.x, p.y + drag.y};
    // The services have two separate flags, one for an undo or redo that waits and one for a song
    // that is loading. A gesture must be refused under either, so the caller picks which one is
    // raised.
    std::atomic<bool>& rebuilding = undoTapped ? rig.scene.services.undoRedo : rig.scene.services.loading;
    if (early) rebuilding = true;
    rig.panel->touchBegan(*rig.scene.down(p));
    rig.panel->touchMoved(*rig.scene.move(half));
    // When the flag goes up during the drag, the first half has been written as usual. Those calls
    // are dropped so that early and late cases can be held against the same expected list.
    if (!early) {
        rig.scene.services.take();
        rebuilding = true;
    }
    // Two more moves follow under the raised flag, out and back again. A panel that announced the
    // refusal for each move would leave more than one popup in the list.
    rig.panel->touchMoved(*rig.scene.move(end));
    rig.panel->touchMoved(*rig.scene.move(half));
    rig.panel->touchEnded(*rig.scene.up(half));
    rebuilding = false;
    return rig.scene.services.take();
}

TEST(EffectPanelPattern, AGestureWhileTheSongIsRebuiltWritesNothingAndIsToldOnce) {
    constexpr size_t kGateThreshold = 15;
    const struct {
        const char* control;
        std::function<Calls(bool undoTapped, bool early)> drag;
        Calls ends; // after the telling: the automation touches the gesture still ends
    } controls[] = {
        {"chorus depth",
         [](bool undoTapped, bool early) {
             // The drag runs along the slider's axis, because a sideways one would write nothing
             // even without a rebuild.
             return dragBesideARebuild<EffectChorusView>(
                 std::make_shared<SNDravikChorus>(),
                 [](EffectChorusView& p) { return p.depthSlider()->frame(); }, {0, 40}, undoTapped, early);
         },
         {"end 201 1002"}},
        {"filter pad",
         [](bool undoTapped, bool early) {
             // The pad drives two parameters, so two automation touches have to be ended after the
             // refusal, 124 before 125.
             return dragBesideARebuild<EffectFilterView>(
                 std::make_shared<SNFilter>(), [](EffectFilterView& p) { return p.panelTouchRect(); },
                 {10, 10}, undoTapped, early);
         },
         {"end 201 1124", "end 201 1125"}},
        {"enhancer knob",
         [](bool undoTapped, bool early) {
             return dragBesideARebuild<EffectEnhancerView>(
                 std::make_shared<SNDravikEnhancer>(),
                 [](EffectEnhancerView& p) { return p.knob(EffectEnhancerView::kHighTune)->frame(); },
                 {10, 10}, undoTapped, early);
         },
         {"end 201 1151"}},
        {"channel strip gate threshold of the bypassed gate",
         [](bool undoTapped, bool early) {
             // Moving this knob normally switches the gate on as well. The expected list has no
             // set call of any parameter, so a refused drag must leave the gate's switch alone
             // too.
             return dragBesideARebuild<EffectChannelStripView>(
                 std::make_shared<SNBrimvaleChannelStrip>(),
                 [](EffectChannelStripView& p) { return p.knob(kGateThreshold)->frame(); }, {0, 40}, undoTapped,
                 early);
         },
         {"end 201 1188"}},
        {"beatloom pad",
         [](bool undoTapped, bool early) {
             return dragBesideARebuild<EffectBeatloomView>(
                 std::make_shared<SNBrimvaleBeatloom>(), [](EffectBeatloomView& p) { return p.panelTouchRect(); },
                 {10, 10}, undoTapped, early);
         },
         {"end 201 1124", "end 201 1125"}},
    };
    const struct {
        const char* what;
        bool undoTapped, early;
    } cases[] = {{"an undo waits from the touch's start", true, true},
                 {"a rebuild runs from the touch's start", false, true},
                 {"an undo is tapped during the drag", true, false},
                 {"a rebuild begins during the drag", false, false}};
    for (const auto& control : controls) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(control.control) + ": " + c.what);
            // The same list holds for all four cases: one popup, then the "end" calls. There is no
            // write and no undo step, because nothing changed that could be undone. The ends stay,
            // since automation that had begun would otherwise remain open.
            Calls expected{"popup Please Wait"};
            expected.insert(expected.end(), control.ends.begin(), control.ends.end());
            EXPECT_EQ(control.drag(c.undoTapped, c.early), expected)
                << "the song being replaced took the drag, or it was told more than once";
        }
    }
}

/** What a finger's touch on one control did while the song was rebuilt, and after it. */
struct TapBesideARebuild {
    // Effect value and button states go into one string. Comparing the strings catches a panel
    // that lights a button for a change the effect refused, and also an effect that changed behind
    // an unchanged panel.
    std::string before, whileRebuilt, after; // the effect's value and the panel's buttons
    Calls refusedCalls, laterCalls;
};

/** How the finger touches the control. */
enum class Touch { tap, held, swipe };

/** The finger touches the control at `at` while the song is rebuilt, then once more after the
    rebuild; `shown` reads effect and panel after the touch (while it is held for `held`). */
template <typename Panel, typename Effect>
TapBesideARebuild tapBesideARebuild(const std::function<CGPoint(Panel&)>& at,
                                    const std::function<std::string(Panel&, Effect&)>& shown, bool undoTapped,
                                    Touch touch = Touch::tap) {
    // The rig keeps the effect under its own class, which lets `shown` call getters that the
    // common base need not have.
    test::ShownPanel<Panel, Effect> rig;
    std::atomic<bool>& rebuilding = undoTapped ? rig.scene.services.undoRedo : rig.scene.services.loading;
    const CGPoint p = at(*rig.panel);
    const auto touchOnce = [&] {
        std::string seen;
        rig.down(p);
        // For a held touch the state is read before the lift, since a button that works while it
        // is pressed may have gone back by the time the finger is up.
        if (touch == Touch::held) seen = shown(*rig.panel, *rig.effect);
        CGPoint lift = p;
        // The swipe goes 30 and then 60 points to the left and down. The loop also stores each
        // point in `lift`, so the finger comes up where the last move ended and not at the start.
        if (touch == Touch::swipe)
            for (const double by : {30.0, 60.0}) rig.move(lift = {p.x - by, p.y - by});
        rig.up(lift);
        return touch == Touch::held ? seen : shown(*rig.panel, *rig.effect);
    };
    TapBesideARebuild r;
    // The order of these steps carries the test: the state is read before the flag goes up, and
    // the calls are taken before it goes down. This keeps the refused touch and the accepted one
    // in separate lists.
    r.before = shown(*rig.panel, *rig.effect);
    rebuilding = true;
    r.whileRebuilt = touchOnce();
    r.refusedCalls = rig.calls();
    rebuilding = false;
    r.after = touchOnce();
    r.laterCalls = rig.calls();
    return r;
}

std::string onOff(const PWNode& node) {
    return node.state() == 1 ? "on" : "off";
}

TEST(EffectPanelPattern, ATapWhileTheSongIsRebuiltChangesNothingAndIsToldOnce) {
    using Beatloom = EffectBeatloomView;
    using Strip = EffectChannelStripView;
    // One index reaches the button, its light and the effect's parameter, so all three have to
    // change together if the strip's layout does.
    constexpr size_t kGateBypass = 11;
    const struct {
        const char* control;
        std::function<TapBesideARebuild(bool undoTapped)> tap;
    } controls[] = {
        {"beatloom grid button",
         [](bool undoTapped) {
             return tapBesideARebuild<Beatloom, SNBrimvaleBeatloom>(
                 [](Beatloom& p) { return centre(p.btnNote(2)->frame()); },
                 [](Beatloom& p, SNBrimvaleBeatloom& e) {
                     // A second button is read besides the tapped one, so a highlight that wrongly
                     // moves shows up even while the grid value stays the same.
                     return std::to_string(e.getGrid()) + " " + onOff(*p.btnNote(2)) + onOff(*p.btnNote(16));
                 },
                 undoTapped);
         }},
        {"beatloom filter type button",
         [](bool undoTapped) {
             return tapBesideARebuild<Beatloom, SNBrimvaleBeatloom>(
                 [](Beatloom& p) { return centre(p.btnBP()->frame()); },
                 [](Beatloom& p, SNBrimvaleBeatloom& e) {
                     // The type shows in three places, the two buttons and the triangle drawn for
                     // it. All of them must agree with the effect after a refused tap.
                     return std::to_string(e.getFilterType()) + " " + onOff(*p.btnBP()) + onOff(*p.btnLP()) +
                            (p.triangleBP()->visible() ? " bp" : " lp");
                 },
                 undoTapped);
         }},
        {"beatloom effect button, held",
         [](bool undoTapped) {
             return tapBesideARebuild<Beatloom, SNBrimvaleBeatloom>(
                 [](Beatloom& p) { return centre(p.effectBtn(3)->frame()); },
                 [](Beatloom& p, SNBrimvaleBeatloom& e) {
                     // Read while the finger is down, as this control is touched with `held`.
                     return std::to_string(e.getParam(3)) + " " + onOff(*p.effectBtn(3));
                 },
                 undoTapped, Touch::held);
         }},
        {"channel strip gate button",
         [](bool undoTapped) {
             return tapBesideARebuild<Strip, SNBrimvaleChannelStrip>(
                 [](Strip& p) { return centre(p.button(kGateBypass)->frame()); },
                 [](Strip& p, SNBrimvaleChannelStrip& e) {
                     const bool lit = p.led(kGateBypass)->visible();
                     return std::to_string(e.getParam(int(kGateBypass))) + (lit ? " lit" : "");
                 },
                 undoTapped);
         }},
        {"veritone band power",
         [](bool undoTapped) {
             return tapBesideARebuild<EffectVeritoneView, SNBrimvaleVeritone>(
                 [](EffectVeritoneView& p) { return centre(p.powerBtn(2)->frame()); },
                 [](EffectVeritoneView& p, SNBrimvaleVeritone& e) {
                     // The buttons count from 0 and the bands from 1, so button 2 switches band 3.
                     return std::to_string(e.getEqEnabled(3)) + " " + onOff(*p.powerBtn(2));
                 },
                 undoTapped);
         }},
        {"bit reduction mode knob",
         [](bool undoTapped) {
             return tapBesideARebuild<EffectBitReductionView, SNDravikBitReduction>(
                 [](EffectBitReductionView& p) { return centre(p.modeKnob()->frame()); },
                 [](EffectBitReductionView& p, SNDravikBitReduction& e) {
                     // The knob's own value is read next to the effect's mode. A knob that turned
                     // although the mode was refused would make the two strings differ.
                     return std::to_string(e.mode()) + " " + std::to_string(p.modeKnob()->value());
                 },
                 undoTapped);
         }},
        {"stereo width mode knob, swiped",
         [](bool undoTapped) {
             // A swipe brings a landing, two moves and a lift, and the popup must still appear
             // once for the whole touch.
             return tapBesideARebuild<EffectStereoWidthView, SNDravikStereoWidth>(
                 [](EffectStereoWidthView& p) { return centre(p.modeKnob()->frame()); },
                 [](EffectStereoWidthView& p, SNDravikStereoWidth& e) {
                     return std::to_string(e.mode()) + " " + std::to_string(p.modeKnob()->value());
                 },
                 undoTapped, Touch::swipe);
         }},
        {"tape delay sync switch",
         [](bool undoTapped) {
             return tapBesideARebuild<EffectTapeDelayView, SNDravikTapeDelay>(
                 [](EffectTapeDelayView& p) { return centre(p.syncBtn()->frame()); },
                 [](EffectTapeDelayView&, SNDravikTapeDelay& e) {
                     // The switch may touch the time as well as the sync value, so both are read
                     // and neither may change under a refusal.
                     return std::to_string(e.sync()) + " " + std::to_string(e.time());
                 },
                 undoTapped);
         }},
    };
    for (const auto& control : controls) {
        for (const bool undoTapped : {true, false}) {
            SCOPED_TRACE(std::string(control.control) + (undoTapped ? ": an undo waits" : ": a rebuild runs"));
            const TapBesideARebuild r = control.tap(undoTapped);
            EXPECT_EQ(r.refusedCalls, Calls{"popup Please Wait"})
                << "the song being replaced took the tap, or it was told more than once";
            EXPECT_EQ(r.whileRebuilt, r.before) << "the panel shows what the effect does not hold";
            // Proves that the touch hits a working control. Without it, a control that stays dead
            // after the rebuild would pass the checks above.
            EXPECT_NE(r.after, r.before) << "the tap after the rebuild changed nothing";
            EXPECT_FALSE(r.laterCalls.empty());
            EXPECT_FALSE(test::hasCall(r.laterCalls, "popup Please Wait"));
        }
    }
}

TEST(EffectPanelPattern, SlidersFollowOnlyMovesAlongTheirAxis) {
    PanelRig<EffectChorusView> rig(std::make_shared<SNDravikChorus>());
    const CGPoint depth = rig.at(rig.panel->depthSlider()->frame());
    rig.panel->touchBegan(*rig.scene.down(depth));
    // The depth slider is upright and the rate slider lies sideways, so each gets a move across
    // its axis. Five calls mean that the landing wrote its value and the move did not: "current",
    // one write, "current", "end" and undo. A move that counted would make six.
    rig.panel->touchMoved(*rig.scene.move({depth.x + 6, depth.y}));
    rig.panel->touchEnded(*rig.scene.up({depth.x + 8, depth.y}));
    Calls calls = rig.scene.services.take();
    EXPECT_EQ(calls.size(), 5u) << "a sideways move set the depth: " << ::testing::PrintToString(calls);

    const CGPoint rate = rig.at(rig.panel->rateSlider()->frame());
    rig.panel->touchBegan(*rig.scene.down(rate));
    rig.panel->touchMoved(*rig.scene.move({rate.x, rate.y + 6}));
    rig.panel->touchEnded(*rig.scene.up({rate.x, rate.y + 8}));
    calls = rig.scene.services.take();
    EXPECT_EQ(calls.size(), 5u) << "an upward move set the rate: " << ::testing::PrintToString(calls);
}

TEST(EffectPanelPattern, ThePreviewEndsWhereverTheFingerLifts) {
    PanelRig<EffectChorusView> rig(std::make_shared<SNDravikChorus>());
    PWNode& button = *rig.panel->previewBtn();
    const CGPoint on = rig.at(button.frame());
    rig.panel->touchBegan(*rig.scene.down(on));
    EXPECT_EQ(button.state(), 1);
    rig.panel->touchMoved(*rig.scene.move({on.x + 300, on.y}));
    // The lift comes 300 pixels beside the button and still has to stop the preview. If the end
    // depended on the finger being over the button, the sound would go on after the touch.
    rig.panel->touchEnded(*rig.scene.up({on.x + 300, on.y}));
    EXPECT_EQ(rig.scene.services.take(), (Calls{"preview on", "preview off"}));
    EXPECT_EQ(button.state(), 0);
    EXPECT_TRUE(button.visible());

    // The reverse case: the finger lands elsewhere and lifts on the button. The landing decides
    // which control a touch belongs to, so neither call may come.
    rig.panel->touchBegan(*rig.scene.down({on.x + 300, on.y + 200}));
    rig.panel->touchEnded(*rig.scene.up(on));
    EXPECT_EQ(rig.scene.services.take(), Calls{}) << "a touch from elsewhere played the preview";
}

// Chorus

TEST(EffectChorusPanel, TextsFollowTheRateAndPercentLaws) {
    // The rate fits 0.05 * 400^value hertz: 0.456 gives 0.05 * 15.37 = 0.77. The percentage is
    // rounded and not cut off, so 45.6 reads 46%.
    const struct {
        float value;
        const char* rate;
        const char* percent;
    } cases[] = {
        {0, "0.05Hz", "0%"}, {0.5f, "1.00Hz", "50%"}, {1, "20.00Hz", "100%"}, {0.456f, "0.77Hz", "46%"}};
    for (const auto& c : cases) {
        EXPECT_EQ(EffectChorusView::rateText(c.value), c.rate);
        EXPECT_EQ(EffectChorusView::percentText(c.value), c.percent);
    }
}

TEST(EffectChorusPanel, AQuickSecondTapOnTheMixResetsItThroughTheMediator) {
    test::SteppedClock clock;
    auto chorus = std::make_shared<SNDravikChorus>();
    // Set before the panel is built, so that it is first shown with a mix away from the middle and
    // the reset is a visible change.
    chorus->setDryWet(0.9f);
    PanelRig<EffectChorusView> rig(chorus);
    PWSlider& mix = *rig.panel->mixSlider();
    // Twelve pixels below the slider's upper end the position stands for a high value, so a call
    // with 0.500 can only be the reset.
    const CGPoint top =
        rig.scene_({centre(mix.frame()).x, mix.frame().origin.y + mix.frame().size.height - 12});
    const auto tap = [&] {
        rig.panel->touchBegan(*rig.scene.down(top));
        rig.panel->touchEnded(*rig.scene.up(top));
        const Calls calls = rig.scene.services.take();
        // Tells whether this tap reset the mix. The call looked for has no write mark, which
        // separates the reset from the automated writes of an ordinary touch.
        return std::count(calls.begin(), calls.end(), "set 201 0 0.500") != 0;
    };
    EXPECT_FALSE(tap());
    clock.advanceSeconds(0.4);
    EXPECT_TRUE(tap()) << "the second tap did not reset the mix";
    EXPECT_FLOAT_EQ(chorus->dryWet(), 0.5f);
    EXPECT_FLOAT_EQ(mix.value(), 0.5f);
    EXPECT_EQ(rig.panel->mixValueLabel()->getText(), "50%");
    // 0.3 seconds is shorter than the 0.4 that counted as a pair before. The third tap is refused
    // because the second closed its pair, not because it came late.
    clock.advanceSeconds(0.3);
    EXPECT_FALSE(tap()) << "a third tap counted as a second one";
}

TEST(EffectChorusPanel, TheWaveShowsMoreOfItselfAtHigherRates) {
    auto chorus = std::make_shared<SNDravikChorus>();
    chorus->setRate(0);
    PanelRig<EffectChorusView> rig(chorus);
    const double slowWidth = rig.panel->wavemax()->clippingRect().size.width;
    chorus->setRate(1);
    // The clip is worked out when the panel refreshes, so a rate changed on the effect has no
    // influence on the wave until update runs.
    rig.panel->update();
    const double fastWidth = rig.panel->wavemax()->clippingRect().size.width;
    EXPECT_TRUE(rig.panel->wavemax()->clipping());
    // Part of the wave stays visible even at rate 0.
    EXPECT_GT(slowWidth, 0);
    EXPECT_GT(fastWidth, slowWidth);
}

// Filter

TEST(EffectFilterPanel, SwitchPositionsStandForTheFilterTypes) {
    const struct {
        float position;
        int type;
    } cases[] = {{1, SNFilter::LowPass}, {2, SNFilter::BandPass}, {3, SNFilter::HighPass}};
    for (const auto& c : cases) {
        // The two functions must be each other's inverse for all three types. Otherwise the switch
        // would jump to another position on the refresh after a touch.
        EXPECT_EQ(EffectFilterView::typeForSwitchValue(c.position), c.type);
        EXPECT_EQ(EffectFilterView::switchValueForType(c.type), c.position);
    }
    // Positions start at 1, and a value below that falls to high-pass.
    EXPECT_EQ(EffectFilterView::typeForSwitchValue(0), SNFilter::HighPass);
    auto filter = std::make_shared<SNFilter>();
    filter->setType(SNFilter::HighPass);
    PanelRig<EffectFilterView> rig(filter);
    EXPECT_EQ(rig.panel->typeSlider()->value(), 3) << "high-pass is not the top position";
}

TEST(EffectFilterPanel, ThePadWritesFrequencyAndResonanceClampedToItsArea) {
    PanelRig<EffectFilterView> rig(std::make_shared<SNFilter>());
    const CGRect r = rig.panel->panelTouchRect();
    // The corner is one pixel inside the pad at its lower left, so both first values are just
    // above zero: 0.002 across for the frequency and 0.004 upwards for the resonance. The larger
    // step upwards shows that the pad is wider than it is high.
    const CGPoint corner = rig.scene_({r.origin.x + 1, r.origin.y + 1});
    rig.panel->touchBegan(*rig.scene.down(corner));
    // Left of the pad and far above it at once: the frequency must stop at 0 and the resonance at
    // 1 while the finger still belongs to the pad.
    rig.panel->touchMoved(*rig.scene.move({corner.x - 200, corner.y + r.size.height + 300}));
    rig.panel->touchEnded(*rig.scene.up({corner.x - 200, corner.y + r.size.height + 300}));
    // Both parameters are announced before either is written, and on the lift each is ended in
    // turn. The whole gesture saves a single undo step, so one undo takes back both values.
    EXPECT_EQ(rig.scene.services.take(),
              (Calls{"current 201 124", "current 201 125", "set 201 124 0.002 write",
                     "set 201 125 0.004 write", "set 201 124 0.000 write", "set 201 125 1.000 write",
                     "current 201 124", "end 201 1124", "current 201 125", "end 201 1125", "undo 14 2"}));
}

TEST(EffectFilterPanel, TheSwitchWritesTheTypeAndSavesOnRelease) {
    PanelRig<EffectFilterView> rig(std::make_shared<SNFilter>());
    const CGRect f = rig.panel->typeSlider()->frame();
    // The middle of the three positions is 2, band-pass.
    const CGPoint middle = rig.scene_(centre(f));
    rig.panel->touchBegan(*rig.scene.down(middle));
    rig.panel->touchEnded(*rig.scene.up(middle));
    // Unlike the sliders, the switch writes its value again on the lift, with a "current" call
    // before it and no "end" call. The undo step comes last.
    EXPECT_EQ(rig.scene.services.take(), (Calls{"current 201 123", "set 201 123 2.000 write",
                                                "current 201 123", "set 201 123 2.000 write", "undo 14 2"}));
}

// Enhancer

TEST(EffectEnhancerPanel, ValueTextsFollowEachKnobsLaw) {
    using K = EffectEnhancerView;
    // Each knob has its own unit and number of decimals: whole hertz for the low tune, kilohertz
    // with one decimal for the high tune, decibels with one decimal for the depths. The ends of
    // the ranges are 40 Hz, 2.0 and 12.0 kHz, 0.0 and 18.0 dB.
    const struct {
        K::Knob knob;
        float value;
        const char* text;
    } cases[] = {{K::kLowTune, 0.5f, "80 Hz"}, {K::kHighTune, 1, "12.0 kHz"}, {K::kLowDepth, 1, "18.0 dB"},
                 {K::kHighDepth, 0, "0.0 dB"}, {K::kLowTune, 0, "40 Hz"},     {K::kHighTune, 0, "2.0 kHz"}};
    for (const auto& c : cases)
        EXPECT_EQ(K::valueText(c.knob, c.value), c.text);
}

TEST(EffectEnhancerPanel, KnobsFollowTheDragLawWithinTheirRange) {
    // The value changes by (dx + dy) / 250 in points: (100 + 50) / 250 = 0.6 takes 0.2 to 0.8, and
    // -25 / 250 takes 0.5 to 0.4. The two rows in the middle start at an end of the range and push
    // outwards, so they must stay there.
    const struct {
        float start;
        CGPoint drag; // points
        float expected;
    } cases[] = {
        {0.2f, {100, 50}, 0.8f}, {1.0f, {40, 10}, 1.0f}, {0.0f, {-30, -5}, 0.0f}, {0.5f, {-25, 0}, 0.4f}};
    for (const auto& c : cases) {
        auto enhancer = std::make_shared<SNDravikEnhancer>();
        enhancer->setLowDepth(c.start);
        // At scale 2 a point is two pixels, so the moves below are doubled. A panel that applied
        // the law to pixels would change the value by twice the expected amount.
        PanelRig<EffectEnhancerView> rig(enhancer, 2.0f);
        const CGPoint knob = rig.at(rig.panel->knob(EffectEnhancerView::kLowDepth)->frame());
        rig.panel->touchBegan(*rig.scene.down(knob));
        rig.panel->touchMoved(*rig.scene.move({knob.x + c.drag.x * 2, knob.y + c.drag.y * 2}));
        EXPECT_NEAR(enhancer->lowDepth(), c.expected, 1e-4)
            << c.start << " dragged " << c.drag.x << ", " << c.drag.y;
        rig.panel->touchEnded(*rig.scene.up({knob.x + c.drag.x * 2, knob.y + c.drag.y * 2}));
        EXPECT_EQ(rig.scene.services.take().back(), "undo 14 2");
    }
}

TEST(EffectEnhancerPanel, ValueLabelsStayCentredUnderTheirKnobs) {
    auto enhancer = std::make_shared<SNDravikEnhancer>();
    PanelRig<EffectEnhancerView> rig(enhancer);
    // The label's x is its entry's x plus half of what the text is wider than this box. A text of
    // 40 in a box of 60 moves 10 to the left, one as wide as the box stays on the entry.
    const double box = GuiConstants::sharedInstance().getSize(EffectTemplateView::kLabelCentringEntry).width;
    // The two ends of the range give different texts, so a label placed once and not again after
    // its text changed would be off for one of them.
    for (const float value : {0.0f, 1.0f}) {
        enhancer->setLowTune(value);
        rig.panel->update();
        PWLabel& label = *rig.panel->valueLabel(EffectEnhancerView::kLowTune);
        const double pointX = GuiConstants::sharedInstance().getPoint(726).x;
        EXPECT_NEAR(label.position().x, pointX + (label.textWidth() - box) / 2, 0.01) << label.getText();
    }
}

} // namespace
} // namespace tonaro
