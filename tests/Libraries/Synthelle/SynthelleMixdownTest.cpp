// A song whose MIDI track plays the real synth at its defaults, mixed down offline by the app's
// mixdown: the melody sounds, below full scale, each note starting where it is written.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "Model/Audio/AudioController.h"
#include "Model/Audio/Mixdown.h"
#include "Model/File/FileManager.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Sonnery/Sonnery.h"
#include "tests/Model/Project/ModelTestSupport.h"
#include "tests/support/OwnHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectName = "Synth.tqp";
constexpr uint32_t kBeat = 48;
constexpr int kMixdownTimeoutMs = 120000;
constexpr double kFullScale = double((1 << 23) - 1);

/** A note of the melody: start and length in ticks. */
struct Note {
    uint32_t tick;
    uint32_t length;
    uint8_t key;
};
// Half-beat notes two beats apart (one second at 120 bpm), so each starts after quiet.
const Note kMelody[] = {{0, kBeat / 2, 60}, {2 * kBeat, kBeat / 2, 64}, {4 * kBeat, kBeat / 2, 67},
                        {6 * kBeat, kBeat / 2, 72}};
constexpr uint32_t kSongTicks = 8 * kBeat;

/** The left channel of a 24-bit stereo WAV file as floats (-1..1); empty for another format. */
std::vector<float> leftChannelOf(const fs::path& path, double& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    std::vector<float> left;
    uint32_t channels = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = word(at + 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            channels = bytes[at + 10];
            rate = double(word(at + 12));
            bits = bytes[at + 22];
        } else if (std::memcmp(&bytes[at], "data", 4) == 0 && channels == 2 && bits == 24) {
            for (size_t i = at + 8; i + 6 <= std::min(bytes.size(), at + 8 + size); i += 6) {
                const int32_t sample = int32_t(uint32_t(bytes[i]) << 8 | uint32_t(bytes[i + 1]) << 16 |
                                               uint32_t(bytes[i + 2]) << 24) >> 8;
                left.push_back(float(double(sample) / kFullScale));
            }
        }
        at += 8 + size + (size & 1);
    }
    return left;
}

/** Root mean square of `count` samples from `from`. */
double rmsOf(const std::vector<float>& v, size_t from, size_t count) {
    double sum = 0;
    const size_t to = std::min(v.size(), from + count);
    for (size_t i = from; i < to; ++i) sum += double(v[i]) * double(v[i]);
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

/** The first millisecond window at or after `from` whose level exceeds `threshold`, in samples;
    -1 when none does before `until`. */
long firstLoudWindow(const std::vector<float>& v, size_t from, size_t until, size_t window, double threshold) {
    for (size_t at = from; at + window <= std::min(until, v.size()); at += window / 4)
        if (rmsOf(v, at, window) > threshold) return long(at);
    return -1;
}

class SynthelleMixdownTest : public ::testing::Test {
protected:
    SynthelleMixdownTest() {
        setenv("TONARO_AUDIO", "null", 1); // an engine without hardware
        AudioController::sharedInstance().loadAudio();
        FileManager::sharedInstance().createProjectFolderStructure(kProjectName);
        project.setProjectFileName(kProjectName);
    }
    ~SynthelleMixdownTest() override { project.clearAllButUndos(); }

    testing::OwnHome home; // the recorder writes into the file manager's temporary folder
    Project& project = Project::sharedInstance();

    /** Adds a synth track playing the melody, mixes the song down and checks the file. */
    void mixDownTheMelodyOnANewSynthTrack(const std::function<void()>& afterAddingTheTrack = {});
};

void SynthelleMixdownTest::mixDownTheMelodyOnANewSynthTrack(const std::function<void()>& afterAddingTheTrack) {
    const std::shared_ptr<Instrument> synth = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
    ASSERT_TRUE(synth && synth->type() == Instrument::kSynth);
    Song& song = project.song();
    auto track = SongTrackList(song).addMidiTrackWithInstr(synth, false);
    ASSERT_TRUE(track);
    if (afterAddingTheTrack) afterAddingTheTrack();
    auto region = testing::makeRegion<MidiRegion>(0, kSongTicks);
    for (const Note& n : kMelody) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(n.tick);
        note->setLength(n.length);
        note->setKey(n.key);
        note->setVelocity(100);
        region->addNote(note);
    }
    track->addRegion(region);
    track->calculateEventsAndNotify(true);
    song.setLength(kSongTicks);
    song.setBitRate(24);

    Mixdown& mixdown = Mixdown::sharedInstance();
    std::atomic<bool> finished{false};
    mixdown.setFinishBlock([&] { finished = true; });
    const fs::path path = home.path() / "Synth melody.wav";
    mixdown.setPath(path.string());
    mixdown.setRangeEnabled(false);
    mixdown.setTailEnabled(true);
    mixdown.start();
    ASSERT_TRUE(mixdown.running());
    ASSERT_TRUE(testing::waitFor([&] { return finished && !mixdown.running(); }, kMixdownTimeoutMs));

    double rate = 0;
    const std::vector<float> left = leftChannelOf(path, rate);
    ASSERT_GT(rate, 0.0);
    const size_t songSamples = size_t(song.convertTicksToSeconds(kSongTicks) * rate);
    ASSERT_GE(left.size(), songSamples);
    float peak = 0;
    for (float s : left) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_GT(peak, 0.05f) << "the melody sounds";
    EXPECT_LT(peak, 0.99f) << "below full scale";

    // Each note: quiet just before it, and its level rising within 10 ms of where it is written.
    const size_t ms = size_t(rate / 1000);
    for (const Note& n : kMelody) {
        const size_t written = size_t(song.convertTicksToSeconds(int32_t(n.tick)) * rate);
        const size_t before = written > 30 * ms ? written - 30 * ms : 0;
        if (written >= 30 * ms) {
            EXPECT_LT(rmsOf(left, before, 20 * ms), 0.02 * peak) << "quiet before key " << int(n.key);
        }
        const long onset = firstLoudWindow(left, before, written + 100 * ms, ms, 0.1 * peak);
        ASSERT_GE(onset, 0) << "key " << int(n.key) << " does not sound";
        EXPECT_LE(std::abs(double(onset) - double(written)) / rate, 0.010) << "key " << int(n.key);
    }
    const char* folder = std::getenv("TONARO_NOTE_WAV_DIR");
    if (folder != nullptr) fs::copy_file(path, fs::path(folder) / path.filename(), fs::copy_options::overwrite_existing);
}

TEST_F(SynthelleMixdownTest, AMelodyOnASynthTrackAtItsDefaultsSoundsWithEachNoteOnTime) {
    mixDownTheMelodyOnANewSynthTrack();
}

/** A suite of its own: the engine kept from resuming until the track is in. */
class SynthelleEarlyMixdownTest : public SynthelleMixdownTest {};

// The track's synth voice still waits for its first audio cycle when the mixdown starts.
TEST_F(SynthelleEarlyMixdownTest, AMixdownStartedBeforeTheNewSynthTracksFirstCycleSoundsWithEachNoteOnTime) {
    Sonnery& sonnery = Sonnery::sharedInstance();
    sonnery.forceIdle();
    sonnery.setResumePrevented(true); // no cycle takes the new voice in
    mixDownTheMelodyOnANewSynthTrack([&] { sonnery.setResumePrevented(false); });
}

} // namespace
} // namespace tonaro
