// A song of 16-bit sounds mixed down offline on the app's own engine gives, bit for bit,
// the file that the same song gives with the same frames as 32-bit sounds: the voices of
// 16-bit sounds in memory take their own one-pass path, those of other depths the general one.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Model/Project/AudioRegion.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/SoundLane.h"
#include "platform/AudioFile.h"
#include "tests/Model/Audio/AppMixdownTestSupport.h"
#include "tests/Model/File/AudioFixtures.h"
#include "tests/Model/Project/ModelTestSupport.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Depths.tqp";
constexpr uint32_t kBar = 192;
constexpr uint32_t kSongTicks = 2 * kBar;

/** A sound file of `frames` frames whose 16-bit values are written at `bits` (16, or 32 with
    the value in the upper half, which converts to the same float). */
void writeSound(const fs::path& path, uint32_t rate, uint32_t channels, uint32_t frames, uint32_t bits) {
    platform::OSStatus status;
    auto file = platform::AudioFile::create(path, platform::AudioFileType::WAVE,
                                            platform::packedLinearPcm(rate, channels, bits, false), true, status);
    ASSERT_NE(file, nullptr);
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c) {
            const auto value = int16_t(std::lround(12000 * std::sin(0.031 * i * (c + 1)) + 700 * (i % 11)));
            const uint32_t word = bits == 16 ? uint16_t(value) : uint32_t(int32_t(value) * 65536);
            for (uint32_t b = 0; b < bits / 8; ++b)
                bytes.push_back(uint8_t(word >> (8 * b)));
        }
    auto count = uint32_t(bytes.size());
    ASSERT_EQ(file->writeBytes(0, count, bytes.data()), platform::kNoErr);
    ASSERT_EQ(file->close(), platform::kNoErr);
}

class MixdownOfSixteenBitSoundsTest : public testing::AppMixdownTest {
protected:
    MixdownOfSixteenBitSoundsTest() : AppMixdownTest(kProjectName) {}

    /** An audio track with a region of a sound shorter than the region, so that its voice
        plays into the sound's end. */
    void addAudioTrack(const std::string& name, uint32_t rate, uint32_t channels, uint32_t bits, float pan) {
        const fs::path file = audioFolder() / (name + std::to_string(bits) + ".wav");
        writeSound(file, rate, channels, rate * 3 / 2, bits);
        auto lane = SongTrackList(song()).addSoundLaneWithEffects(false);
        auto region = testing::makeRegion<AudioRegion>(kBar / 4, kBar + kBar / 2);
        ASSERT_TRUE(lane->setRegion(*region, file.string(), song().tempo()));
        lane->addRegion(region);
        lane->setPan(pan);
    }
    /** A sampler track whose notes overlap in their release, away from the sample's key. */
    void addSamplerTrack(uint32_t instrId, uint8_t key, uint32_t bits) {
        const fs::path file = home.path() / ("Sample" + std::to_string(instrId) + ".wav");
        writeSound(file, 44100, 1, 30000, bits);
        auto track = addSamplerTrackPlaying(instrId, file);
        auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
        for (uint32_t tick = 0; tick < kSongTicks; tick += kBar / 16) {
            auto note = std::make_shared<MidiNote>();
            note->setPos(tick);
            note->setLength(kBar / 8);
            note->setKey(uint8_t(key + tick / (kBar / 16) % 3));
            note->setVelocity(uint8_t(60 + tick % 50));
            region->addNote(note);
        }
        track->addRegion(region);
    }
    /** The song's sounds at `bits`: mono and stereo at the engine's rate and at others. */
    void buildSong(uint32_t bits) {
        project.clearAllButUndos();
        addAudioTrack("Mono", 44100, 1, bits, 0.0f);
        addAudioTrack("Stereo", 44100, 2, bits, -0.4f);
        addAudioTrack("Slow", 22050, 1, bits, 1.0f);
        addAudioTrack("Fast", 48000, 2, bits, 0.7f);
        addSamplerTrack(9101 + bits, 55, bits);
        addSamplerTrack(9201 + bits, 64, bits);
        song().setLength(kSongTicks);
        song().setBitRate(24);
        // The set of instruments asked for while the song was cleared may unload the samplers.
        loadSongInstruments();
    }
    /** The bytes of the whole song's offline mixdown. */
    std::vector<uint8_t> mixdown(const std::string& name) { return testing::readWav(mixdownFile(name, false)).data; }
};

TEST_F(MixdownOfSixteenBitSoundsTest, GivesTheFileOfTheSameFramesAtThirtyTwoBits) {
    buildSong(16);
    const std::vector<uint8_t> sixteen = mixdown("Sixteen.wav");
    buildSong(32);
    const std::vector<uint8_t> thirtyTwo = mixdown("ThirtyTwo.wav");

    ASSERT_GT(sixteen.size(), size_t(3 * 44100 * 2 * 3)); // three seconds of 24-bit stereo
    size_t loud = 0;
    for (size_t i = 2; i < sixteen.size(); i += 3)
        loud += sixteen[i] > 0x10 && sixteen[i] < 0xF0; // the high byte of a sample well above silence
    EXPECT_GT(loud, sixteen.size() / 3 / 4) << "the song sounds";
    ASSERT_EQ(sixteen.size(), thirtyTwo.size());
    size_t firstDifference = 0;
    while (firstDifference < sixteen.size() && sixteen[firstDifference] == thirtyTwo[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, sixteen.size()) << "first differing byte";
}

} // namespace
} // namespace tonaro
