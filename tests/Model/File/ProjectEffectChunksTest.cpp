// The project file's effect, automation, plug-in and MIDI-effect chunks.

#include <gtest/gtest.h>

#include <limits>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/EffectParameters.h"
#include "Model/File/ProjectEffectParameters.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/SoundLane.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNFilter.h"
#include "tests/Model/File/ProjectFileTestSupport.h"
#include "tests/support/FileBytes.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

/** The chunks of a project file: id and payload. */
std::vector<std::pair<std::string, std::vector<uint8_t>>> chunksOf(const fs::path& path) {
    const auto bytes = testing::readAll(path);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    // Chunks start after the 8-byte signature, each with a 4-byte id and a 4-byte size that does
    // not count these 8 bytes. A first chunk with a payload of 21 puts the next at 8 + 8 + 21 =
    // 37. Sizes are taken as stated, so this is for files the project writer made.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t size = testing::le32(bytes, at + 4);
        chunks.emplace_back(std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4),
                            std::vector<uint8_t>(bytes.begin() + long(at) + 8, bytes.begin() + long(at + 8 + size)));
        at += 8 + size;
    }
    return chunks;
}

// Payloads keep the order of the file, which lets the tests match them by index to the tracks and
// lanes they added. An id that does not occur gives an empty list.
std::vector<std::vector<uint8_t>> payloadsOf(const fs::path& path, const std::string& id) {
    std::vector<std::vector<uint8_t>> found;
    for (auto& [chunkId, payload] : chunksOf(path))
        if (chunkId == id) found.push_back(payload);
    return found;
}

// Two sides in one fixture: the inherited song, automator and io write a project, and the loaded
// ones declared here read it back. The effect mediator and the shared automator are global, so
// they are pointed at the writing side first, moved to the loaded song by load() where needed, and
// released at the end.
class ProjectEffectChunksTest : public ::testing::Test, public testing::ProjectFileFixture {
protected:
    ProjectEffectChunksTest() {
        // The shared buses a project is written from and loaded into start empty, as the app's
        // do before a project; a load before this case left its master's limiter on them.
        AudioController::sharedInstance().clearBuses();
        // Made before this case's automator stands in for the shared one, the shared project's
        // song keeps the process's; the case's instrument changes save that project.
        Project::sharedInstance();
        EffectMediator::setServicesForTesting({&song, &automator, nullptr, [] { return false; }});
        Automator::setSharedInstanceForTesting(&automator);
    }
    ~ProjectEffectChunksTest() override {
        Project::sharedInstance().waitForBackgroundSaves(); // they read this case's file manager
        // The services point at objects of this fixture and are taken back before those are
        // destroyed.
        EffectMediator::setServicesForTesting({});
        Automator::setSharedInstanceForTesting(nullptr);
        testing::unlinkFrozenTracks(loaded);
    }
    template <typename Track> std::shared_ptr<Track> add(Song& into) {
        auto t = std::make_shared<Track>();
        t->setBus(std::make_shared<SNBus>());
        // The list is changed and the number given under the same lock. Numbers are the size after
        // adding, so the first track is 1.
        platform::MonitorGuard lock(into.tracksLock());
        into.tracks().push_back(t);
        t->setTrackNumber(uint16_t(into.tracks().size()));
        return t;
    }
    /** Loads the file into `loaded` (the mediator then addresses that song). */
    bool load(const fs::path& path) {
        // Redirected before reading, because effects found in the file must reach the loaded song
        // and its automator. This stays so for the rest of the test; a second load goes into the
        // same song.
        EffectMediator::setServicesForTesting({&loaded, &loadedAutomator, nullptr, [] { return false; }});
        loadedIo.setProject(&loadedSettings);
        return loadedIo.loadProjectFromFile(path);
    }
    /** A project of the head, an empty track 1 of the kind, and the chunks. */
    fs::path handMade(const Bytes& chunks, bool midi = false, uint16_t version = 30) {
        Bytes file = testing::signature();
        // The track comes before the given chunks, so an effect or automation in them finds it
        // already there. Tests about the opposite order build their file themselves.
        file.chunk("HEAD", testing::headPayload(1, version)).chunk("TINF", testing::trackPayload(1, !midi)).append(chunks);
        const fs::path path = projectFile("Hand.tqp");
        file.writeTo(path);
        return path;
    }

    // The order matters: the song takes this automator and the file reader takes the song, so each
    // must exist before the one that uses it and be destroyed after it.
    Automator loadedAutomator;
    Song loaded{loadedAutomator};
    testing::PlainProjectSettings loadedSettings;
    ProjectFileIO loadedIo{loaded};
};

/** An "EFFX" payload of version 30 with an empty preset name. */
Bytes effectPayload(uint16_t code, int16_t bus, uint8_t slot, bool enabled, const Bytes& block, uint16_t offset = 21) {
    Bytes p;
    // The fixed part is 21 bytes: offset 2, code 2, bus 2, slot 1, enabled 1, two floats 8,
    // automation mode 1, name length 2 and two single bytes. That puts the bus at byte 4 and the
    // mode at byte 16, where tests read or change them.
    p.put(offset).put(code).put(bus).put(slot).put(uint8_t(enabled)).put(0.0f).put(1.0f).put(uint8_t(0)).str("");
    p.put(uint8_t(0)).put(uint8_t(0));
    // An offset above 21 moves the effect's own block back, and the gap gets a filler byte; 30
    // leaves nine of them.
    for (int i = 21; i < offset; ++i) p.put(uint8_t(0xAB));
    return p.append(block);
}

TEST_F(ProjectEffectChunksTest, EveryEffectTypeRoundTripsWithItsByteCount) {
    std::vector<uint16_t> codes;
    // Hosted units and types the project format cannot write are left out. Each remaining type
    // gets a track of its own, so entry i of the codes belongs to track i + 1 and to the i-th
    // "EFFX" chunk.
    for (const auto& entry : EffectCatalogue::entries()) {
        if (entry.projectCode == EffectCatalogue::kAudioUnitCode || entry.projectCode == EffectCatalogue::kInterAppCode ||
            !ProjectEffectParameters::canWrite(entry.projectCode))
            continue;
        auto track = add<SoundLane>(song);
        auto effect = entry.make();
        // Distinct values for the parameters through their setters (choices take 1).
        for (uint32_t index = 1; index <= EffectParameters::kLastIndex; ++index)
            if (!EffectParameters::set(*effect, index, 0.1f + 0.004f * float(index))) EffectParameters::set(*effect, index, 1.0f);
        effect->setEnabled(true);
        effect->setDry(0.25f);
        effect->setWet(0.75f);
        track->bus()->addEffect(effect);
        codes.push_back(entry.projectCode);
    }
    const fs::path path = projectFile("Song.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));
    const auto written = payloadsOf(path, "EFFX");
    // Equal counts come first, since the loop below indexes both lists together.
    ASSERT_EQ(written.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(written[i].size(), 21u + ProjectEffectParameters::byteCount(codes[i], 30)) << codes[i];

    ASSERT_TRUE(load(path)) << loadedIo.lastLoadError();
    for (size_t i = 0; i < codes.size(); ++i) {
        const auto effect = loaded.getTrackNumber(uint16_t(i + 1))->bus()->getEffectAtIndex(0);
        ASSERT_NE(effect, nullptr) << codes[i];
        EXPECT_EQ(EffectCatalogue::entryOf(*effect)->projectCode, codes[i]);
        EXPECT_TRUE(effect->enabled());
        EXPECT_FLOAT_EQ(effect->wet(), 0.75f);
    }
    // Saved again, the tracks' effects give the same bytes (the load added the master's limiter).
    const fs::path again = projectFile("Again.tqp");
    ASSERT_TRUE(loadedIo.writeProjectToFile(again));
    auto rewritten = payloadsOf(again, "EFFX");
    // Bytes 4 and 5 are the bus number, and 0 is the master. Dropping those chunks leaves the
    // track effects to compare byte for byte.
    std::erase_if(rewritten, [](const std::vector<uint8_t>& p) { return p[4] == 0 && p[5] == 0; });
    EXPECT_TRUE(rewritten == written);
}

TEST_F(ProjectEffectChunksTest, AutomationLanesRoundTripAndReplaceTheirNamesake) {
    add<SoundLane>(song);
    // The arguments begin with value, position, curve, type and target. Both points share type
    // 10001 and target 201 and so form one lane; the value for type 1 makes the second.
    automator.writeValue(0.5f, 10, 2, 10001, 201, false, false);
    automator.writeValue(0.25f, 96, 0, 10001, 201, false, false);
    automator.setRead(true, false, 10001, 201);
    automator.writeValue(1.0f, 0, 0, 1, 100, false, false);
    const fs::path path = projectFile("Song.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));
    const auto autos = payloadsOf(path, "AUTO");
    ASSERT_EQ(autos.size(), 2u);
    // 35 bytes: type 2, target 4, three single bytes, count 4, then 9 per point (position 4, value
    // 4, curve 1), and at the end the type again in 4 bytes.
    EXPECT_EQ(autos[0].size(), 17u + 9u * 2u);

    loadedAutomator.writeValue(0.9f, 0, 2, 10001, 201, false, false); // replaced by the file's lane
    ASSERT_TRUE(load(path)) << loadedIo.lastLoadError();
    // One lane with the file's two points: the earlier value was replaced, not merged with them.
    EXPECT_EQ(loadedAutomator.getAutomationCountForType(10001, 201), 1u);
    const auto points = loadedAutomator.getPos(10001, 201);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points.positions[1], 96u);
    EXPECT_EQ(points.curves[0], 2);
    EXPECT_FLOAT_EQ(points.values[1], 0.25f);
    EXPECT_TRUE(loadedAutomator.getReadForType(10001, 201));
}

TEST_F(ProjectEffectChunksTest, AutomationChunksReadLegacyTypesAndRefuseCountsBeyondTheChunk) {
    Bytes legacy;
    // In version 23 the type stands in the 2-byte field and no 4-byte type follows the points;
    // 11002 is read as 10013.
    legacy.put(uint16_t(11002)).put(uint32_t(201)).put(uint8_t(1)).put(uint8_t(1)).put(uint8_t(0)).put(uint32_t(1));
    legacy.put(uint32_t(0)).put(0.5f).put(uint8_t(2));
    ASSERT_TRUE(load(handMade(Bytes().chunk("AUTO", legacy), false, 23))) << loadedIo.lastLoadError();
    EXPECT_EQ(loadedAutomator.getAutomationCountForType(10013, 201), 1u);

    Bytes huge;
    // The count claims 2147483647 points of 9 bytes with 4 bytes left in the chunk. The product
    // does not fit in 32 bits, and the load must fail at the count.
    huge.put(uint16_t(0)).put(uint32_t(201)).put(uint8_t(1)).put(uint8_t(1)).put(uint8_t(0)).put(uint32_t(0x7FFFFFFF));
    huge.put(uint32_t(0));
    EXPECT_FALSE(load(handMade(Bytes().chunk("AUTO", huge))));
    EXPECT_EQ(loadedIo.lastLoadError(), "Cannot read automation value count");
}

TEST_F(ProjectEffectChunksTest, EffectChunksPlaceOnSendsSkipUnknownTypesAndCheckFilterTypes) {
    AudioController& audio = AudioController::sharedInstance();
    // The audio controller is shared by the process, so the sends are brought to a known single
    // one first.
    audio.removeAllSendBuses();
    audio.addSendBus();
    Bytes filter;
    filter.put(uint8_t(1)).put(0.5f).put(0.2f);
    Bytes chunks;
    chunks.chunk("EFFX", effectPayload(40, 1, 0, true, Bytes().put(uint32_t(7)), 30)); // unknown: skipped whole
    // Code 40 with nine filler bytes and a block of its own: the reader must get past all of it to
    // the next chunk without placing anything.
    chunks.chunk("EFFX", effectPayload(5, -3, 0, false, filter));
    ASSERT_TRUE(load(handMade(chunks))) << loadedIo.lastLoadError();
    // Bus -3 is the third send, index 2. Only one send was set up, so the missing ones are added
    // up to it.
    ASSERT_EQ(audio.getSendBusCount(), 3);
    EXPECT_TRUE(audio.getSendBus(2)->mute());
    auto* placed = dynamic_cast<SNFilter*>(audio.getSendEffect(2).get());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->type(), 1);
    // Neither chunk may end up on the track: the unknown one names bus 1, the filter a send.
    EXPECT_EQ(loaded.getTrackNumber(1)->bus()->getEffectCount(), 0);

    Bytes bad;
    // Type 1 was accepted above; 3 is out of range and fails the whole load, unlike an unknown
    // effect code, which is only skipped.
    bad.put(uint8_t(3)).put(0.5f).put(0.2f);
    EXPECT_FALSE(load(handMade(Bytes().chunk("EFFX", effectPayload(5, 1, 0, true, bad)))));
    EXPECT_EQ(loadedIo.lastLoadError(), "cannot read filter type 3");
}

TEST_F(ProjectEffectChunksTest, TrackEffectsWaitForTheirTrackAndKeepTheirAutomationMode) {
    Bytes chorus;
    chorus.put(0.1f).put(0.2f).put(0.3f);
    Bytes payload = effectPayload(4, 1, 0, true, chorus);
    payload.b[16] = 2; // write mode, stored for the slot's target
    Bytes file = testing::signature();
    // The effect comes before its track here, so the reader has to hold it until track 1 exists.
    file.chunk("HEAD", testing::headPayload(1)).chunk("EFFX", payload).chunk("TINF", testing::trackPayload(1, true));
    const fs::path path = projectFile("Hand.tqp");
    file.writeTo(path);
    ASSERT_TRUE(load(path)) << loadedIo.lastLoadError();
    auto* effect = dynamic_cast<SNDravikChorus*>(loaded.getTrackNumber(1)->bus()->getEffectAtIndex(0).get());
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->depth(), 0.2f);
    // 101 is the automation target of the first slot on track 1, where the payload put the effect.
    EXPECT_EQ(loadedAutomator.getModeForTarget(101), 2);
}

TEST_F(ProjectEffectChunksTest, StoredValuesThatAreNoNumberLeaveTheEffectsOwnAndDropTheirAutomationPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const auto defaults = EffectMediator::getDefaultEffectOfType<SNDravikChorus>();
    Bytes chunks;
    chunks.chunk("EFFX", effectPayload(4, 1, 0, true, Bytes().put(nan).put(inf).put(-inf)));
    chunks.chunk("AUTO", Bytes()
                             .put(uint16_t(0)).put(uint32_t(201)).put(uint8_t(1)).put(uint8_t(1)).put(uint8_t(0))
                             .put(uint32_t(3)).put(uint32_t(0)).put(nan).put(uint8_t(0))
                             .put(uint32_t(48)).put(0.5f).put(uint8_t(0)).put(uint32_t(96)).put(-inf).put(uint8_t(0))
                             .put(uint32_t(10001)));
    Bytes file = testing::signature();
    file.chunk("HEAD", testing::headPayload(1)).append(chunks).chunk("TINF", testing::trackPayload(1, true));
    const fs::path path = projectFile("Hand.tqp");
    file.writeTo(path);
    // Values that are not finite do not fail the load: an effect keeps its default for each, while
    // an automation point is dropped as a whole.
    ASSERT_TRUE(load(path)) << loadedIo.lastLoadError();
    auto* effect = dynamic_cast<SNDravikChorus*>(loaded.getTrackNumber(1)->bus()->getEffectAtIndex(0).get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->rate(), defaults->rate());
    EXPECT_EQ(effect->depth(), defaults->depth());
    EXPECT_EQ(effect->preDelay(), defaults->preDelay());
    const auto points = loadedAutomator.getPos(10001, 201);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points.positions[0], 48u);
    EXPECT_EQ(points.values[0], 0.5f);
}

TEST_F(ProjectEffectChunksTest, MidiEffectChunksSkipOtherTypesAndMendTheOversizeOfVersion26) {
    Bytes oversized; // type 2: skipped after its fifth byte
    // The third field, at byte 4, is the type. With the 15 filler bytes the payload is 20 long.
    oversized.put(uint16_t(1)).put(uint16_t(1)).put(uint8_t(2));
    for (int i = 0; i < 15; ++i) oversized.put(uint8_t(0xEE));
    // Id and size are written by hand because the size must be wrong: 24 for 20 bytes. Taken
    // literally, it would swallow the following "AUTO" id and leave the reader inside that chunk.
    Bytes chunks;
    // Version 26 declares 4 bytes more than the chunk has; the next chunk follows at once.
    chunks.raw("MIFX").put(uint32_t(oversized.b.size() + 4)).append(oversized);
    chunks.chunk("AUTO", Bytes()
                             .put(uint16_t(0)).put(uint32_t(201)).put(uint8_t(1)).put(uint8_t(1)).put(uint8_t(0))
                             .put(uint32_t(1)).put(uint32_t(0)).put(0.5f).put(uint8_t(2)).put(uint32_t(10001)));
    ASSERT_TRUE(load(handMade(chunks, true, 26))) << loadedIo.lastLoadError();
    // The lane is there only if reading went on at the right byte after the MIDI effect.
    EXPECT_EQ(loadedAutomator.getAutomationCountForType(10001, 201), 1u);
}

TEST_F(ProjectEffectChunksTest, PluginChunksBringBackTheSynthPresetAndRefuseOversizedData) {
    auto track = add<MidiTrack>(song);
    auto instr = InstrLibrary::sharedInstance().createSynthelleInstr();
    ASSERT_NE(instr, nullptr);
    track->setInstr(instr, true);
    auto* synth = dynamic_cast<Synthelle*>(track->instr()->synth().get());
    ASSERT_NE(synth, nullptr);
    synth->setPresetName(std::string("Pad"));
    // A synth that cannot save gives an empty vector, which ends the test at the next line instead
    // of comparing nothing with nothing.
    const std::vector<uint8_t> preset = synth->savePresetToData().value_or(std::vector<uint8_t>{}); // its own
    ASSERT_FALSE(preset.empty());
    const fs::path path = projectFile("Song.tqp");
    ASSERT_TRUE(io.writeProjectToFile(path));
    const auto plugins = payloadsOf(path, "KMXP");
    ASSERT_EQ(plugins.size(), 1u);
    // 10 fixed bytes, 6 for the three code units of "Pad", a 4-byte data length, then the preset.
    EXPECT_EQ(plugins[0].size(), 10u + 2u * 3u + 4u + preset.size());
    ASSERT_TRUE(load(path)) << loadedIo.lastLoadError();
    auto loadedTrack = std::dynamic_pointer_cast<MidiTrack>(loaded.getTrackNumber(1));
    auto* loadedSynth = dynamic_cast<Synthelle*>(loadedTrack->instr()->synth().get());
    ASSERT_NE(loadedSynth, nullptr);
    EXPECT_EQ(loadedSynth->presetName(), std::optional<std::string>("Pad"));
    EXPECT_TRUE(loadedSynth->savePresetToData().has_value()); // the synth library keeps its own form
    // The track keeps the file's bytes as they were, whatever form the synth itself gives when
    // saving.
    EXPECT_EQ(loadedTrack->presetOriginal(), preset);

    Bytes oversized;
    oversized.put(uint16_t(10)).put(uint16_t(1)).put(uint16_t(1)).str("").put(uint8_t(1)).put(uint8_t(0));
    // The data length says 1000 with 4 bytes behind it, so it is refused as a length before any
    // preset reaches a synth.
    oversized.put(uint32_t(1000)).put(uint32_t(0));
    EXPECT_FALSE(load(handMade(Bytes().chunk("KMXP", oversized), true)));
    EXPECT_EQ(loadedIo.lastLoadError(), "Cannot read preset data length in KMXP chunk.");
}

} // namespace
} // namespace tonaro
