// The class factories of the engine's effect modules and how the engine finds their classes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brimvale/base/String.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IPluginFactory2.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleFactoryRegistry.h"
#include "sonvar/effects/ChorusFlangerModule.h"
#include "sonvar/effects/GainModule.h"
#include "sonvar/effects/ResonatorModule.h"
#include "sonvar/effects/ReverbModule.h"
#include "sonvar/effects/VintageEnsembleModule.h"
#include "sonvar/effects/NopModule.h"
#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/registry/EngineModuleFactories.h"
#include "tests/sonvar/core/ModuleFactoriesScope.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

namespace Kmx = Brimvale::Kmx;
using Brimvale::FUID;

// What one factory is expected to report. The tests walk the same rows, so a new module needs one
// row here, plus an entry in isWrapped if it does not answer to its own class id.
struct ModuleRow {
    Kmx::IPluginFactory* (*create)();
    const char* name;
    const char* subCategories;
    const char* version;
    FUID processor;
    FUID controller;
};

// Controller names are not listed, because the tests build them from the module name, as in "Gain"
// and "Gain Controller".
const ModuleRow kModules[] = {
    {Sonvar::createNoneModuleFactory, "None", "Fx|Routing", "1.0.0", Sonvar::kNoneProcessorClassId,
     Sonvar::kNoneControllerClassId},
    {Sonvar::createGainModuleFactory, "Gain", "Fx|Routing", "1.0.0", Sonvar::kGainProcessorClassId,
     Sonvar::kGainControllerClassId},
    {Sonvar::createEQModuleFactory, "Veritone", "Fx|EQ", "1.0.0.0", Sonvar::kEQProcessorClassId,
     Sonvar::kEQControllerClassId},
    {Sonvar::createMultiDelayModuleFactory, "Multi Delay", "Fx|Delay", "1.0.0.0", Sonvar::kMultiDelayProcessorClassId,
     Sonvar::kMultiDelayControllerClassId},
    {Sonvar::createPhaserModuleFactory, "Phaser", "Fx|Modulation", "1.0.0.82", Sonvar::kPhaserProcessorClassId,
     Sonvar::kPhaserControllerClassId},
    {Sonvar::createReverbModuleFactory, "Reverb", "Fx|Reverb", "1.0.0", Sonvar::kReverbProcessorClassId,
     Sonvar::kReverbControllerClassId},
    {Sonvar::createChorusFlangerModuleFactory, "ChorusFlanger", "Fx|Modulation", "1.0.0",
     Sonvar::kChorusFlangerProcessorClassId, Sonvar::kChorusFlangerControllerClassId},
    {Sonvar::createResonatorModuleFactory, "Resonator", "Fx|Filter", "1.0.0", Sonvar::kResonatorProcessorClassId,
     Sonvar::kResonatorControllerClassId},
    {Sonvar::createVintageEnsembleModuleFactory, "Vintage Ensemble", "Fx|Modulation", "1.0.0",
     Sonvar::kVintageEnsembleProcessorClassId, Sonvar::kVintageEnsembleControllerClassId},
};

/** The plug-ins wrapped as modules answer the effect-module id but not their own class id. */
bool isWrapped(const char* name) {
    // The names are compared by content, so these strings have to match the rows of kModules
    // exactly. A renamed row would silently count as not wrapped.
    return std::strcmp(name, "Veritone") == 0 || std::strcmp(name, "Multi Delay") == 0 || std::strcmp(name, "Phaser") == 0;
}

/** The module factories of this issue registered with the engine, and forgotten afterwards. */
class EffectModuleRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        for (const ModuleRow& row : kModules) Sonvar::registerModuleFactory(row.create());
    }
    // As a member it is constructed before SetUp registers anything and destroyed after the test
    // body, so the registrations of one test do not reach the next.
    SonvarTesting::ModuleFactoriesScope factories;
};

TEST(EffectModuleFrameTest, EachFactoryHoldsItsTwoClassRecords) {
    for (const ModuleRow& row : kModules) {
        Kmx::IPluginFactory* factory = row.create();
        void* second = nullptr;
        // A successful query adds a second reference to the same factory, which is why the loop
        // ends with two releases. The ASSERT matters, as `second` would still be null after a
        // failure.
        ASSERT_EQ(factory->findInterface(Kmx::IPluginFactory2::iid, &second), Brimvale::kResultOk);
        auto* records = static_cast<Kmx::IPluginFactory2*>(second);
        ASSERT_EQ(factory->classCount(), 2) << row.name;
        // Kept in a named string because the expected record below stores only its c_str()
        // pointer, which must stay valid through the inner loop.
        const std::string controllerName = std::string(row.name) + " Controller";
        const struct {
            FUID id;
            const char* category;
            const char* name;
        } expected[2] = {{row.processor, "Audio Module Class", row.name},
                         {row.controller, "Component Controller Class", controllerName.c_str()}};
        // The order is part of the check: the processor record has index 0 and the controller
        // record index 1. Both carry the subcategories and version of the module.
        for (int32_t i = 0; i < 2; ++i) {
            Kmx::ClassInfo2 info{};
            ASSERT_EQ(records->describeClass2(i, &info), Brimvale::kResultOk);
            EXPECT_EQ(FUID(info.cid), expected[i].id) << row.name << i;
            EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
            EXPECT_STREQ(info.category, expected[i].category);
            EXPECT_STREQ(info.name, expected[i].name);
            EXPECT_EQ(info.classFlags, 1u);
            EXPECT_STREQ(info.subCategories, row.subCategories);
            EXPECT_STREQ(info.vendor, "");
            EXPECT_STREQ(info.version, row.version);
            EXPECT_STREQ(info.sdkVersion, "KMX 3.6.10");
        }
        Kmx::ClassInfo outside{};
        // With two records the valid indexes are 0 and 1, so 2 is the first one past the end and
        // -1 the first one below.
        EXPECT_EQ(factory->describeClass(2, &outside), Brimvale::kInvalidArgument) << row.name;
        EXPECT_EQ(factory->describeClass(-1, &outside), Brimvale::kInvalidArgument) << row.name;
        records->release();
        factory->release();
    }
}

TEST(EffectModuleFrameTest, TheNoneProcessorRecordReadsAsGiven) {
    Kmx::IPluginFactory* factory = Sonvar::createNoneModuleFactory();
    Kmx::ClassInfo info{};
    ASSERT_EQ(factory->describeClass(0, &info), Brimvale::kResultOk);
    // A class id has 16 bytes, which makes 32 hex digits, and the last char holds the terminating
    // zero.
    char hex[33] = {};
    FUID(info.cid).toString(hex);
    EXPECT_STREQ(hex, "0C1135146768474C94F7B0E812CF1F87");
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "None");
    factory->release();
}

TEST(EffectModuleFrameTest, TheEngineListTakesTheModulesOnceInItsOrder) {
    // This test does not use the fixture, so it opens its own scope and starts registering from
    // the engine's list alone.
    SonvarTesting::ModuleFactoriesScope factories;
    const Sonvar::EngineModuleFactoryEntry* entries = Sonvar::engineModuleFactories();
    // Positions are written out because the order of the engine's list is itself under test.
    // Moving an entry there means changing its number here, even if all modules still register.
    const struct {
        int32_t position;
        const char* module;
        Kmx::IPluginFactory* (*create)();
    } placed[] = {{2, "Vintage Ensemble", Sonvar::createVintageEnsembleModuleFactory},
                  {3, "Resonator", Sonvar::createResonatorModuleFactory},
                  {10, "ChorusFlanger", Sonvar::createChorusFlangerModuleFactory},
                  {11, "Reverb", Sonvar::createReverbModuleFactory},
                  {4, "None", Sonvar::createNoneModuleFactory},
                  {5, "Gain", Sonvar::createGainModuleFactory},
                  {7, "Phaser", Sonvar::createPhaserModuleFactory},
                  {8, "Multi Delay", Sonvar::createMultiDelayModuleFactory},
                  {9, "Veritone", Sonvar::createEQModuleFactory}};
    for (const auto& p : placed) {
        EXPECT_STREQ(entries[p.position].module, p.module);
        // Comparing the function pointers shows that the entry makes this very module and does not
        // just carry its name.
        EXPECT_EQ(entries[p.position].create, p.create) << p.module;
    }
    int32_t made = 0;
    // Entries may have no create function. Only those that have one are counted, and registerAll
    // has to return the same number.
    for (int32_t i = 0; i < Sonvar::kEngineModuleFactoryCount; ++i) made += entries[i].create != nullptr ? 1 : 0;
    Sonvar::EngineModuleFactoryList list(entries, Sonvar::kEngineModuleFactoryCount);
    EXPECT_EQ(list.registerAll(), made);
    EXPECT_EQ(list.registerAll(), 0); // a second call registers nothing
    FUID id;
    // A lookup by name shows that the factories really reached the registry. The plain module name
    // leads to the processor's id, not the controller's.
    EXPECT_TRUE(Sonvar::findModuleClassInfo("Gain", id));
    EXPECT_EQ(id, Sonvar::kGainProcessorClassId);
    Sonvar::clearModuleFactories();
}

TEST_F(EffectModuleRegistry, ProcessorsByClassIdAnswerTheirIdAndTheEffectModuleId) {
    for (const ModuleRow& row : kModules) {
        void* made = nullptr;
        // Goes through the registry by class id, so it covers finding the right factory as well as
        // creating the object. The caller holds one reference, dropped at the end of the loop.
        ASSERT_TRUE(Sonvar::createModuleInstance(row.processor, Kmx::IAudioProcessor::iid, &made)) << row.name;
        auto* processor = static_cast<Kmx::IAudioProcessor*>(made);
        void* module = nullptr;
        ASSERT_EQ(processor->findInterface(Sonvar::EffectModuleProcessor::iid, &module), Brimvale::kResultOk);
        // The query added a reference to the object that `processor` already holds, so it is given
        // back at once and the object lives on.
        static_cast<Sonvar::EffectModuleProcessor*>(module)->release();
        const bool wrapped = isWrapped(row.name);
        void* own = nullptr;
        // Two truth values are compared: the query must succeed for modules that are not wrapped
        // and fail for wrapped ones. "Gain" gives true == true, "Phaser" false == false.
        EXPECT_EQ(processor->findInterface(row.processor, &own) == Brimvale::kResultOk, !wrapped) << row.name;
        if (own != nullptr) static_cast<Sonvar::EffectModuleProcessor*>(own)->release();
        processor->release();
    }
    // Starts as a non-null marker, so the null check further down proves that a failed creation
    // clears the pointer and does not just leave it alone.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_FALSE(Sonvar::createModuleInstance(FUID(1, 2, 3, 4), Kmx::IAudioProcessor::iid, &none));
    Kmx::IPluginFactory* factory = Sonvar::createGainModuleFactory();
    EXPECT_EQ(factory->createInstance(FUID(1, 2, 3, 4), Kmx::IAudioProcessor::iid, &none), -1);
    EXPECT_EQ(none, nullptr);
    factory->release();
}

TEST_F(EffectModuleRegistry, TheControllerIsFoundByNameAndControllerOrNotAtAll) {
    for (const ModuleRow& row : kModules) {
        Brimvale::String name;
        ASSERT_TRUE(Sonvar::findModuleClassName(row.processor, name));
        FUID controllerId;
        // The suffix is the engine's own constant here, while the record test above spells out "
        // Controller". Together they tie the names in the factories to the name the engine
        // searches for.
        const std::string controllerName = std::string(row.name) + Sonvar::kControllerClassSuffix;
        ASSERT_TRUE(Sonvar::findModuleClassInfo(controllerName.c_str(), controllerId)) << controllerName;
        EXPECT_EQ(controllerId, row.controller);
        void* made = nullptr;
        // Finding the record is not enough: the id must also yield an object that answers as an
        // edit controller.
        ASSERT_TRUE(Sonvar::createModuleInstance(controllerId, Kmx::IEditController::iid, &made));
        static_cast<Kmx::IEditController*>(made)->release();
    }
    FUID id;
    // The registry does hold "ChorusFlanger Controller", so this also shows that the end of a
    // longer name is no match.
    EXPECT_FALSE(Sonvar::findModuleClassInfo("Flanger Controller", id)); // no such record here
    EXPECT_FALSE(Sonvar::findModuleClassInfo("gain controller", id));   // names match exactly
}

TEST(NopModuleTest, ABlockComesOutBitIdenticalAndNothingIsSent) {
    auto* none = new Sonvar::NopProcessor;
    auto* destination = new Sonvar::BusProcessor;
    none->setAudioSendDestination(destination);
    effecttest::Block block(256);
    for (size_t i = 0; i < block.left.size(); ++i) {
        // A ramp from -0.1 to 0.155 with the right channel negated makes the samples differ along
        // the block and between channels, so a shift, swap or mix would show.
        block.left[i] = float(i) * 1e-3f - 0.1f;
        block.right[i] = -block.left[i];
    }
    // The block is processed in place, so the input has to be copied before the run to have
    // something to compare with.
    const std::vector<float> left = block.left;
    const std::vector<float> right = block.right;
    // Changes are queued on several ids, and one value is set directly, to show that no parameter
    // traffic alters the signal.
    for (int32_t id : {0, 1, 5, 0x7F02}) effecttest::addChange(*none, id, 0.25);
    none->setParameterValue(1, 0.0);
    Sonvar::BlockContext context;
    EXPECT_EQ(effecttest::runBlock(*none, context, block, 256, 0), 0);
    // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 are equal as numbers but
    // differ here.
    EXPECT_EQ(std::memcmp(block.left.data(), left.data(), left.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(block.right.data(), right.data(), right.size() * sizeof(float)), 0);
    EXPECT_EQ(block.bus.silenceFlags, 0u);
    const Brimvale::Kmx::BusBuffers& sent = destination->mixBuffers();
    // The destination was attached during the run, so a mix buffer that is still all zero shows
    // that nothing was sent to it.
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(sent.channelBuffers32[c][i], 0.0f);
    // The destination is detached and that change committed while both objects are still alive.
    // The two releases come last, each dropping the reference held since `new`.
    none->setAudioSendDestination(nullptr);
    none->commitChanges();
    none->collectGarbage(0);
    none->release();
    destination->release();
}

} // namespace
