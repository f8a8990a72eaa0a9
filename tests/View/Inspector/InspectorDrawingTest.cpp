#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Model/Audio/AudioController.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Sonnery/Buses/SNBus.h"
#include "Model/Effects/SNDravikChorus.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Inspector/InspectorSends.h"
#include "View/Inspector/InspectorView.h"
#include "tests/Pixwell/Rendering/GoldenImage.h"
#include "tests/View/Inspector/InspectorTestSupport.h"

namespace tonaro {
namespace {

constexpr double kPanelWidth = 214;
constexpr double kPanelHeight = 674;

/** The lower-left `width` x `height` of a frame (rows top first). */
platform::Image lowerLeft(const platform::Image& frame, int width, int height) {
    platform::Image part(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy_n(frame.at(x, frame.height - height + y), 4, part.at(x, y));
    return part;
}

class InspectorDrawing : public test::InspectorFixture {
protected:
    ~InspectorDrawing() override { AudioController::sharedInstance().removeAllSendBuses(); }

    /** Opens `section` of the slid-out view, its unfolding finished, and reads the panel. The
        nodes change while no frame is drawn. */
    platform::Image panelWithOpen(InspectorView& view, InspectorSectionTemplate& section) {
        section.setExtended(true);
        for (InspectorSectionTemplate* each : view.touchableSections())
            each->groupContent()->finishAnimations(); // the others folded at once too
        view.layoutSections();
        view.groupSections()->finishAnimations();
        settle();
        EXPECT_TRUE(rig.waitTicks(3));
        platform::Image panel = lowerLeft(rig.readFrame(), int(kPanelWidth), int(kPanelHeight));
        pauseDrawing();
        return panel;
    }
};

// One section opens at a time (opening one closes the others), so the MIDI track's inspector
// is drawn twice: with its inserts open and with its sends open. The rig draws no text.
TEST_F(InspectorDrawing, AMidiTracksInspectorWithItsInsertsAndThenItsSendsOpen) {
    settleWithoutDrawing();
    const auto track = addMidiTrack();
    track->setName(std::string("Keys"));
    track->bus()->addEffect(EffectMediator::getDefaultEffectOfType<SNDravikChorus>());
    const auto bus = AudioController::sharedInstance().addSendBus();
    SongTrackList(song()).addSendBusForAllTracks(bus, 0.5f, true);
    bus->addEffect(EffectMediator::getDefaultEffectOfType<SNDravikHallReverb>());
    song().setSelectedTrack(track);

    InspectorView view(pixwell);
    view.setActions(recordingActions());
    view.setSystemLoad({[] { return false; }, [] { return 0.4f; }, [] { return 0.0f; }});
    view.setFrame({{0, 0}, {kPanelWidth, kPanelHeight}});
    view.setExtended(true);
    view.rootGroup()->finishAnimations();
    view.updateTrack();
    view.updateSysMeterLevel();

    EXPECT_TRUE(test::matchesGolden(panelWithOpen(view, *view.sectionInserts()), "inspector_midi_inserts.png", 8));
    EXPECT_TRUE(test::matchesGolden(panelWithOpen(view, *view.sectionSends()), "inspector_midi_sends.png", 8));
    view.rootGroup()->setVisible(false);
}

} // namespace
} // namespace tonaro
