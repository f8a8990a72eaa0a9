// The effect rack: which panel shows which effect, opening, switching and closing, the
// slot icon, the automation and power buttons, fullscreen and popups over hosted units,
// remembering the slot around undo, the browser drag and buttons that act by start and end.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Model/Effects/SNPhaseInverter.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Nodes/PWSlider.h"
#include "View/Effects/EffectChorusView.h"
#include "View/Effects/EffectEnhancerView.h"
#include "View/Effects/EffectFilterView.h"
#include "View/Effects/EffectPanelTable.h"
#include "View/Effects/EffectRackView.h"
#include "platform/NotificationCenter.h"
#include "tests/View/Effects/EffectTestSupport.h"
#include "tests/View/Effects/HostedUnitPanelDouble.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using Calls = std::vector<std::string>;
using test::centre;

// Drives an EffectRackView inside a test scene the way the app does, by posted notifications and
// synthetic touches, and reads the result from the rack's own state and from the calls the scene's
// services record. A test first registers effects under target ids, then toggles a slot. The rack
// answers by opening, by switching to another panel or by closing, depending on what it shows at
// that moment, so the order of toggles within a test matters. The panel table is reached through
// static calls and outlives a single rig, so rows added to it have to be removed again.
struct RackRig {
    RackRig() {
        // The handler captures this, so a rig must stay where it was built. It is registered after
        // the rack has been constructed, so the count covers what follows construction.
        closeBottomViews = platform::NotificationCenter::defaultCenter().observe(
            "closeBottomView", nullptr, [this](const platform::Notification&) { ++closed; });
    }
    /** Posts "toggleEffectRack" as a slot's edit button does; the slide ends at once. */
    void toggle(int32_t target) {
        // The id travels as int64_t. The type matters, because the same number sent as a string
        // does not open the rack.
        platform::post("toggleEffectRack", {{"effectTargetId", int64_t(target)}});
        rack.rootGroup()->finishAnimations();
    }
    // Register the effect before toggling its slot. The returned pointer is the object the rack
    // works on, so a test can change it behind the panel's back or watch what a button did to it.
    template <typename Effect> std::shared_ptr<Effect> add(int32_t target) {
        auto effect = std::make_shared<Effect>();
        scene.services.add(target, effect);
        return effect;
    }
    /** A tap from one rack node to another (both in scene pixels through their frames). */
    void tap(PWNode& from, PWNode& to) {
        // The two nodes may differ: the touch then begins on one and ends on the other, with no
        // move in between. Passing the same node twice gives an ordinary press.
        rack.touchBegan(*scene.down(centre(from.getAbsoluteFrame())));
        rack.touchEnded(*scene.up(centre(to.getAbsoluteFrame())));
    }

    // The scene has to be declared before the rack, which is built from its root. Destruction runs
    // in reverse, so the scene also outlives the rack.
    test::EffectScene scene;
    EffectRackView rack{scene.root()};
    int closed = 0;
    platform::ObserverToken closeBottomViews;
};

TEST(EffectRackPanels, EachEffectClassHasItsPanelOrNone) {
    const SNDravikChorus chorus;
    const SNFilter filter;
    const SNDravikEnhancer enhancer;
    const SNPhaseInverter inverter;
    const struct {
        const SNEffectTemplate* effect;
        const std::type_info* panel;
    } cases[] = {{&chorus, &typeid(EffectChorusView)},
                 {&filter, &typeid(EffectFilterView)},
                 {&enhancer, &typeid(EffectEnhancerView)},
                 {&inverter, nullptr},
                 {nullptr, nullptr}};
    for (const auto& c : cases) {
        // The effect goes in as a base class pointer, so the answer has to come from the object's
        // dynamic type.
        const std::type_info* panel = EffectPanelTable::getViewClassForEffect(c.effect);
        // The first comparison covers the rows where both sides are null. Otherwise both must be
        // set, and the type_info objects are compared by value, since one type may have more than
        // one type_info address.
        EXPECT_TRUE(panel == c.panel || (panel && c.panel && *panel == *c.panel))
            << (c.effect ? typeid(*c.effect).name() : "none");
    }
}

TEST(EffectRackPanels, ATestRowOverAnEffectsRowGivesItBackWhenRemoved) {
    const SNDravikChorus chorus;
    // Two rows are laid over the app's own: chorus to filter, then chorus to enhancer. The newest
    // wins, and each removal uncovers the one beneath, so the lookups give enhancer, filter and
    // finally chorus.
    EffectPanelTable::addRowForTesting(typeid(SNDravikChorus), typeid(EffectFilterView), nullptr);
    EffectPanelTable::addRowForTesting(typeid(SNDravikChorus), typeid(EffectEnhancerView), nullptr);
    EXPECT_EQ(*EffectPanelTable::getViewClassForEffect(&chorus), typeid(EffectEnhancerView));
    EffectPanelTable::removeRowForTesting(typeid(SNDravikChorus));
    EXPECT_EQ(*EffectPanelTable::getViewClassForEffect(&chorus), typeid(EffectFilterView));
    // Removals have to match additions. A row left behind would give later tests in the same
    // process the wrong panel for a chorus.
    EffectPanelTable::removeRowForTesting(typeid(SNDravikChorus));
    const std::type_info* panel = EffectPanelTable::getViewClassForEffect(&chorus);
    // An assertion, because the next line dereferences the pointer.
    ASSERT_TRUE(panel) << "the app's row for the effect is gone";
    EXPECT_EQ(*panel, typeid(EffectChorusView));
}

TEST(EffectRackView, OneSlotTogglesAnotherSwitchesWithoutSliding) {
    RackRig rig;
    rig.add<SNDravikChorus>(201);
    rig.add<SNFilter>(202);
    rig.toggle(201);
    EXPECT_TRUE(rig.rack.visible());
    EXPECT_EQ(rig.closed, 1) << "opening closes the other bottom views";
    ASSERT_TRUE(rig.rack.effectView());
    EXPECT_EQ(typeid(*rig.rack.effectView()), typeid(EffectChorusView));
    EXPECT_EQ(rig.rack.getTargetId(), 201);
    const double height = rig.rack.rootGroup()->size().height;
    // The rack adds 40 to the height of its panel, which is also the whole height of a rack
    // without a panel.
    EXPECT_EQ(height, rig.rack.effectView()->getHeight() + 40);

    // Posted directly, because toggle() finishes the animations and would hide a slide from the
    // check below.
    platform::post("toggleEffectRack", {{"effectTargetId", int64_t(202)}});
    EXPECT_FALSE(rig.rack.rootGroup()->areAnimationsActive()) << "switching slid the rack";
    EXPECT_EQ(typeid(*rig.rack.effectView()), typeid(EffectFilterView));
    // Still one: switching slots in an open rack does not ask the other bottom views to close
    // again.
    EXPECT_EQ(rig.closed, 1);

    // Slot 202 is already showing, so the same notification now closes the rack.
    rig.toggle(202);
    EXPECT_FALSE(rig.rack.visible());
    platform::post("toggleEffectRack", {{"effectTargetId", std::string("202")}});
    EXPECT_FALSE(rig.rack.visible()) << "a target id that is no number opened the rack";
}

TEST(EffectRackView, EffectsOfOneClassShareThePanel) {
    RackRig rig;
    rig.add<SNDravikChorus>(201);
    rig.add<SNDravikChorus>(305);
    rig.add<SNPhaseInverter>(306);
    rig.toggle(201);
    // Holding the pointer keeps the first panel alive, so an equal address later proves reuse and
    // cannot come from a new panel placed in freed memory.
    const std::shared_ptr<EffectTemplateView> panel = rig.rack.effectView();
    rig.toggle(305);
    EXPECT_EQ(rig.rack.effectView(), panel);
    EXPECT_EQ(panel->targetId(), 305);
    rig.toggle(306);
    EXPECT_EQ(rig.rack.effectView(), nullptr) << "an effect without a panel opens an empty rack";
    // Without a panel the rack reports target 0, not the 306 that was asked for.
    EXPECT_EQ(rig.rack.getTargetId(), 0);
    EXPECT_EQ(rig.rack.rootGroup()->size().height, 40);
}

TEST(EffectRackView, TheSlotIconTellsSendsFromInserts) {
    const struct {
        int32_t target;
        uint16_t state;
    } cases[] = {{201, 0}, {-101, 0}, {-9999, 0}, {-10100, 1}, {-10300, 1}};
    for (const auto& c : cases) {
        // A new rig for each case, so each toggle opens a closed rack. The cases put the change of
        // icon between -9999 (state 0) and -10100 (state 1).
        RackRig rig;
        rig.add<SNDravikChorus>(c.target);
        rig.toggle(c.target);
        EXPECT_EQ(rig.rack.icon()->state(), c.state) << c.target;
    }
}

TEST(EffectRackView, ReadWriteAndPowerButtonsStepTheirStatesWithUndo) {
    RackRig rig;
    auto chorus = rig.add<SNDravikChorus>(201);
    rig.toggle(201);
    // Drops what opening the rack recorded, so that each step below can compare the complete list
    // of calls.
    rig.scene.services.take();
    const struct {
        bool write;
        int32_t mode;
    } steps[] = {{false, 1}, {false, 0}, {true, 2}, {true, 1}, {true, 2}, {false, 0}};
    // Read turns mode 0 into 1 and any other mode into 0. Write turns 2 into 1 and any other mode
    // into 2. From 0 the steps therefore run 1, 0, 2, 1, 2, 0, and the last one shows read
    // clearing a write mode directly.
    for (const auto& s : steps) {
        rig.rack.readWriteBtnTouched(s.write);
        EXPECT_EQ(rig.scene.services.mode(201), s.mode);
        // The buttons take their states from the mode in update(). Read is lit in modes 1 and 2,
        // write in mode 2 alone.
        rig.rack.update();
        EXPECT_EQ(rig.rack.btnRead()->state(), s.mode != 0);
        EXPECT_EQ(rig.rack.btnWrite()->state(), s.mode == 2);
        EXPECT_EQ(rig.scene.services.take(), (Calls{"mode " + std::to_string(s.mode), "undo 39 0"}));
    }
    // The starting state is read, not assumed, so the test holds for either default.
    const bool enabled = chorus->enabled();
    rig.tap(*rig.rack.btnPower(), *rig.rack.btnPower());
    EXPECT_NE(chorus->enabled(), enabled);
    EXPECT_EQ(rig.scene.services.take(),
              (Calls{std::string("enable ") + (enabled ? "0" : "1"), "undo 10 0"}));
    rig.rack.update();
    EXPECT_EQ(rig.rack.btnPower()->state(), chorus->enabled());
}

TEST(EffectRackView, ButtonsActOnlyWhenTouchesStartAndEndOnThem) {
    RackRig rig;
    rig.add<SNDravikChorus>(201);
    rig.toggle(201);
    rig.scene.services.take();
    // Both directions are tried, so neither the button under the start nor the one under the end
    // may act alone.
    rig.tap(*rig.rack.btnPower(), *rig.rack.btnRead());
    rig.tap(*rig.rack.btnRead(), *rig.rack.btnPower());
    EXPECT_EQ(rig.scene.services.take(), Calls{}) << "a slide between buttons pressed one";
    rig.tap(*rig.rack.btnPresets(), *rig.rack.btnPresets());
    EXPECT_TRUE(rig.rack.browserVisible());
    EXPECT_EQ(rig.rack.btnPresets()->state(), 1);
    rig.tap(*rig.rack.btnClose(), *rig.rack.btnClose());
    EXPECT_FALSE(rig.rack.visible());
}

TEST(EffectRackView, FullscreenOnlyForHostedUnitsThatAreNotTheAppsOwn) {
    // Declared before the rig, so it is destroyed after it and outlasts the rack that shows the
    // hosted panels.
    test::HostedUnitPanelRow hostedUnitPanels;
    RackRig rig;
    rig.add<SNDravikChorus>(201);
    auto unit = rig.add<test::HostedUnitEffectDouble>(202);
    auto embedded = rig.add<test::HostedUnitEffectDouble>(203);
    embedded->embedded = true;
    const struct {
        int32_t target;
        bool fullscreen;
    } cases[] = {{201, false}, {202, true}, {203, false}};
    for (const auto& c : cases) {
        rig.toggle(c.target);
        // Requested for every slot. The built-in chorus and the embedded unit ignore it, and their
        // fullscreen button stays hidden.
        rig.rack.setFullscreen(true);
        EXPECT_EQ(rig.rack.fullscreen(), c.fullscreen) << c.target;
        EXPECT_EQ(rig.rack.btnFullscreen()->visible(), c.fullscreen) << c.target;
        if (c.fullscreen) {
            EXPECT_EQ(rig.rack.rootGroup()->size().height, rig.scene.root().screenSize().height - 50);
        }
        rig.rack.setFullscreen(false);
    }
    // The loop ended on slot 203, so this switches to 202 and does not close the rack.
    rig.toggle(202);
    rig.rack.setFullscreen(true);
    rig.toggle(201);
    EXPECT_FALSE(rig.rack.fullscreen()) << "another effect kept the rack in fullscreen";
}

TEST(EffectRackView, APopupHidesAHostedUnitsRackUntilItCloses) {
    test::HostedUnitPanelRow hostedUnitPanels;
    RackRig rig;
    auto unit = rig.add<test::HostedUnitEffectDouble>(202);
    rig.add<SNDravikChorus>(201);
    rig.toggle(202);
    platform::post("hideAUViewAndRack");
    EXPECT_FALSE(rig.rack.visible());
    platform::post("popupClosed");
    EXPECT_TRUE(rig.rack.visible()) << "the rack did not come back";

    // Ends the slide that brought the rack back, so the second hide starts from a settled, open
    // rack.
    rig.rack.rootGroup()->finishAnimations();
    platform::post("hideAUViewAndRack");
    // The unit disappears while the popup is up, so the rack has to check for it again when the
    // popup closes.
    unit->unitExists = false;
    platform::post("popupClosed");
    EXPECT_FALSE(rig.rack.visible()) << "the rack came back for a unit that is gone";

    // The rack is hidden here, so this toggle opens it.
    rig.toggle(201);
    platform::post("hideAUViewAndRack");
    EXPECT_TRUE(rig.rack.visible()) << "a popup hid the rack of a built-in effect";
}

TEST(EffectRackView, RemembersTheSlotAroundUndoAndHidesWhenItsEffectWent) {
    RackRig rig;
    rig.add<SNDravikChorus>(201);
    rig.add<SNFilter>(202);
    rig.toggle(201);
    platform::post("effectRackRemember");
    EXPECT_EQ(rig.rack.rememberedEffectId(), 201);
    rig.toggle(202);
    // The switch to 202 did not replace the remembered 201, so recalling goes back to 201.
    platform::post("effectRackRecall");
    EXPECT_EQ(rig.rack.getTargetId(), 201);
    rig.scene.services.remove(201);
    platform::post("effectRackRecall");
    EXPECT_FALSE(rig.rack.visible()) << "recalling a slot without effect left the rack open";

    rig.toggle(202);
    // First with the effect still present: the notification alone must not close the rack.
    platform::post("hideEffectRackIfEffectInexistent");
    EXPECT_TRUE(rig.rack.visible());
    rig.scene.services.remove(202);
    platform::post("hideEffectRackIfEffectInexistent");
    EXPECT_FALSE(rig.rack.visible());
}

TEST(EffectRackView, ParameterNoticesRefreshOnlyTheirOwnPanel) {
    RackRig rig;
    auto chorus = rig.add<SNDravikChorus>(201);
    rig.toggle(201);
    // The reference cast throws if another panel is showing, so the test stops before using a
    // wrong type.
    auto& panel = dynamic_cast<EffectChorusView&>(*rig.rack.effectView());
    // Set on the model alone. The slider keeps its old value until a notification makes the panel
    // read the effect again.
    chorus->setDepth(0.25f);
    platform::post("effectParamChanged", {{"effectTargetId", int64_t(202)}});
    EXPECT_NE(panel.depthSlider()->value(), 0.25f);
    platform::post("effectParamChanged", {{"effectTargetId", int64_t(201)}});
    EXPECT_FLOAT_EQ(panel.depthSlider()->value(), 0.25f);
    chorus->setDepth(0.75f);
    // Without a target id the notice applies to whatever panel is showing.
    platform::post("effectParamChanged");
    EXPECT_FLOAT_EQ(panel.depthSlider()->value(), 0.75f);
}

TEST(EffectRackBrowser, ADragOpensOrClosesPastItsThresholds) {
    const double w = 240;
    const struct {
        bool open;
        double start, end;
        bool openAfter;
    } cases[] = {{false, 0, 0.25 * w, false}, {false, 0, 0.35 * w, true}, {false, 0.5 * w, 0.4 * w, false},
                 {true, w, 0.6 * w, false},   {true, w, 0.75 * w, true},  {true, 0.5 * w, 0.6 * w, true}};
    // The function takes the end before the start, the reverse of the table. With a width of 240,
    // a closed browser stays closed at 60 and opens at 84; an open one dragged from 240 closes at
    // 144 but stays open at 180. Moves in the direction of the present state change nothing.
    for (const auto& c : cases)
        EXPECT_EQ(EffectRackView::browserOpenAfterDrag(c.open, c.end, c.start, w), c.openAfter)
            << c.open << " " << c.start << " -> " << c.end;
}

TEST(EffectRackBrowser, DraggingFromTheEdgeOpensTheBrowserAndNarrowsThePanel) {
    RackRig rig;
    rig.add<SNDravikChorus>(201);
    rig.toggle(201);
    const CGRect panelBefore = rig.rack.effectView()->rootGroup()->frame();
    const CGPoint edge{2, 150};
    rig.rack.touchBegan(*rig.scene.down(edge));
    // The browser group shows from the touch down, before any movement, so that it can follow the
    // finger.
    EXPECT_TRUE(rig.rack.groupBrowser()->visible());
    rig.rack.touchMoved(*rig.scene.move({120, 150}));
    rig.rack.touchEnded(*rig.scene.up({120, 150}));
    EXPECT_TRUE(rig.rack.browserVisible()) << "a drag past 30 % left the browser closed";
    rig.rack.groupBrowser()->finishAnimations();
    // The frame is unchanged. Setting it again once the slide has ended lays the panel out beside
    // the open browser, which moves its left edge to the right.
    rig.rack.setFrame(rig.rack.rootGroup()->frame());
    EXPECT_GT(rig.rack.effectView()->rootGroup()->frame().origin.x, panelBefore.origin.x);
}

} // namespace
} // namespace tonaro
