#include "App/FactorySynthPresets.h"

#include <cstdio>

#include "Libraries/Synthelle/Synthelle.h"
#include "sonvar/registry/SynthPresetRecipes.h"

namespace tonaro {

std::vector<std::string> FactorySynthPresets::names() {
    std::vector<std::string> names;
    for (const Sonvar::SynthPresetRecipe& recipe : Sonvar::synthPresetRecipes()) names.emplace_back(recipe.name);
    return names;
}

bool FactorySynthPresets::writeAll(const std::filesystem::path& folder) {
    for (const Sonvar::SynthPresetRecipe& recipe : Sonvar::synthPresetRecipes()) {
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
