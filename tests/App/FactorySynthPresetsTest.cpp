// The synth's factory presets as the factory content build writes them: one file per preset of
// the bank, each reading back into a synth with what its recipe set, its matrix routes too.

#include "App/FactorySynthPresets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Libraries/Synthelle/Synthelle.h"
#include "sonvar/registry/SynthPresetRecipes.h"
#include "tests/support/TempHome.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

/** What a preset load resets whatever the file says ("Distortion Type", "Arp Steps"), and the
    arpeggio steps' fields, which live in the pattern data. */
bool notReadBack(int32_t id) {
    return id == Synthelle::kDistortionTypeParam || id == Synthelle::kArpStepsParam ||
           id >= Synthelle::kFirstArpStepParam;
}

/** "Mod 1 Source" .. "Mod 16 Source", which only presets set. */
bool isMatrixSource(int32_t id) {
    return id >= 810 && id < 970 && (id - 810) % 10 == 0;
}

TEST(FactorySynthPresetsTest, EveryPresetOfTheBankIsWrittenAndReadsBackWithItsSettings) {
    testing::TempHome home;
    const fs::path folder = home.path() / "Factory";
    fs::create_directories(folder);
    ASSERT_TRUE(FactorySynthPresets::writeAll(folder));

    const std::vector<std::string> names = FactorySynthPresets::names();
    ASSERT_EQ(names.size(), Sonvar::synthPresetRecipes().size());
    EXPECT_EQ(names.front(), "Init Preset");
    int32_t routed = 0;
    for (const Sonvar::SynthPresetRecipe& recipe : Sonvar::synthPresetRecipes()) {
        const fs::path file = folder / (std::string(recipe.name) + ".kmxpreset");
        ASSERT_TRUE(fs::exists(file)) << file;
        Synthelle synth;
        ASSERT_TRUE(synth.loadPresetFromFile(file.string())) << recipe.name;
        for (const auto& [id, value] : recipe.settings) {
            if (notReadBack(id)) continue;
            EXPECT_NEAR(synth.getParameter(id), value, 1e-3) << recipe.name << ": parameter " << id;
            if (isMatrixSource(id)) ++routed;
        }
    }
    EXPECT_GE(routed, 16) << "the bank routes every matrix row";
}

} // namespace
} // namespace tonaro
