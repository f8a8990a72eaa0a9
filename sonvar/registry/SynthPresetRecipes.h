#pragma once
// The synth's factory bank as recipes: each preset is the synth's defaults with a few parameters set.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Sonvar {

/** One factory preset: its name and the (parameter id, normalized value) pairs set on the
    defaults, in the order they are set. Matrix rows are set through their routing parameters
    ("Mod N Source", "Mod N Dest"), which only presets set. */
struct SynthPresetRecipe {
    const char* name;
    std::vector<std::pair<int32_t, double>> settings;
};

/** The factory bank, "Init Preset" (the defaults) first. Built once; any thread afterwards. */
const std::vector<SynthPresetRecipe>& synthPresetRecipes();
/** The recipe named `name`, or null. */
const SynthPresetRecipe* findSynthPresetRecipe(std::string_view name);

} // namespace Sonvar
