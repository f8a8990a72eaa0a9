#include "App/FactorySynthPresets.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "Libraries/Synthelle/Synthelle.h"

namespace tonaro {
namespace {

/** A preset: the synth's defaults with these parameters set (id, normalized value). */
struct PresetRecipe {
    const char* name;
    std::vector<std::pair<int32_t, double>> settings;
};

// Synth parameter ids the recipes set.
constexpr int32_t kOsc1Wave = 20;
constexpr int32_t kOsc2Wave = 36;
constexpr int32_t kOsc2Fine = 34;
constexpr int32_t kFilterCutoff = 66;
constexpr int32_t kFilterResonance = 67;
constexpr int32_t kFilterEnvAmount = 69;
constexpr int32_t kAmpAttack = 96;
constexpr int32_t kAmpRelease = 99;
constexpr int32_t kReverbEnable = 520;
constexpr int32_t kArpEnable = 1100;
constexpr double kSaw = 2.0 / 3.0;
constexpr double kTriangle = 1.0 / 3.0;
constexpr double kOn = 1.0;

const std::vector<PresetRecipe>& recipes() {
    static const std::vector<PresetRecipe> all = {
        {"Init Preset", {}},
        {"Saw Lead", {{kOsc1Wave, kSaw}, {kOsc2Wave, kSaw}, {kOsc2Fine, 0.53}, {kFilterCutoff, 0.7},
                      {kFilterResonance, 0.3}}},
        {"Soft Pad", {{kOsc1Wave, kTriangle}, {kOsc2Wave, kSaw}, {kFilterCutoff, 0.6}, {kAmpAttack, 0.5},
                      {kAmpRelease, 0.6}, {kReverbEnable, kOn}}},
        {"Bass Arp", {{kOsc1Wave, kSaw}, {kFilterCutoff, 0.5}, {kFilterEnvAmount, 0.8}, {kArpEnable, kOn}}},
    };
    return all;
}

} // namespace

std::vector<std::string> FactorySynthPresets::names() {
    std::vector<std::string> names;
    for (const PresetRecipe& recipe : recipes()) names.emplace_back(recipe.name);
    return names;
}

bool FactorySynthPresets::writeAll(const std::filesystem::path& folder) {
    for (const PresetRecipe& recipe : recipes()) {
        Synthelle synth;
        for (const auto& [id, value] : recipe.settings) synth.setParameter(id, value);
        const std::filesystem::path file = folder / (std::string(recipe.name) + ".kmxpreset");
        if (!synth.savePresetToFile(file.string())) {
            std::fprintf(stderr, "factory synth preset not written: %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

} // namespace tonaro
