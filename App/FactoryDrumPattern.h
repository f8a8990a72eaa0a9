#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/FactorySynth.h"

namespace tonaro {

class FactoryAudio;
class MidiRegion;

/** A one-bar drum pattern of the factory content on a grid of sixteenth notes, rendered
    as an audio loop from the kit's sounds or written as the kit's notes. */
class FactoryDrumPattern final {
public:
    static constexpr uint32_t kSteps = 16;
    static constexpr uint32_t kTicksPerStep = 12; // 48 ticks per beat
    static constexpr uint32_t kTicksPerBar = kSteps * kTicksPerStep;

    /** One drum's row: "x" a loud hit, "o" a soft one, anything else a rest. */
    struct Row {
        FactoryDrum drum;
        const char* steps;
    };

    FactoryDrumPattern(std::string name, float tempo, std::vector<Row> rows);

    const std::string& name() const { return name_; }
    float tempo() const { return tempo_; }
    /** The same pattern at another tempo. */
    FactoryDrumPattern atTempo(float tempo) const { return {name_, tempo, rows_}; }

    /** The pattern played `bars` times into a stereo sound. */
    FactoryAudio render(uint32_t bars) const;
    /** A MIDI region of the pattern at `pos`, `bars` times. */
    std::shared_ptr<MidiRegion> region(uint32_t pos, uint32_t bars) const;
    /** A standard MIDI file of `bars` bars on the drum channel; false when not written. */
    bool writeMidiFile(const std::filesystem::path& path, uint32_t bars) const;

    /** The patterns of the factory content: the audio loops, the MIDI drum files and the
        loop library's patterns. */
    static const std::vector<FactoryDrumPattern>& audioLoops();
    static const std::vector<FactoryDrumPattern>& midiDrums();
    static const std::vector<FactoryDrumPattern>& loopLibrary();

private:
    struct Hit {
        uint32_t step;
        FactoryDrum drum;
        uint8_t velocity;
    };
    std::vector<Hit> hits() const;

    std::string name_;
    float tempo_;
    std::vector<Row> rows_;
};

} // namespace tonaro
