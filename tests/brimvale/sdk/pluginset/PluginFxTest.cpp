/*
 * Checks how effects are made by name and how parameter changes travel through the input filter
 * effect. Creation tests follow the process-wide module objects, which appear with an effect and
 * go with it. The filter tests use a logging plug-in, whose log separates values that reached the
 * controller from changes that reached the processor. That makes visible which step delivers a
 * change: the call itself, the next block or the idle pass.
 */
#include "brimvale/sdk/pluginset/PluginFx.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>

#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/pluginset/InputFilterPluginFx.h"
#include "brimvale/sdk/pluginset/PluginSetEntry.h"
#include "brimvale/sdk/pluginset/PluginSetFactory.h"
#include "tests/brimvale/sdk/host/TestPlugin.h"

#if defined(BRIMVALE_SIDE_APP)

using namespace Brimvale;
using namespace Brimvale::Kmx;
using namespace sdktest;
using Change = PluginLog::Change;

namespace {

constexpr int32_t kFrames = 32;

// The match is exact: the lower-case name gives the general effect class, not the filter's. Both
// calls count as creations, so the total rises by two.
TEST(PluginSetEntryTest, TheFirstCallStartsTheModuleAndTheNameChoosesTheEffect) {
    // The count is the process's: suites before this one in the process may have made effects.
    const uint32_t before = pluginSetCreationCount();
    std::unique_ptr<IPluginFx> filter(Brimvale::createPluginSetAudioEffect("Input Filter"));
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(pluginSetCreationCount(), before + 1);
    EXPECT_NE(dynamic_cast<InputFilterPluginFx*>(filter.get()), nullptr);
    EXPECT_STREQ(filter->versionString(), "1.0.30");
    std::unique_ptr<IPluginFx> other(Brimvale::createPluginSetAudioEffect("input filter"));
    EXPECT_EQ(dynamic_cast<InputFilterPluginFx*>(other.get()), nullptr);
    EXPECT_NE(dynamic_cast<PluginFx*>(other.get()), nullptr);
    EXPECT_EQ(pluginSetCreationCount(), before + 2);
}

// An unknown name still returns an object, not null. It answers 0 for activation, parameters and
// processing, and leaves the audio as it was, while shutdown still reports 1.
TEST(PluginSetEntryTest, AnEffectThatFindsNoClassIsEmptyAndLetsTheFactoryGo) {
    std::unique_ptr<IPluginFx> fx(Brimvale::createPluginSetAudioEffect("No Such Effect"));
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(PluginSetFactory::instance(), nullptr);
    EXPECT_NE(AudioPlatform::instance(), nullptr);
    EXPECT_NE(AudioHost::instance(), nullptr);
    EXPECT_EQ(fx->activate(), 0);
    EXPECT_EQ(fx->parameterCount(), 0);
    std::array<float, kFrames> left{};
    std::array<float, kFrames> right{};
    left[0] = 0.5f;
    // Input and output are the same buffers, so the 0.5 must still be there after the call.
    std::array<float*, 2> channels{left.data(), right.data()};
    EXPECT_EQ(fx->process(channels.data(), 2, channels.data(), 2, kFrames), 0);
    EXPECT_EQ(left[0], 0.5f);
    EXPECT_EQ(fx->shutdown(), 1);
    // The platform and host last as long as the effect, so it has to be deleted before they can be
    // checked as gone.
    fx.reset();
    EXPECT_EQ(AudioPlatform::instance(), nullptr);
    EXPECT_EQ(AudioHost::instance(), nullptr);
}

class InputFilterPluginFxTest : public ::testing::Test {
protected:
    InputFilterPluginFxTest() {
        // The log is shared by the tests, so it is emptied before the effect is made and can write
        // to it.
        pluginLog() = PluginLog{};
        factory = makeInputFilterFactory();
        fx = std::make_unique<InputFilterPluginFx>("Input Filter", factory);
        fx->activate();
    }
    ~InputFilterPluginFxTest() override {
        // The effect goes first, then the fixture gives up its own reference to the factory.
        fx.reset();
        factory->release();
    }
    void block() {
        std::array<float*, 2> channels{left.data(), right.data()};
        fx->process(channels.data(), 2, channels.data(), 2, kFrames);
    }

    CPluginFactory* factory;
    std::unique_ptr<InputFilterPluginFx> fx;
    std::array<float, kFrames> left{};
    std::array<float, kFrames> right{};
};

// Log entries hold id, sample offset and value. Setting by title uses offset 0, and the processor
// sees the changes in the order they were made, 9, 10, 8, not sorted by id.
TEST_F(InputFilterPluginFxTest, SlopesSetByTitleReachTheControllerAtOnceAndTheProcessorWithTheBlock) {
    ASSERT_TRUE(fx->isLoaded());
    EXPECT_EQ(fx->setParameterByTitle("LC-Slope", 0.5), 1);
    EXPECT_EQ(fx->normalizedValue(9), 0.5);
    EXPECT_EQ(fx->queueParameterChange(10, 16, 0.75), 1);
    EXPECT_EQ(fx->normalizedValue(10), 0.75);
    EXPECT_EQ(fx->queueParameterChange(8, 4, 0.2), 1);
    block();
    EXPECT_EQ(pluginLog().processorChanges, (std::vector<Change>{{9, 0, 0.5}, {10, 16, 0.75}, {8, 4, 0.2}}));
}

// The call is accepted on the other thread, but the controller keeps its old 0.25 until onIdle
// runs on the main thread.
TEST_F(InputFilterPluginFxTest, ASlopeSetOffTheMainThreadWaitsForTheIdlePass) {
    std::thread render([this] { EXPECT_EQ(fx->setParameterByTitle("HC-Slope", 1.0), 1); });
    // Joining first makes sure the change has been queued before the log is read.
    render.join();
    EXPECT_TRUE(pluginLog().controllerValues.empty());
    EXPECT_EQ(fx->normalizedValue(10), 0.25);
    fx->onIdle();
    EXPECT_EQ(pluginLog().controllerValues, (std::vector<Change>{{10, 0, 1.0}}));
    EXPECT_EQ(fx->normalizedValue(10), 1.0);
}

} // namespace

#endif
