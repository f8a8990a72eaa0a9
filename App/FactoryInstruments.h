#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "App/FactorySynth.h"

namespace tonaro {

class Instrument;

/** The factory sample instruments (keys, bass, strings, lead) that the instrument
    library's General MIDI match picks, and the default drum kit: instrument files of
    generated samples in the bundle, with a preview clip of each. */
class FactoryInstruments final {
public:
    struct Definition {
        uint32_t instrId;
        /** File name without extension; also the name of its preview clip. */
        const char* fileName;
        const char* name;
        FactoryVoice voice;
        uint16_t category;
        const char* iconName;
        /** Keys at which the samples are recorded. */
        std::vector<uint8_t> sampleKeys;
        /** General MIDI programs (1-based), best match first. */
        std::vector<int> midiPrograms;
        double sampleSeconds;
        /** The samples loop while a note is held (a steady tone) instead of dying away. */
        bool sustains;
        float release;
        uint8_t lowestKey;
        uint8_t highestKey;
    };

    /** The tonal instruments; the first is the one that stands in when nothing matches. */
    static const std::vector<Definition>& tonal();
    static constexpr const char* kDrumKitFileName = "Standard Kit";

    /** Writes every instrument file ("name.tqi") into `folder`; the sample WAVs pass
        through `scratch`. False when one could not be written. */
    static bool writeAll(const std::filesystem::path& folder, const std::filesystem::path& scratch);
    /** Writes a short clip of each instrument ("name.aac") into `folder`. */
    static bool writePreviews(const std::filesystem::path& folder);
    /** The instrument's file names (with extension) that writeAll() makes. */
    static std::vector<std::string> fileNames();

    /** The model of a tonal instrument or of the kit, without samples: what a project
        needs to name it. */
    static std::shared_ptr<Instrument> describe(const Definition& definition);
    static std::shared_ptr<Instrument> describeDrumKit();

private:
    static bool writeTonal(const Definition& definition, const std::filesystem::path& folder,
                           const std::filesystem::path& scratch);
    static bool writeDrumKit(const std::filesystem::path& folder, const std::filesystem::path& scratch);
    static bool addSample(Instrument& instr, const std::vector<float>& signal, const std::string& name,
                          uint8_t baseKey, bool sustains, const std::filesystem::path& scratch);
};

} // namespace tonaro
