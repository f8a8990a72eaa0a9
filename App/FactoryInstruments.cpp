/*
 * Builds the factory instruments by sampling synthesized voices and writes them, with short audio
 * previews, to files. The table in tonal() drives the melodic instruments: describe() turns an
 * entry into an instrument without samples, and writeTonal() adds one sample per listed key before
 * writing it. The drum kit takes a parallel path with one sample per drum. Both go through
 * addSample(), which needs the scratch folder for its WAV files; writeAll() creates that folder
 * and runs both paths.
 */
#include "App/FactoryInstruments.h"

#include <system_error>

#include "App/FactoryAudio.h"
#include "App/FactoryDrumPattern.h"
#include "Model/File/InstrFileIO.h"
#include "Model/Instr/Instrument.h"
#include "Model/Instr/Sample.h"
#include "Sonnery/Sound/SNSound.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kInstrExtension = ".tqi";
constexpr const char* kPreviewExtension = ".aac";
constexpr uint16_t kDrumsCategory = 6;
constexpr const char* kDrumsIcon = "instr_icon_drums";
constexpr const char* kDrumKitName = "Standard Kit";
constexpr uint8_t kKitLowestKey = 35;
constexpr uint8_t kKitHighestKey = 59;
constexpr float kKitRelease = 0.3f;

/** A loop without crossfade over one second of the steady part of a sustaining voice,
    which repeats exactly each second: the jump back is seamless. */
void setSteadyLoop(SNSound& sound) {
    // The sample must reach one second beyond kSteadyFrom, or the loop's end lies outside it.
    // Sustaining entries in tonal() are 1.8 seconds long, so kSteadyFrom may be at most 0.8.
    const auto in = uint64_t(FactorySynth::kSteadyFrom * FactoryAudio::kSampleRate);
    const auto out = in + uint64_t(FactoryAudio::kSampleRate);
    sound.setSustainInPoint(in);
    sound.setSustainFadeDuration(0);
    // Both triggers sit at the loop's end, exactly 44100 frames after the in point; any other
    // distance would break the seamless repeat.
    sound.setSustainInTrigger(out);
    sound.setSustainOutTrigger(out);
    sound.setSustainEnabled(true);
}

/** General MIDI programs (1-based) from `first` to `last`. */
std::vector<int> programs(std::initializer_list<std::pair<int, int>> spans) {
    // Both ends are included and the spans keep their order: {33, 40}, {44, 44} gives 33 to 40,
    // then 44.
    std::vector<int> out;
    for (const auto& [first, last] : spans)
        for (int p = first; p <= last; ++p)
            out.push_back(p);
    return out;
}

/** A short phrase for a preview: a broken chord up and the chord held. */
FactoryAudio tonalPreview(const FactoryInstruments::Definition& d) {
    constexpr double kStepSeconds = 0.3;
    constexpr int kChord[] = {0, 4, 7, 12};
    // An octave above the lowest sampled key when the range allows, as low samples make a dull
    // preview: the bass goes from 28 to 40. `sampleKeys` must not be empty.
    const auto root = uint8_t(d.sampleKeys.front() + 12 <= d.highestKey ? d.sampleKeys.front() + 12
                                                                          : d.sampleKeys.front());
    // Four steps of 0.3 seconds plus 1.6 for the chord make 2.8 seconds.
    FactoryAudio audio(2, uint32_t(FactoryAudio::kSampleRate * (kStepSeconds * 4 + 1.6)));
    for (size_t i = 0; i < std::size(kChord); ++i) {
        const auto key = uint8_t(root + kChord[i]);
        // Each note is 0.45 seconds long and so overlaps the next by half a step.
        audio.mix(FactorySynth::note(d.voice, key, kStepSeconds * 1.5), uint32_t(FactoryAudio::kSampleRate * kStepSeconds * i),
                  0.5f);
        // The four held notes all start at 1.2 seconds; their lower gain makes up for sounding
        // together.
        audio.mix(FactorySynth::note(d.voice, key, 1.5), uint32_t(FactoryAudio::kSampleRate * kStepSeconds * 4), 0.3f);
    }
    return audio;
}

} // namespace

const std::vector<FactoryInstruments::Definition>& FactoryInstruments::tonal() {
    // The last five values of an entry are sample length in seconds, whether it sustains, release,
    // lowest key and highest key. A few sampled keys serve the whole range: the piano has 36, 60
    // and 84 for keys 21 to 108.
    static const std::vector<Definition> all = {
        {1, "Grand Piano", "Grand Piano", FactoryVoice::kPiano, 1, "instr_icon_piano", {36, 60, 84},
         programs({{1, 8}, {9, 16}, {17, 24}}), 1.8, false, 0.3f, 21, 108},
        {2, "Finger Bass", "Finger Bass", FactoryVoice::kBass, 2, "instr_icon_bass", {28, 40, 52},
         programs({{33, 40}, {44, 44}}), 1.4, false, 0.08f, 24, 72},
        {3, "Warm Strings", "Warm Strings", FactoryVoice::kStrings, 10, "instr_icon_strings", {48, 72},
         programs({{49, 56}, {41, 48}, {89, 96}, {53, 55}}), 1.8, true, 0.5f, 28, 103},
        {4, "Square Lead", "Square Lead", FactoryVoice::kLead, 13, "instr_icon_synth", {60, 84},
         programs({{81, 88}, {57, 80}, {97, 104}}), 1.8, true, 0.12f, 36, 108},
    };
    return all;
}

// Lists the same names writeAll() writes, in the same order, because describe() and
// describeDrumKit() build their source file names from the same parts.
std::vector<std::string> FactoryInstruments::fileNames() {
    std::vector<std::string> names;
    for (const Definition& d : tonal())
        names.push_back(std::string(d.fileName) + kInstrExtension);
    names.push_back(std::string(kDrumKitFileName) + kInstrExtension);
    return names;
}

std::shared_ptr<Instrument> FactoryInstruments::describe(const Definition& d) {
    auto instr = std::make_shared<Instrument>(Instrument::kSampler);
    instr->setInstrId(d.instrId);
    instr->setName(std::string(d.name));
    instr->setSourceFileName(std::string(d.fileName) + kInstrExtension);
    instr->setCategory(d.category);
    instr->setIconName(d.iconName);
    instr->setMidiEquivalents(d.midiPrograms);
    instr->setDefaultRelease(d.release);
    instr->setHighestKey(d.highestKey);
    instr->setLowestKey(d.lowestKey);
    return instr;
}

std::shared_ptr<Instrument> FactoryInstruments::describeDrumKit() {
    auto kit = std::make_shared<Instrument>(Instrument::kDrumSampler);
    kit->setInstrId(Instrument::kDefaultKitId);
    kit->setName(std::string(kDrumKitName));
    kit->setSourceFileName(std::string(kDrumKitFileName) + kInstrExtension);
    kit->setCategory(kDrumsCategory);
    kit->setIconName(kDrumsIcon);
    kit->setDefaultRelease(kKitRelease);
    kit->setHighestKey(kKitHighestKey);
    kit->setLowestKey(kKitLowestKey);
    return kit;
}

bool FactoryInstruments::addSample(Instrument& instr, const std::vector<float>& signal, const std::string& name,
                                   uint8_t baseKey, bool sustains, const fs::path& scratch) {
    // One channel with exactly as many frames as the signal, so mixing at gain 1 copies it whole.
    FactoryAudio audio(1, uint32_t(signal.size()));
    audio.mix(signal, 0, 1.0f);
    // The name doubles as the file name, so it must be unique within `scratch`; callers append the
    // key, as in "Grand Piano 36".
    const fs::path wav = scratch / (name + ".wav");
    auto sound = std::make_shared<SNSound>();
    // Returns before a sample is added, so a failure leaves no sample without sound in the
    // instrument.
    if (!audio.writeWav(wav) || !sound->setAudioFile(wav.string())) return false;
    const std::shared_ptr<Sample> sample = instr.addSample();
    sample->setName(name);
    sample->setBaseKey(baseKey);
    sample->setSound(std::move(sound));
    // `sound` was moved from above and is null by now, so the loop is set through the sample.
    if (sustains) setSteadyLoop(*sample->sound());
    return true;
}

bool FactoryInstruments::writeTonal(const Definition& d, const fs::path& folder, const fs::path& scratch) {
    const std::shared_ptr<Instrument> instr = describe(d);
    for (uint8_t key : d.sampleKeys)
        if (!addSample(*instr, FactorySynth::note(d.voice, key, d.sampleSeconds),
                       std::string(d.fileName) + " " + std::to_string(key), key, d.sustains, scratch))
            return false;
    // Runs once the last sample is in, since the key ranges depend on which base keys there are.
    instr->autoMapSamples(true);
    return InstrFileIO().writeInstr(instr.get(), (folder / instr->sourceFileName()).string(), false);
}

bool FactoryInstruments::writeDrumKit(const fs::path& folder, const fs::path& scratch) {
    const std::shared_ptr<Instrument> kit = describeDrumKit();
    for (FactoryDrum drum : FactorySynth::allDrums()) {
        const uint8_t key = FactorySynth::drumKey(drum);
        if (!addSample(*kit, FactorySynth::drum(drum), std::string(kDrumKitFileName) + " " + std::to_string(key), key,
                       false, scratch))
            return false;
        // One key per drum instead of autoMapSamples(), so no drum is heard at another pitch on
        // neighbouring keys. Looking the sample up by key relies on each drum having its own.
        kit->getSampleWithBaseKey(key)->setKeyRange({key, 1});
    }
    return InstrFileIO().writeInstr(kit.get(), (folder / kit->sourceFileName()).string(), false);
}

// Stops at the first failure and leaves the instruments already written in `folder`. Only
// `scratch` is created here.
bool FactoryInstruments::writeAll(const fs::path& folder, const fs::path& scratch) {
    std::error_code ec;
    fs::create_directories(scratch, ec);
    for (const Definition& d : tonal())
        if (!writeTonal(d, folder, scratch)) return false;
    return writeDrumKit(folder, scratch);
}

bool FactoryInstruments::writePreviews(const fs::path& folder) {
    for (const Definition& d : tonal())
        if (!tonalPreview(d).writeAac(folder / (std::string(d.fileName) + kPreviewExtension))) return false;
    const FactoryDrumPattern& beat = FactoryDrumPattern::midiDrums().front();
    // Two bars at the pattern's 120 BPM, 4 seconds. The name differs from the instrument's file
    // only in its extension.
    return beat.render(2).writeAac(folder / (std::string(kDrumKitFileName) + kPreviewExtension));
}

} // namespace tonaro
