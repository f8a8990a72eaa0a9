// The app's effects keep their own parameter records when the synth module adjusts its own.
#define BRIMVALE_SIDE_APP 1

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Libraries/Synthelle/Synthelle.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"
#include "sonvar/core/ModuleFactoryRegistry.h"

namespace tonaro {
namespace {

TEST(AppEffectRecords, TheAppsEQAndPhaserKeepTheirRangesAfterTheSynthStarts) {
    // A synth as an earlier case may leave it in the shared project, alive through this case.
    // Making it starts the synth library as the app does, once per run and kept to the end: the
    // library's exit would free the parameter sets such a synth still uses.
    auto earlier = std::make_unique<Synthelle>();
    ASSERT_TRUE(earlier->hasInstance());
    Brimvale::FUID eq;
    ASSERT_TRUE(Sonvar::findModuleClassInfo("Veritone", eq)); // the engine's EQ module is registered

    namespace EQ = Brimvale::PluginSet::HighendEQPlugin::AppSide;
    for (int32_t index : {2, 6, 10, 14}) {
        EXPECT_EQ(EQ::kEQTable[index].minimum, -24.0) << index;
        EXPECT_EQ(EQ::kEQTable[index].maximum, 24.0) << index;
    }
    for (int32_t index : {0, 4, 8, 12}) EXPECT_EQ(EQ::kEQTable[index].defaultValue, 0.0) << index;
    namespace Phaser = Brimvale::PluginSet::PhaserPlugin::AppSide;
    EXPECT_EQ(Phaser::kPhaserTable[1].maximum, 5.0);
    EXPECT_STREQ(Phaser::kPhaserTable[1].format, "%.1f Hz");
    EXPECT_EQ(Phaser::kPhaserTable[2].defaultValue, 1.0);
    EXPECT_EQ(Phaser::kPhaserTable[10].defaultValue, 75.0);

    SNBrimvaleVeritone insert;
    insert.setEqGain(2, 30.0f);
    EXPECT_FLOAT_EQ(insert.getEqGain(2), 24.0f);

    // The earlier synth still reads its parameters and shuts down on what it was made with.
    constexpr int32_t kFilterCutoff = 66;
    earlier->setParameter(kFilterCutoff, 0.25);
    EXPECT_EQ(earlier->getParameter(kFilterCutoff), 0.25);
    earlier.reset();
}

} // namespace
} // namespace tonaro
