/*
 * Synthesizes short sounds as pure functions of frame and channel, writes them as WAV files and
 * builds demo tracks and a click instrument from them. The sample functions share one signature,
 * so writeSound can render any of them through a function pointer. addDemoTracks is the main path:
 * it writes and places the loops, lets addDemoMelody fill an existing MIDI track, lets
 * addDemoSynth add a bass track, and disarms the tracks last. The loops, melody and bass share
 * tempo, chord order and length, so a change to one must be carried to the others. Code here that
 * walks the song's track list holds its tracks lock.
 */
#include "App/FactoryContent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "Model/File/FileManager.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/InstrLibrary.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Model/Instr/Sampler.h"
#include "Model/Project/MidiNote.h"
#include "Model/Project/MidiRegion.h"
#include "Model/Project/MidiTrack.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Model/Project/SongTrackList.h"
#include "Model/Project/TrackTemplate.h"
#include "Sonnery/Sound/SNSound.h"
#include "platform/AudioTypes.h"
#include "platform/ExtAudioFile.h"

namespace tonaro {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// 44100 * 60 / 120 = 22050 frames. Beat positions are found by integer division and remainder, so
// the tempo should give a whole number of frames, or the cast drops the fraction and the audio
// drifts from the MIDI ticks.
constexpr uint32_t kFramesPerBeat = uint32_t(FactoryContent::kSampleRate * 60 / FactoryContent::kTempo);
constexpr uint32_t kLoopFrames = kFramesPerBeat * FactoryContent::kLoopBeats;
// Agrees with the 12 ticks per sixteenth note in FactoryDrumPattern; a loop of 8 beats is 384
// ticks.
constexpr uint32_t kTicksPerBeat = 48;
// Used for both signs, so -1 becomes -32767 and the scaled value always fits an int16_t.
constexpr int16_t kFullScale = 32767;
constexpr uint32_t kBitsPerSample = 16;

/** A fixed-seed noise generator, so that the loops are the same on every start. */
float noise(uint32_t n) {
    // Hashes the index instead of keeping state, so a frame gets the same value in whatever order
    // frames are rendered. The arithmetic relies on unsigned wrap-around.
    uint32_t x = n * 747796405u + 2891336453u;
    // The shift is 4 to 19 bits, picked by the top four bits, so it stays below the word size.
    x = ((x >> ((x >> 28) + 4)) ^ x) * 277803737u;
    x = (x >> 22) ^ x;
    return float(x) / float(UINT32_MAX) * 2 - 1;
}

double seconds(uint32_t frames) {
    return frames / FactoryContent::kSampleRate;
}

/** Kick on every beat, snare on beats 2 and 4, hi-hat on the eighths. */
float drumSample(uint32_t frame, uint32_t channel) {
    const uint32_t inBeat = frame % kFramesPerBeat;
    const uint32_t beat = frame / kFramesPerBeat;
    const double t = seconds(inBeat);
    // The pitch drops from 140 Hz towards 50 Hz within a fraction of a second, which gives the
    // kick its thump.
    const double kickPitch = 50 + 90 * std::exp(-t * 30);
    float s = float(0.45 * std::sin(kTwoPi * kickPitch * t) * std::exp(-t * 7));
    // Beats count from 0 here, so the odd ones are beats 2 and 4.
    if (beat % 2 == 1) s += float(0.2 * noise(frame) * std::exp(-t * 18));
    // Restarts every 11025 frames, half a beat.
    const double tHat = seconds(frame % (kFramesPerBeat / 2));
    const float pan = channel == 0 ? 0.7f : 1.0f;
    // The index frame * 3 + 1 draws other noise values than the snare at the same frame, so the
    // two don't simply add up to one louder noise. The three gains sum to 0.72, which keeps the
    // mix below full scale.
    s += pan * float(0.07 * noise(frame * 3 + 1) * std::exp(-tHat * 60));
    return s;
}

/** A minor-seventh chord, a new root every two beats, with a soft attack. */
float chordSample(uint32_t frame, uint32_t channel) {
    constexpr double kRoots[] = {220.0, 174.61, 196.0, 164.81};
    // Equal-tempered ratios of 0, 3, 7 and 10 semitones, the same steps melodyRegion adds to its
    // keys.
    constexpr double kIntervals[] = {1.0, 1.189207, 1.498307, 1.781797};
    // Two beats are 44100 frames, so the four roots fill the 8-beat loop exactly once; frame
    // 100000 gives step 2, the root at 196 Hz.
    const uint32_t step = (frame / (2 * kFramesPerBeat)) % std::size(kRoots);
    // The phase counts from the start of the loop, not of the chord; the envelope, which is 0 at
    // each chord's first frame, covers the change of frequency.
    const double t = seconds(frame);
    const double inStep = seconds(frame % (2 * kFramesPerBeat));
    // Reaches full level after 50 ms, then decays to about 0.3 by the end of the chord's one
    // second.
    const double envelope = std::min(1.0, inStep * 20) * std::exp(-inStep * 1.2);
    double s = 0;
    for (double interval : kIntervals) {
        // The right channel is tuned 0.2 percent higher, so the two sides drift in phase and the
        // chord sounds wide.
        const double f = kRoots[step] * interval * (channel == 0 ? 1.0 : 1.002);
        s += std::sin(kTwoPi * f * t);
    }
    return float(0.06 * envelope * s);
}

/** A soft electric-piano tone at middle C: a sine with a little second harmonic, decaying. */
constexpr uint32_t kToneFrames = uint32_t(FactoryContent::kSampleRate * 1.5);
// Peaks below 0.5 * 1.25 = 0.625. After the 1.5 seconds rendered, the decay has reached about 2
// percent, so the cut at the end is barely heard.
float keysSample(uint32_t frame, uint32_t /*channel*/) {
    constexpr double kMiddleC = 261.6256;
    const double t = seconds(frame);
    const double envelope = std::min(1.0, t * 200) * std::exp(-t * 2.5);
    return float(0.5 * envelope *
                 (std::sin(kTwoPi * kMiddleC * t) + 0.25 * std::sin(2 * kTwoPi * kMiddleC * t)));
}

/** A short sine click, higher on the first beat of a bar. */
constexpr uint32_t kClickFrames = uint32_t(FactoryContent::kSampleRate * 0.05);
// The 0.5 ms ramp avoids a jump at the start, and the decay is down to about 1 percent when the 50
// ms end.
float click(uint32_t frame, double hz) {
    const double t = seconds(frame);
    return float(0.8 * std::min(1.0, t * 2000) * std::exp(-t * 90) * std::sin(kTwoPi * hz * t));
}
float barClick(uint32_t frame, uint32_t /*channel*/) {
    return click(frame, 1760.0);
}
float beatClick(uint32_t frame, uint32_t /*channel*/) {
    return click(frame, 1320.0);
}

/** Eighth notes through each minor-seventh chord of the chord loop, an octave up. */
std::shared_ptr<MidiRegion> melodyRegion(uint32_t ticks) {
    constexpr uint8_t kChordRoots[] = {69, 65, 67, 64}; // A, F, G, E: two beats each
    constexpr uint8_t kChordSteps[] = {0, 3, 7, 10};
    constexpr uint32_t kEighth = kTicksPerBeat / 2;
    constexpr uint8_t kVelocity = 100;
    auto region = std::make_shared<MidiRegion>();
    region->setPos(0);
    region->setLength(ticks);
    region->setName(std::string(FactoryContent::kKeysName), false);
    // `n` counts eighths: four make one chord, sixteen the whole progression, which then starts
    // over. Note 5 takes root 65 and step 3, so key 68 at tick 120.
    for (uint32_t tick = 0, n = 0; tick < ticks; tick += kEighth, ++n) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(tick);
        // 20 of 24 ticks, leaving a short gap so that a note ends before the next begins.
        note->setLength(kEighth - 4);
        note->setKey(uint8_t(kChordRoots[(n / 4) % std::size(kChordRoots)] + kChordSteps[n % 4]));
        note->setVelocity(kVelocity);
        region->addNote(std::move(note));
    }
    return region;
}

/** The chord loop's roots two octaves down, one note per beat. */
std::shared_ptr<MidiRegion> bassRegion(uint32_t ticks) {
    constexpr uint8_t kChordRoots[] = {45, 41, 43, 40}; // A, F, G, E: two beats each
    constexpr uint8_t kVelocity = 100;
    auto region = std::make_shared<MidiRegion>();
    region->setPos(0);
    region->setLength(ticks);
    region->setName(std::string(FactoryContent::kSynthName), false);
    // Two notes per root, so the root changes every 96 ticks, together with the chords and the
    // melody; 45 lies 24 keys below the melody's 69.
    for (uint32_t tick = 0, n = 0; tick < ticks; tick += kTicksPerBeat, ++n) {
        auto note = std::make_shared<MidiNote>();
        note->setPos(tick);
        note->setLength(kTicksPerBeat * 3 / 4);
        note->setKey(kChordRoots[(n / 2) % std::size(kChordRoots)]);
        note->setVelocity(kVelocity);
        region->addNote(std::move(note));
    }
    return region;
}

// The lock covers only the search; the returned shared_ptr keeps the track alive after it is
// released. Null when the song has no MIDI track.
std::shared_ptr<MidiTrack> firstMidiTrack(Song& song) {
    platform::MonitorGuard lock(song.tracksLock());
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks())
        if (auto midi = std::dynamic_pointer_cast<MidiTrack>(track)) return midi;
    return nullptr;
}

} // namespace

bool FactoryContent::writeSound(const std::filesystem::path& path, uint32_t frames,
                                float (*sample)(uint32_t, uint32_t)) {
    platform::OSStatus status = 0;
    auto file = platform::ExtAudioFile::create(
        path, platform::ExtAudioFileType::WAVE,
        platform::packedLinearPcm(kSampleRate, kChannels, kBitsPerSample, false), true, status);
    if (!file) {
        std::fprintf(stderr, "factory loop not written: %s: status %d\n", path.c_str(), int(status));
        return false;
    }
    std::vector<int16_t> data(size_t(frames) * kChannels);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < kChannels; ++c)
            data[size_t(i) * kChannels + c] = int16_t(std::clamp(sample(i, c), -1.0f, 1.0f) * kFullScale);
    const bool written = file->write(frames, data.data()) == 0;
    // close() stands first so that the file is closed even after a failed write; either failure
    // makes the result false.
    return file->close() == 0 && written;
}

bool FactoryContent::writeDrumLoop(const std::filesystem::path& path) {
    return writeSound(path, kLoopFrames, drumSample);
}

bool FactoryContent::writeChordLoop(const std::filesystem::path& path) {
    return writeSound(path, kLoopFrames, chordSample);
}

bool FactoryContent::writeKeysTone(const std::filesystem::path& path) {
    return writeSound(path, kToneFrames, keysSample);
}

bool FactoryContent::writeMetronomeInstrument(const std::filesystem::path& path,
                                              const std::filesystem::path& scratch) {
    // A fixed id, so that the same file comes out on every run.
    constexpr uint32_t kMetronomeInstrId = 99998;
    Instrument instr;
    instr.setInstrId(kMetronomeInstrId);
    instr.setName(std::string(kMetronomeName));
    instr.setHighestKey(kBeatClickKey);
    instr.setLowestKey(kBarClickKey);
    const struct {
        const char* name;
        uint8_t key;
        float (*sample)(uint32_t, uint32_t);
    } clicks[] = {{"Bar Click", kBarClickKey, barClick}, {"Beat Click", kBeatClickKey, beatClick}};
    for (const auto& c : clicks) {
        const std::filesystem::path wav = scratch / (std::string(c.name) + ".wav");
        auto sound = std::make_shared<SNSound>();
        // The WAV must be complete before the sound is pointed at it. A failure returns before the
        // instrument file is written, but click files already made stay in `scratch`.
        if (!writeSound(wav, kClickFrames, c.sample) || !sound->setAudioFile(wav.string())) return false;
        const std::shared_ptr<Sample> sample = instr.addSample();
        sample->setName(c.name);
        sample->setBaseKey(c.key);
        // Keeps each click on its own key instead of stretching it over its neighbour.
        sample->setKeyRange({c.key, 1});
        sample->setSound(std::move(sound));
    }
    return InstrFileIO().writeInstr(&instr, path.string(), false);
}

bool FactoryContent::disarmTracks(Song& song) {
    bool changed = false;
    platform::MonitorGuard lock(song.tracksLock());
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
        // Once `changed` is true armed() is no longer asked, but setArmed(false) still runs for
        // every track.
        changed = changed || track->armed();
        track->setArmed(false);
    }
    return changed;
}

bool FactoryContent::hasDemoTracks(const Project& project) {
    // Compares only the start of the file name, so "Demo Drums 2.wav" counts too. The drum loop
    // alone stands for the whole demo.
    for (const std::filesystem::path& file :
         FileManager::sharedInstance().getProjectAudioFilePaths(project.projectFileName()))
        if (file.stem().string().rfind(kDrumLoopName, 0) == 0) return true;
    return false;
}

bool FactoryContent::addDemoTracks(Project& project, const std::filesystem::path& folder) {
    std::error_code ec;
    // The error code is not examined: an existing folder is fine, and a missing one shows up as a
    // failed write below.
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path drums = folder / (std::string(kDrumLoopName) + ".wav");
    const std::filesystem::path chords = folder / (std::string(kChordLoopName) + ".wav");
    if (!writeDrumLoop(drums) || !writeChordLoop(chords)) return false;

    constexpr uint32_t kLoopTicks = kLoopBeats * kTicksPerBeat;
    for (const std::filesystem::path& loop : {drums, chords}) {
        // The first placement makes the track. The track count read after it serves as the number
        // under which the repeats go onto that same track, here one copy at tick 384.
        const std::shared_ptr<TrackTemplate> track = project.addAudioFile(loop.string(), 0, 0, false, false);
        if (!track) return false;
        const uint16_t number = project.song().getTrackCount();
        for (uint32_t repeat = 1; repeat < kLoopRepeats; ++repeat)
            project.addAudioFile(loop.string(), repeat * kLoopTicks, number, true, false);
    }
    // Only lengthens the song, to at least 768 ticks; a longer one keeps its length.
    project.song().setLength(std::max(project.song().length(), kLoopRepeats * kLoopTicks));
    // The melody has to come first: the synth's track is a MIDI track too, and in a song without
    // another firstMidiTrack would find it and the keys would land there. The result is kept in a
    // variable so that disarming also happens when one of the two fails.
    const bool added = addDemoMelody(project, folder) && addDemoSynth(project);
    // Selecting a new track arms it; a first Record must not overwrite the demo.
    disarmTracks(project.song());
    return added;
}

bool FactoryContent::hasDemoSynth(const Project& project) {
    // The cast only gives access to the song and its lock; the tracks are just read.
    Song& song = const_cast<Project&>(project).song();
    platform::MonitorGuard lock(song.tracksLock());
    for (const std::shared_ptr<TrackTemplate>& track : song.tracks()) {
        const auto midi = std::dynamic_pointer_cast<MidiTrack>(track);
        const std::shared_ptr<Instrument> instr = midi ? midi->instr() : nullptr;
        // Goes by instrument type, not track name, so a synth track the user added counts as well.
        if (instr && instr->type() == Instrument::kSynth) return true;
    }
    return false;
}

bool FactoryContent::addDemoSynth(Project& project) {
    const std::shared_ptr<Instrument> synth = InstrLibrary::sharedInstance().getInstrWithId(Instrument::kSynthInstrId);
    if (!synth || !synth->synth()) {
        std::fprintf(stderr, "demo: the synth could not be made\n");
        return false;
    }
    const std::shared_ptr<MidiTrack> track = SongTrackList(project.song()).addMidiTrackWithInstr(synth, false);
    if (!track) return false;
    track->setName(std::string(kSynthName));
    constexpr uint32_t kBassTicks = kLoopRepeats * kLoopBeats * kTicksPerBeat;
    track->addRegion(bassRegion(kBassTicks));
    // Follows addRegion so that the new notes are part of what is calculated.
    track->calculateEventsAndNotify(true);
    return true;
}

bool FactoryContent::addDemoMelody(Project& project, const std::filesystem::path& folder) {
    const std::shared_ptr<MidiTrack> track = firstMidiTrack(project.song());
    // Nothing to put the melody on is not a failure; addDemoTracks goes on to the synth.
    if (!track) return true;
    const std::filesystem::path tonePath = folder / (std::string(kKeysName) + ".wav");
    Sampler& sampler = Sampler::sharedInstance();
    const std::optional<std::string> tone =
        writeKeysTone(tonePath) ? sampler.loadAudioFile(tonePath.string()) : std::nullopt;
    auto sound = std::make_shared<SNSound>();
    // `tone` is empty when writing or loading failed, so it is tested before it is dereferenced.
    if (!tone || !sound->setAudioFile(*tone)) return false;

    // The instrument goes onto the selected track.
    project.song().setSelectedTrack(track);
    const std::shared_ptr<Instrument> instr = sampler.createNewInstrumentNamed(kKeysName);
    if (!instr) return false;
    const std::shared_ptr<Sample> sample = instr->addSample();
    sample->setName(kKeysName);
    sample->setBaseKey(kKeysBaseKey);
    sample->setSound(std::move(sound));
    instr->autoMapSamples(true);
    sampler.setRequireSaving(true);
    // The region is added only after the instrument is saved, so a failure up to here leaves the
    // track without a melody.
    if (!sampler.saveInstrument(true)) return false;

    constexpr uint32_t kMelodyTicks = kLoopRepeats * kLoopBeats * kTicksPerBeat;
    track->addRegion(melodyRegion(kMelodyTicks));
    track->calculateEventsAndNotify(true);
    project.loadRequiredInstr();
    return true;
}

} // namespace tonaro
