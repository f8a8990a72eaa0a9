#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tonaro {

class Project;

/** The demo content the app makes for itself from generated sounds: a drum loop and a
    chord loop, placed on audio tracks of the open project. */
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

    /** Writes both loops into `folder` and places them on two new audio tracks of the
        project's song, repeated; false when a loop could not be made or placed. */
    static bool addDemoTracks(Project& project, const std::filesystem::path& folder);
    /** The open project already holds the demo loops. */
    static bool hasDemoTracks(const Project& project);

private:
    static bool writeLoop(const std::filesystem::path& path,
                          float (*sample)(uint32_t frame, uint32_t channel));
};

} // namespace tonaro
