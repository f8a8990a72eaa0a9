#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tonaro {

class Project;
class Song;

/** The demo content the app makes for itself from generated sounds: a drum loop and a
    chord loop, placed on audio tracks of the open project, and a melody that the song's
    MIDI track plays on a sampler instrument of one generated tone, and a bass line on a
    track of the synth. */
class FactoryContent final {
public:
    static constexpr double kSampleRate = 44100;
    static constexpr uint32_t kChannels = 2;
    static constexpr double kTempo = 120;
    /** Length of each loop. */
    static constexpr uint32_t kLoopBeats = 8;
    static constexpr uint32_t kLoopRepeats = 2;

    /** Writes the drum loop as a 16-bit stereo WAV file; false when it cannot be written. */
    static bool writeDrumLoop(const std::filesystem::path& path);
    /** Writes the chord loop likewise. */
    static bool writeChordLoop(const std::filesystem::path& path);

    static constexpr const char* kDrumLoopName = "Demo Drums";
    static constexpr const char* kChordLoopName = "Demo Chords";
    static constexpr const char* kKeysName = "Demo Keys";
    static constexpr const char* kSynthName = "Demo Synth";
    /** The key at which the tone of the demo instrument sounds unchanged. */
    static constexpr uint8_t kKeysBaseKey = 60;

    /** Writes both loops into `folder` and places them on two new audio tracks of the
        project's song, repeated, then adds the melody and the synth's bass line; false when a
        loop could not be made or placed or an instrument of the melodies could not be made. */
    static bool addDemoTracks(Project& project, const std::filesystem::path& folder);
    /** Adds a MIDI track of the synth at its defaults playing the bass line of the chord loop
        over the whole demo; false when the synth or the track could not be made. */
    static bool addDemoSynth(Project& project);
    /** The song has a track of the synth. */
    static bool hasDemoSynth(const Project& project);
    /** Takes the record arm off every track of the song; true when one was armed. */
    static bool disarmTracks(Song& song);
    /** The open project already holds the demo loops. */
    static bool hasDemoTracks(const Project& project);
    /** Writes the demo instrument's tone (at kKeysBaseKey) likewise. */
    static bool writeKeysTone(const std::filesystem::path& path);
    /** Resource name of the metronome's click instrument ("metronome.tqi" in the bundle). */
    static constexpr const char* kMetronomeName = "metronome";
    /** Keys of the clicks on the first beat of a bar and on the other beats. */
    static constexpr uint8_t kBarClickKey = 24;
    static constexpr uint8_t kBeatClickKey = 25;
    /** Writes the metronome's click instrument, two generated clicks, whose WAV files go
        into `scratch` first; false when a file could not be written. */
    static bool writeMetronomeInstrument(const std::filesystem::path& path,
                                         const std::filesystem::path& scratch);
    /** Makes the demo instrument with the sampler from the tone written into `folder`, puts it
        on the song's first MIDI track and gives that track a region of the melody; true
        without a MIDI track, false when the instrument could not be made. */
    static bool addDemoMelody(Project& project, const std::filesystem::path& folder);

private:
    static bool writeSound(const std::filesystem::path& path, uint32_t frames,
                           float (*sample)(uint32_t frame, uint32_t channel));
};

} // namespace tonaro
