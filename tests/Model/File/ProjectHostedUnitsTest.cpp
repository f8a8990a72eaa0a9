// Hosted units in a saved project come back with their state through the unit loader.

#include <gtest/gtest.h>

#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/AudioUnitLoader.h"
#include "Model/Project/MidiTrack.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/SNBufferFunctions.h"
#include "platform/Thread.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/Sonnery/Input/HostedUnitRig.h"

namespace tonaro {
namespace {

using testing::TestEchoInstrument;
using testing::TestGainUnit;

// Saves a song that holds hosted audio units and loads the file into a second, separate Song, so a
// value found there must have come from the file. The constructor points the process-wide services
// at the song being saved, and loadAndRunUnits() turns the effect services to `loaded` before it
// reads the file. Loading queues the units and the shared AudioUnitLoader then creates them, so a
// test may look at them after loadAndRunUnits() has returned true.
struct HostedProjectRig : testing::HostedUnitRig, testing::ProjectFileFixture {
    Automator loadedAutomator;
    Song loaded{loadedAutomator};
    testing::PlainProjectSettings loadedSettings;
    ProjectFileIO loadedIo{loaded};

    HostedProjectRig() {
        EffectMediator::setServicesForTesting({&song, &automator, nullptr, [] { return false; }});
        Automator::setSharedInstanceForTesting(&automator);
    }
    // The body runs before the members are destroyed, so the shared loader and services let go of
    // `loaded` and `loadedAutomator` while both still exist.
    ~HostedProjectRig() {
        AudioUnitLoader::sharedInstance().setSong(nullptr);
        EffectMediator::setServicesForTesting({});
        Automator::setSharedInstanceForTesting(nullptr);
        testing::unlinkFrozenTracks(loaded);
    }
    std::shared_ptr<MidiTrack> addMidiTrack() {
        auto track = std::make_shared<MidiTrack>();
        track->setBus(std::make_shared<SNBus>());
        // The lock covers the insertion and the numbering. The number is the size after push_back,
        // so the first track gets 1, the number the test later looks up.
        platform::MonitorGuard lock(song.tracksLock());
        song.tracks().push_back(track);
        track->setTrackNumber(uint16_t(song.tracks().size()));
        return track;
    }
    template <typename Unit>
    static void setValue(SNAudioUnitExtNode& node, platform::AUParameterAddress at, float v) {
        // The cast to a reference throws std::bad_cast when the node hosts another kind of unit.
        // The parameter is used without a null check, so `at` must be an address in the unit's
        // tree.
        dynamic_cast<Unit&>(*node.auAudioUnit()).parameterTree()->parameterWithAddress(at)->setValue(v);
    }
    /** Loads the file into `loaded` and runs the units it queued. */
    bool loadAndRunUnits(const std::filesystem::path& path) {
        EffectMediator::setServicesForTesting({&loaded, &loadedAutomator, nullptr, [] { return false; }});
        loadedIo.setProject(&loadedSettings);
        if (!loadedIo.loadProjectFromFile(path)) return false;
        AudioUnitLoader& loader = AudioUnitLoader::sharedInstance();
        loader.setSong(&loaded);
        loader.initAUsAfterLoading();
        // At most 1000 sleeps of 5 ms, about five seconds. A loader still busy after that makes
        // the function return false instead of hanging the test.
        for (int i = 0; i < 1000 && loader.isLoading(); ++i)
            platform::Thread::sleepFor(0.005);
        return !loader.isLoading();
    }
};

TEST(ProjectHostedUnitsTest, AnInsertAnInstrumentAndAMidiEffectComeBackWithTheirState) {
    HostedProjectRig rig;
    auto track = rig.addMidiTrack();
    auto instr = InstrLibrary::sharedInstance().createInstrFromAudioUnitNode(
        rig.liveNode(testing::kEchoInstrument), track.get());
    track->setInstr(instr, true);
    // The three units get different values, 0.3, 0.9 and 0.5, so state restored to the wrong unit
    // shows up as a wrong number.
    HostedProjectRig::setValue<TestEchoInstrument>(*instr->auNode(), TestEchoInstrument::kLevel, 0.3f);
    auto midiEffect = rig.liveNode(testing::kMidiProcessor);
    track->setAuxMidiEffect(midiEffect, 0);
    HostedProjectRig::setValue<TestEchoInstrument>(*midiEffect, TestEchoInstrument::kLevel, 0.9f);
    auto insert = std::make_shared<SNEffectAU>();
    insert->setNode(rig.liveNode(testing::kGainEffect));
    HostedProjectRig::setValue<TestGainUnit>(*insert->node(), TestGainUnit::kGain, 0.5f);
    track->bus()->addEffect(insert);

    const auto path = rig.projectFile("Hosted.tqp");
    ASSERT_TRUE(rig.io.writeProjectToFile(path));
    ASSERT_TRUE(rig.loadAndRunUnits(path)) << rig.loadedIo.lastLoadError();

    auto back = std::dynamic_pointer_cast<MidiTrack>(rig.loaded.getTrackNumber(1));
    ASSERT_TRUE(back);
    ASSERT_TRUE(back->instr() && back->instr()->auNode());
    EXPECT_EQ(back->instr()->type(), Instrument::kAudioUnit);
    EXPECT_TRUE(back->instr()->auNode()->initialized());
    // The value was set by parameter address and is read back by the hash of the parameter's name,
    // so both ways must lead to the same parameter.
    EXPECT_FLOAT_EQ(back->instr()->auNode()->getValueOfParameter(getHash("level")), 0.3f);
    ASSERT_EQ(back->getMidiEffectCount(), 1u);
    EXPECT_FLOAT_EQ(back->getMidiEffect(0)->getValueOfParameter(getHash("level")), 0.9f);
    auto backInsert = std::dynamic_pointer_cast<SNEffectAU>(back->bus()->getEffectAtIndex(0));
    ASSERT_TRUE(backInsert && backInsert->node());
    EXPECT_TRUE(backInsert->node()->initialized());
    EXPECT_FLOAT_EQ(backInsert->getValueOfParameter(getHash("gain")), 0.5f);
}

} // namespace
} // namespace tonaro
