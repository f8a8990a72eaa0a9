/*
 * Turns text rows of a sixteenth-note grid into drum sounds or MIDI notes. hits() is the one place
 * that reads the rows; render() mixes its hits as audio at the pattern's tempo, while region()
 * places them in ticks, independent of tempo. writeMidiFile() wraps such a region in a temporary
 * song. The pattern tables at the end are built on first use and live until the program ends, so
 * references to them stay valid.
 */
#include "App/FactoryDrumPattern.h"

#include <cstring>

#include "App/FactoryAudio.h"
#include "Model/File/MidiFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"

namespace tonaro {
namespace {

constexpr uint8_t kLoudVelocity = 112;
constexpr uint8_t kSoftVelocity = 64;
// 6 ticks, half a step, so that hits of one drum on neighbouring steps don't touch.
constexpr uint32_t kNoteTicks = FactoryDrumPattern::kTicksPerStep / 2;
constexpr float kHitGain = 0.8f;

using D = FactoryDrum;

// Negative is left, positive right; drums not listed, such as kick, snare, clap and crash, stay in
// the centre.
float panOf(FactoryDrum drum) {
    switch (drum) {
    case D::kClosedHat:
    case D::kPedalHat:
    case D::kOpenHat:
        return 0.3f;
    case D::kLowTom:
        return -0.3f;
    case D::kHighTom:
    case D::kRide:
        return 0.2f;
    default:
        return 0.0f;
    }
}

} // namespace

FactoryDrumPattern::FactoryDrumPattern(std::string name, float tempo, std::vector<Row> rows)
    : name_(std::move(name)), tempo_(tempo), rows_(std::move(rows)) {}

// The hits come row by row, not in order of time: the first drum's steps, then the next drum's. A
// row shorter than 16 characters ends in rests, and characters past the sixteenth are ignored.
std::vector<FactoryDrumPattern::Hit> FactoryDrumPattern::hits() const {
    std::vector<Hit> hits;
    for (const Row& row : rows_)
        for (uint32_t step = 0; step < kSteps && step < std::strlen(row.steps); ++step)
            if (row.steps[step] == 'x' || row.steps[step] == 'o')
                hits.push_back({step, row.drum, row.steps[step] == 'x' ? kLoudVelocity : kSoftVelocity});
    return hits;
}

FactoryAudio FactoryDrumPattern::render(uint32_t bars) const {
    // Kept as a double: at 120 BPM a step is 5512.5 frames. The tempo must not be 0.
    const double framesPerStep = FactoryAudio::kSampleRate * 60.0 / tempo_ / 4.0;
    FactoryAudio audio(2, uint32_t(framesPerStep * kSteps * bars));
    // Each drum is synthesized once, on its first hit, and reused. The enum value is the index, so
    // the values must run from 0 without gaps over the drums in allDrums().
    std::vector<std::vector<float>> sounds(FactorySynth::allDrums().size());
    for (uint32_t bar = 0; bar < bars; ++bar)
        for (const Hit& hit : hits()) {
            std::vector<float>& sound = sounds[size_t(hit.drum)];
            if (sound.empty()) sound = FactorySynth::drum(hit.drum);
            // Computed from the start of the loop rather than by adding up rounded steps, so the
            // rounding error stays under one frame: step 1 starts at 5512, step 2 at 11025. Tails
            // that reach past the end are cut by mix(), which keeps the loop's length exact.
            const auto start = uint32_t(framesPerStep * (bar * kSteps + hit.step));
            // Velocity scales linearly: a loud hit gets 0.8 * 112 / 127, about 0.71, a soft one
            // about 0.40.
            audio.mix(sound, start, kHitGain * hit.velocity / 127.0f, panOf(hit.drum));
        }
    return audio;
}

std::shared_ptr<MidiRegion> FactoryDrumPattern::region(uint32_t pos, uint32_t bars) const {
    auto region = std::make_shared<MidiRegion>();
    region->setPos(pos);
    region->setLength(bars * kTicksPerBar);
    region->setName(name_, false);
    for (uint32_t bar = 0; bar < bars; ++bar)
        for (const Hit& hit : hits()) {
            auto note = std::make_shared<MidiNote>();
            // A bar is 192 ticks, so step 4 of the second bar falls on tick 192 + 48 = 240.
            note->setPos(bar * kTicksPerBar + hit.step * kTicksPerStep);
            note->setLength(kNoteTicks);
            note->setKey(FactorySynth::drumKey(hit.drum));
            note->setVelocity(hit.velocity);
            region->addNote(std::move(note));
        }
    return region;
}

bool FactoryDrumPattern::writeMidiFile(const std::filesystem::path& path, uint32_t bars) const {
    // Exists only for the export; the open project's song is not touched.
    Song song;
    song.setTempo(tempo_);
    // A kit puts the notes on the drum channel.
    auto kit = std::make_shared<Instrument>(Instrument::kDrumSampler);
    const std::shared_ptr<MidiTrack> track = SongTrackList(song).addMidiTrackWithInstr(kit, false);
    if (!track) return false;
    track->addRegion(region(0, bars));
    return MidiFileIO(song).writeMidiFile(path, name_);
}

const std::vector<FactoryDrumPattern>& FactoryDrumPattern::audioLoops() {
    // The rows keep bare pointers to their step strings, which is fine for literals; text built at
    // run time would have to outlive the pattern and its atTempo() copies.
    static const std::vector<FactoryDrumPattern> loops = {
        {"120 Rock Beat", 120,
         {{D::kKick, "x.....x.x......."}, {D::kSnare, "....x.......x..."}, {D::kClosedHat, "x.o.x.o.x.o.x.o."}}},
        {"124 Four On The Floor", 124,
         {{D::kKick, "x...x...x...x..."},
          {D::kClap, "....x.......x..."},
          {D::kClosedHat, "..x...x...x...x."},
          {D::kOpenHat, "..............x."}}},
        {"96 Half Time", 96,
         {{D::kKick, "x.......o.x....."}, {D::kSnare, "........x......."}, {D::kClosedHat, "x.x.x.x.x.x.x.xo"}}},
    };
    return loops;
}

// The order matters: FactoryInstruments::writePreviews plays the first pattern as the drum kit's
// preview, so the list must not become empty.
const std::vector<FactoryDrumPattern>& FactoryDrumPattern::midiDrums() {
    static const std::vector<FactoryDrumPattern> patterns = {
        {"Basic Rock", 120,
         {{D::kKick, "x.......x.x....."}, {D::kSnare, "....x.......x..."}, {D::kClosedHat, "x.x.x.x.x.x.x.x."}}},
        {"Disco", 122,
         {{D::kKick, "x...x...x...x..."},
          {D::kSnare, "....x.......x..."},
          {D::kClosedHat, "x...x...x...x..."},
          {D::kOpenHat, "..x...x...x...x."}}},
        {"Funk", 104,
         {{D::kKick, "x..x..x...x..x.."},
          {D::kSnare, "....x..o.o..x..o"},
          {D::kClosedHat, "xoxoxoxoxoxoxoxo"}}},
        {"Tom Fill", 120,
         {{D::kKick, "x..............."},
          {D::kHighTom, "x.x.x.x........."},
          {D::kLowTom, "........x.x.x.x."},
          {D::kCrash, "x..............."}}},
    };
    return patterns;
}

const std::vector<FactoryDrumPattern>& FactoryDrumPattern::loopLibrary() {
    static const std::vector<FactoryDrumPattern> patterns = {
        {"Breakbeat", 92,
         {{D::kKick, "x.x.......x....."}, {D::kSnare, "....x..o.o..x..."}, {D::kRide, "x.x.x.x.x.x.x.x."}}},
        {"Shuffle", 110,
         {{D::kKick, "x.....x.x.....x."},
          {D::kSnare, "....x.......x..."},
          {D::kClosedHat, "x..x..x.xx..x..x"},
          {D::kPedalHat, "..o.......o....."}}},
    };
    return patterns;
}

} // namespace tonaro
