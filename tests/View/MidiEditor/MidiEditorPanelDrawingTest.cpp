// The editor's drawing nodes together, as the MIDI editor and the automation editor stack them:
// keyboard and note area, velocity lane, controller lane and an automation lane.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Model/Audio/Automator.h"
#include "Model/ViewModels/MidiNoteColoring.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/AutomationEditor/AutomationNode.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorEventNode.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/PianorollNode.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/View/MidiEditor/EditorNodeTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

// The left 40 pixels belong to the keyboard, which leaves 280 for the lanes. From the bottom up
// these are automation at y 0, controller at 40 and velocities at 80, each 40 high, then notes
// from 120 to 240.
constexpr double kWidth = 320, kLeft = 40;
constexpr uint32_t kTicks = 768;

// Builds the one region that the note, velocity and controller nodes share. Velocities run from 20
// to 127, two notes are selected, and the last note starts while the one before it still sounds,
// so overlap and selection both appear in the image.
std::shared_ptr<MidiRegion> phrase() {
    auto region = test::makeRegion(0, kTicks);
    const struct {
        uint32_t pos, length;
        uint8_t key, velocity;
        bool selected;
    } notes[] = {{0, 90, 60, 20, false},   {96, 90, 64, 50, false},  {192, 180, 67, 80, true},
                 {384, 90, 62, 110, false}, {480, 240, 65, 127, true}, {528, 48, 69, 64, false}};
    for (const auto& n : notes)
        region->addNote(test::makeNote(n.pos, n.length, n.key, n.velocity, n.selected));
    // The events fall on ticks 32, 160, 288, 416, 544 and 672, all inside the region; the selected
    // one is value 100 at tick 288.
    const uint16_t values[] = {20, 60, 100, 40, 120, 80};
    for (uint32_t i = 0; i < std::size(values); ++i)
        region->addEvent(test::makeEvent(MidiEditorEventNode::kController, 7, i * 128 + 32, values[i], i == 2));
    return region;
}

// Creates a node of the given type at z 2, in front of the backdrops at z 1, and returns it so the
// caller can go on configuring it after it has joined the group. Node must be constructible from a
// texture manager pointer.
template <typename Node> std::shared_ptr<Node> placed(PWNodeGroup& group, PWTextureManager& manager,
                                                      platform::CGRect frame) {
    auto node = std::make_shared<Node>(&manager);
    node->setPosition(frame.origin);
    node->setSize(frame.size);
    node->setZ(2);
    group.addNode(node);
    return node;
}

// Adds a plain coloured rectangle at z 1, behind the nodes under test. The group creates this node
// itself, so only a raw pointer is handled here.
void backdrop(PWNodeGroup& group, platform::CGRect frame, uint32_t rgb) {
    PWNode* node = group.addNodeWithBlankTextureAtZ(1);
    node->setAlignment(0);
    node->setPosition(frame.origin);
    node->setSize(frame.size);
    node->setColor(PWColor::colorWithHex(rgb));
}

TEST(MidiEditorPanelDrawing, NotesVelocitiesAndLanesDrawAsStored) {
    testing::TempHome home;
    // What the nodes refer to outlives the scene.
    MidiNoteColoring coloring;
    Automator automator;
    test::SceneRig rig({320, 240, 1.0f, 60});
    ASSERT_TRUE(rig.attachLayer());
    PWTextureManager& manager = rig.root.textureManager();
    // Loads the shared constants with the rig's texture manager, which has to happen before the
    // fonts, points and sizes below are read from them.
    GuiConstants::sharedInstance().loadConstantsForScreen(0, &manager);
    // The constants are a process-wide singleton, so they are reloaded without the rig's manager
    // when the test ends, also when an ASSERT returns early. Being declared after rig, this guard
    // runs while the manager still exists.
    struct FontsOfRig {
        ~FontsOfRig() { GuiConstants::sharedInstance().loadConstantsForScreen(0); }
    } fontsOfRig;
    PWNodeGroup& group = *rig.root.addGroupAtZ(1);
    // One backdrop covers the three lanes, and two strips one pixel high mark their borders at y
    // 40 and 80.
    backdrop(group, {{0, 0}, {kWidth, 120}}, 0x2B2F32);
    backdrop(group, {{0, 40}, {kWidth, 1}}, 0x677176);
    backdrop(group, {{0, 80}, {kWidth, 1}}, 0x677176);

    // The same colouring object goes to both the note area and the velocity lane, so the two draw
    // from one set of colours.
    coloring.setColoringStyle(1);
    coloring.setVelocityHueFrom(0.6f, 1.065f, 0.8f, 0.8f, 0.55f, 0.55f);
    coloring.setBorderLineColor(PWColor::black(), PWColor::white());
    coloring.setNoteFillColorMultiplicator(PWColor::white(), PWColor::colorWithHex(0x666666));
    const std::shared_ptr<MidiRegion> region = phrase();

    auto keyboard = placed<PianorollNode>(group, manager, {{0, 120}, {kLeft, 120}});
    // Start key and range must equal those of the note area below, or the keys would not line up
    // with the note rows. Twelve keys from 58 end at 69, which just takes in the phrase's keys 60
    // to 69.
    keyboard->setKeyStart(58);
    keyboard->setKeyRange(12);
    keyboard->setLabelFont(GuiConstants::sharedInstance().fontBig());
    keyboard->setLabelPos(GuiConstants::sharedInstance().getPoint(989));
    keyboard->setLabelColor(PWColor::colorWithHex(0x677176));
    keyboard->setBgColor(PWColor::colorWithHex(0x677176));
    keyboard->setWhiteKeyOffColor(PWColor::colorWithHex(0xBBC2C6));
    keyboard->setWhiteKeyOnColor(PWColor::colorWithHex(0xDAE2EA));
    keyboard->setBlackKeyOffColor(PWColor::colorWithHex(0x677176));
    keyboard->setBlackKeyOnColor(PWColor::colorWithHex(0x2B2F32));
    keyboard->setWhiteKeyBorderFactor(0.15f);
    // Key 67 is shown pressed, the same key that the note area's crosshair marks.
    keyboard->setKey(67, true);

    auto notes = placed<MidiEditorRegionNode>(group, manager, {{kLeft, 120}, {kWidth - kLeft, 120}});
    notes->setNoteColoring(coloring);
    notes->setRegion(region);
    notes->setKeyStart(58);
    notes->setKeyRange(12);
    notes->setClippingEnabled(true);
    // The clipping limits are x positions in the group, 40 and 320, not offsets from the node's
    // own left edge.
    notes->setClippingLeftX(float(kLeft));
    notes->setClippingRightX(float(kWidth));
    notes->setBgColor(PWColor::colorWithHex(0x428EBD));
    notes->setNoteTexture(manager.addTextureNamed("event_bg_0"));
    notes->setNoteHeightFactor(0.9f);
    notes->setOctaveStripeColor(PWColor::colorWithHex(0x000000, 0.3f));
    notes->setBlackStripeColor(PWColor::colorWithHex(0x000000, 0.1f));
    notes->setLengthHandleTexture(manager.addTextureNamed("note_handle"));
    notes->setLengthHandleMaxHeight(float(GuiConstants::sharedInstance().getSize(993).height));
    notes->setCrosshairColor(PWColor::colorWithHex(0x000000, 0.18f));
    notes->setCrosshairKey(67);
    // Ticks 192 to 372 are exactly the selected note on key 67, which starts at 192 and is 180
    // long.
    notes->setCrosshairStartTick(192);
    notes->setCrosshairEndTick(372);
    notes->setDrawCrosshair(true);

    auto velocities = placed<MidiEditorVelocityNode>(group, manager, {{kLeft, 80}, {kWidth - kLeft, 40}});
    velocities->setNoteColoring(coloring);
    velocities->setRegion(region);
    velocities->setLineWidth(float(GuiConstants::sharedInstance().getSize(995).width));
    velocities->setClippingEnabled(true);
    velocities->setClippingLeftX(float(kLeft));
    velocities->setClippingRightX(float(kWidth));

    auto controller = placed<MidiEditorEventNode>(group, manager, {{kLeft, 40}, {kWidth - kLeft, 40}});
    controller->setRegion(region);
    controller->setType(MidiEditorEventNode::kController, 7);
    // The lane shows the whole region, 768 ticks over 280 pixels, so tick 288 falls 105 pixels
    // from its left edge.
    controller->setStartTick(0, kTicks);
    controller->setLineWidth(float(GuiConstants::sharedInstance().getSize(1040).width));
    controller->setPointSize(GuiConstants::sharedInstance().getSize(1003));
    controller->setPointTexture(manager.addTextureNamed("automation_datapoint_0"));
    controller->setPointSelTexture(manager.addTextureNamed("automation_datapoint_1"));
    controller->setPointColor(PWColor::white());
    controller->setPointSelColor(PWColor::colorWithHex(0xE8A33A));
    controller->setCrosshairWidth(4);
    controller->setCrosshairColor(PWColor::colorWithHex(0x000000, 0.18f));
    // The crosshair is centred on the selected event: tick 288, and value 100 given as a fraction
    // of 127.
    controller->setCrosshairTick(288);
    controller->setCrosshairValue(100.0f / 127);
    controller->setDrawCrosshair(true);

    {
        // The store lock is held just for this block and released before the node is connected to
        // the automator.
        platform::SemaphoreGuard guard(automator.storeLock());
        // Type 4 and target 100 are what the automation node is told to show below; with other
        // numbers it would not refer to this curve. The four lists run in parallel, one entry for
        // each of the four points.
        automator.addAutomationWithType(4, 100)
            ->setPoints({{64, 256, 448, 640}, {0.2f, 0.7f, 0.4f, 0.9f}, {1, 2, 0, 2}, {0, 1, 0, 0}});
    }
    auto automation = placed<AutomationNode>(group, manager, {{kLeft, 0}, {kWidth - kLeft, 40}});
    automation->setAutomator(automator);
    automation->setType(4);
    automation->setTargetId(100);
    // The same tick window as the controller lane, so equal ticks stand above each other in both.
    automation->setStartTick(0, kTicks);
    automation->setLineColor(PWColor::colorWithHex(0xE8C93A));
    automation->setPointSize({8, 8});
    automation->setPointTexture(manager.addTextureNamed("automation_datapoint_0"));
    automation->setPointSelColor(PWColor::colorWithHex(0x6FC6F0));

    rig.root.setRunning(true);
    // Waiting for a first presented frame shows that rendering has started; the ten further ticks
    // let the scene run on before it is captured.
    ASSERT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
    ASSERT_TRUE(rig.waitTicksOnMainLoop(10));
    // The frame is read while the scene is still running, and the comparison waits until it has
    // been stopped.
    const platform::Image frame = rig.readFrame();
    rig.root.setRunning(false);
    EXPECT_TRUE(test::matchesGolden(frame, "midi_editor_panel.png", 16));
}

} // namespace
} // namespace tonaro
