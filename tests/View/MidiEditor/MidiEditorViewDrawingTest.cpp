// The MIDI editor panel drawn on a MIDI region of the song: on the velocity lane, and
// in parameter mode on a controller lane with the parameter list.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Model/Project/MidiEvent.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/MidiEditor/MidiEditorRegionNode.h"
#include "View/MidiEditor/MidiEditorVelocityNode.h"
#include "View/MidiEditor/MidiEditorView.h"
#include "View/MidiEditor/PianorollNode.h"
#include "View/TrackList/SelectionRectNode.h"
#include "View/TrackList/SongRulerNode.h"
#include "platform/RunLoop.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/Pixwell/Rendering/SceneTestSupport.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

constexpr double kWidth = 512, kHeight = 385;

/** A two-bar phrase at bar 2 of a new song's MIDI track, with modulation steps and one pitch
    bend. */
std::shared_ptr<MidiRegion> drawnPhrase() {
    Song& song = Project::sharedInstance().song();
    song.clear();
    SongTrackList(song).addSoundLaneWithEffects(false);
    const std::shared_ptr<MidiTrack> track = SongTrackList(song).addMidiTrackWithInstr(nullptr, false);
    auto region = std::make_shared<MidiRegion>();
    region->setPos(192);
    region->setLength(384);
    region->setName(std::string("Phrase"), false);
    const struct {
        uint32_t at, length;
        uint8_t key, velocity;
        bool selected;
    } notes[] = {{0, 42, 60, 30, false},   {48, 42, 64, 60, false},  {96, 90, 67, 90, true},
                 {192, 42, 62, 120, false}, {240, 96, 65, 127, true}, {336, 40, 69, 70, false}};
    for (const auto& n : notes) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(192 + n.at);
        note->setLength(n.length);
        note->setKey(n.key);
        note->setVelocity(n.velocity);
        note->setSelected(n.selected);
        region->addNote(note);
    }
    const uint16_t values[] = {20, 50, 90, 60, 110, 80};
    for (uint32_t i = 0; i < std::size(values); ++i) {
        auto event = std::make_shared<MidiEvent>();
        event->setType(MidiEditorView::kController);
        event->setKey(1);
        event->setPos(192 + i * 64 + 16);
        event->setValue(values[i]);
        region->addEvent(event);
    }
    auto bend = std::make_shared<MidiEvent>();
    bend->setType(MidiEditorView::kPitchBend);
    bend->setPos(200);
    bend->setValue(9000);
    region->addEvent(bend);
    track->addRegion(region);
    return region;
}

struct DrawnEditor {
    DrawnEditor() {
        EXPECT_TRUE(rig.attachLayer());
        GuiConstants::sharedInstance().loadConstantsForScreen(0, &rig.root.textureManager());
        region = drawnPhrase();
        editor = std::make_unique<MidiEditorView>(rig.root);
        editor->setFrame({{0, 0}, {kWidth, kHeight}});
        editor->setVisible(true);
        editor->setRegion(region, true);
    }
    ~DrawnEditor() {
        rig.root.setRunning(false);
        editor->rootGroup()->setVisible(false);
        editor.reset();
        GuiConstants::sharedInstance().loadConstantsForScreen(0);
        Project::sharedInstance().song().clear();
    }
    /** The frame once the slide and the labels are done. */
    platform::Image frame() {
        rig.root.setRunning(true);
        EXPECT_TRUE(rig.runMainUntil([&] { return rig.drawable.presentCount() >= 1; }));
        EXPECT_TRUE(rig.runMainUntil([&] { return !editor->rootGroup()->areAnimationsActive(); }));
        EXPECT_TRUE(rig.waitTicksOnMainLoop(10));
        return rig.readFrame();
    }
    /** One frame drawn by the test with the root stopped, batched or each draw in turn: no frame of
        the render thread's comes between a change and it. */
    platform::Image drawStoppedFrame(bool batched) {
        rig.thread.runBlock([&] { rig.thread.renderBatch().setEnabled(batched); });
        rig.thread.setRequireRendering(true);
        rig.thread.render();
        return rig.readFrame();
    }

    testing::TempHome home;
    test::SceneRig rig{{kWidth, 400, 1.0f, 60}};
    std::shared_ptr<MidiRegion> region;
    std::unique_ptr<MidiEditorView> editor;
};

TEST(MidiEditorViewDrawing, TheVelocityLaneUnderTheNotesDrawsAsStored) {
    DrawnEditor drawn;
    EXPECT_TRUE(test::matchesGolden(drawn.frame(), "midi_editor_view_velocity.png", 16));
}

TEST(MidiEditorViewDrawing, ParameterModeWithAControllerLaneDrawsAsStored) {
    DrawnEditor drawn;
    drawn.editor->setParameter(MidiEditorView::kController, 1);
    drawn.editor->setParamMode(true); // the list opens on the lane's row
    while (drawn.editor->needsParamAreaStep()) drawn.editor->preRender();
    drawn.editor->update();
    EXPECT_TRUE(test::matchesGolden(drawn.frame(), "midi_editor_view_controller.png", 16));
}

/** While the panel draws directly (a selection band shows), frames at rest come from the note
    area's and the velocity lane's cached pictures; they match the frame drawn directly, batched
    or each draw in turn, follow a change of the rows shown and of the background colour, and
    come back after a memory warning. */
TEST(MidiEditorViewDrawing, FramesAtRestFromTheCachedPicturesMatchTheDirectDrawing) {
    DrawnEditor drawn;
    drawn.editor->selectionBox()->setVisible(true); // it does not name its drawing
    drawn.frame();
    drawn.rig.root.setRunning(false);
    MidiEditorRegionNode& notes = *drawn.editor->regionNode();
    MidiEditorVelocityNode& bars = *drawn.editor->velocityNode();
    const auto direct = [&](bool batched) {
        // A rebuild changes what the pictures depend on: that frame draws directly.
        notes.setFrameChanged(true);
        bars.setFrameChanged(true);
        platform::Image image = drawn.drawStoppedFrame(batched);
        EXPECT_FALSE(notes.picture().drewCached());
        EXPECT_FALSE(bars.picture().drewCached());
        return image;
    };
    const auto cachedMatches = [&](const platform::Image& expected, bool batched, const char* stem) {
        for (int frame = 0; frame < 2; ++frame) { // the capture, then the texture alone
            const platform::Image image = drawn.drawStoppedFrame(batched);
            EXPECT_TRUE(notes.picture().drewCached() && bars.picture().drewCached()) << stem;
            // Translucent layers over a transparent start round by at most one step.
            EXPECT_TRUE(test::matchesImage(image, expected, stem, 1)) << stem << " frame " << frame;
        }
    };
    for (bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "batched" : "each draw in turn");
        cachedMatches(direct(batched), batched, "midi_editor_cached");
        notes.setKeyStart(notes.keyStart() + 2);
        cachedMatches(direct(batched), batched, "midi_editor_cached_scrolled");
        const PWColor background = notes.bgColor();
        notes.setBgColor(PWColor::colorWithHex(0x806040));
        const platform::Image recoloured = drawn.drawStoppedFrame(batched); // the key holds the colour
        EXPECT_FALSE(notes.picture().drewCached());
        cachedMatches(recoloured, batched, "midi_editor_cached_recoloured");
        notes.setBgColor(background);
    }
    // A memory warning lets the pictures go: the next frame draws directly, then they return.
    const platform::Image before = direct(true);
    notes.didReceiveMemoryWarning();
    bars.didReceiveMemoryWarning();
    const platform::Image warned = drawn.drawStoppedFrame(true);
    EXPECT_FALSE(notes.picture().drewCached() || bars.picture().drewCached());
    EXPECT_TRUE(test::matchesImage(warned, before, "midi_editor_warned", 1));
    cachedMatches(before, true, "midi_editor_cached_after_warning");
}

/** At rest the whole panel comes from one kept picture that matches the frame drawn directly,
    batched or each draw in turn. Each change draws directly at once (the key names it) and the
    frames after it come from the new picture; with the parameter list open the panel draws
    directly. */
TEST(MidiEditorViewDrawing, FramesAtRestFromTheKeptPanelPictureMatchTheDirectDrawing) {
    DrawnEditor drawn;
    MidiEditorView& editor = *drawn.editor;
    const PWPictureCache& panel = *editor.rootGroup()->picture();
    // Between changes the root runs for half a second (slides, fades and label texts settle;
    // label texts are drawn on the main queue, so the main run loop turns); then the test makes
    // the frames, so that each one is known.
    const auto settle = [&] {
        drawn.rig.root.setRunning(true);
        const int ticks = drawn.rig.ticks.ticks.load() + 30;
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return drawn.rig.ticks.ticks.load() >= ticks; },
                                                       platform::Seconds(10)));
        drawn.rig.root.setRunning(false);
    };
    settle();
    const auto direct = [&](bool batched) {
        editor.didReceiveMemoryWarning(); // every picture goes: the next frame draws directly
        platform::Image image = drawn.drawStoppedFrame(batched);
        EXPECT_FALSE(panel.drewCached());
        return image;
    };
    const auto keptMatches = [&](bool batched, bool kept, const std::string& stem) {
        const platform::Image expected = direct(batched);
        for (int frame = 0; frame < 3; ++frame) { // the key settles, the capture, the texture alone
            const platform::Image image = drawn.drawStoppedFrame(batched);
            if (frame == 0) continue;
            EXPECT_EQ(panel.drewCached(), kept) << stem << " frame " << frame;
            // Translucent layers over a transparent start round by at most one step.
            EXPECT_TRUE(test::matchesImage(image, expected, stem, 1)) << stem << " frame " << frame;
        }
    };
    for (bool batched : {true, false}) {
        SCOPED_TRACE(batched ? "batched" : "each draw in turn");
        keptMatches(batched, true, "midi_panel_kept");
    }
    const std::shared_ptr<MidiRegion> region = drawn.region;
    const struct {
        const char* stem;
        std::function<void()> change;
    } changes[] = {
        {"midi_panel_note_moved", [&] { region->notes()[1]->setKey(71); editor.update(); }},
        {"midi_panel_key_pressed", [&] { editor.pianoroll()->setKey(62, true); }},
        {"midi_panel_helper", [&] { editor.setHelper(MidiEditorView::kMoveX); editor.update(); }},
        {"midi_panel_renamed", [&] { region->setName(std::string("Phrase two"), false); editor.update(); }},
        {"midi_panel_scrolled", [&] { editor.scrollToKey(editor.regionNode()->keyStart() + 3, false); }},
        {"midi_panel_timeline", [&] { editor.ruler()->setStartTick(96, float(region->length()), false); }},
        {"midi_panel_controller_lane", [&] { editor.setParameter(MidiEditorView::kController, 1); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.stem);
        const platform::Image before = drawn.drawStoppedFrame(true);
        c.change();
        const platform::Image changed = drawn.drawStoppedFrame(true);
        EXPECT_FALSE(panel.drewCached());
        EXPECT_NE(changed.pixels, before.pixels);
        while (editor.needsParamAreaStep()) editor.preRender();
        settle();
        keptMatches(true, true, c.stem);
    }
    // The parameter list fades in and does not name its drawing.
    editor.setParamMode(true);
    while (editor.needsParamAreaStep()) editor.preRender();
    settle();
    keptMatches(true, false, "midi_panel_list_open");
}

} // namespace
} // namespace tonaro
