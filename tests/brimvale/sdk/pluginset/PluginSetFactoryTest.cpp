/*
 * Checks the class table of the plug-in factory, its compatibility records and its answers to
 * unknown requests. The factory is a single shared object that pluginSetFactory creates on demand
 * and instance merely looks up. The fixture releases it after each test, so every test starts with
 * a new one, whereas the compatibility list lives on for the whole process.
 */
#include "brimvale/sdk/pluginset/PluginSetFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/pluginset/PlugPresetComp.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

class PluginSetFactoryTest : public ::testing::Test {
protected:
    ~PluginSetFactoryTest() override {
        // Does nothing when no factory exists. Without this release the next test would meet the
        // classes registered by this one.
        if (PluginSetFactory* factory = PluginSetFactory::instance()) factory->release();
    }
};

TEST_F(PluginSetFactoryTest, RegistersEachEffectAsProcessorThenControllerAndTheCompatibilityClassLast) {
    PluginSetFactory* factory = PluginSetFactory::pluginSetFactory();
    ASSERT_EQ(factory, PluginSetFactory::pluginSetFactory());
    // Seven effects with two classes each, plus the compatibility class: 2 * 7 + 1 = 15.
    ASSERT_EQ(factory->classCount(), 15);
    const char* names[] = {"Tape Saturation", "Tube Saturation", "Compressor", "Standard Compressor",
                           "Noise Gate",      "Input Filter",    "Chambra SE"};
    for (int32_t row = 0; row < 7; ++row) {
        ClassInfo2 processor;
        ClassInfo2 controller;
        // Effect n has its processor at 2n and its controller at 2n + 1; row 2, the compressor, is
        // at 4 and 5. The compatibility class therefore comes last, at 14.
        ASSERT_EQ(factory->describeClass2(2 * row, &processor), kResultOk);
        ASSERT_EQ(factory->describeClass2(2 * row + 1, &controller), kResultOk);
        EXPECT_STREQ(processor.name, names[row]);
        EXPECT_EQ(std::string(controller.name), std::string(names[row]) + " Controller");
        EXPECT_STREQ(processor.category, "Audio Module Class");
        EXPECT_STREQ(controller.category, "Component Controller Class");
        EXPECT_EQ(processor.cardinality, 0x7FFFFFFF);
        EXPECT_EQ(processor.classFlags, 1u);
        EXPECT_STREQ(processor.subCategories, controller.subCategories);
        EXPECT_EQ(FUID(processor.cid), PluginSetFactory::kEffects[row].processorId);
        EXPECT_EQ(FUID(controller.cid), PluginSetFactory::kEffects[row].controllerId);
    }
    ClassInfo2 last;
    ASSERT_EQ(factory->describeClass2(14, &last), kResultOk);
    EXPECT_STREQ(last.name, "PresetCompatibility");
    EXPECT_STREQ(last.category, "Preset Compatibility Class");
    EXPECT_EQ(last.cardinality, 1);
    EXPECT_STREQ(last.version, "5.9.9.0");
    EXPECT_STREQ(last.sdkVersion, "KMX 3.6.6");

    ClassInfoWide wide;
    // Index 12 is 2 * 6, the processor of the last effect, here with its texts in the wide form.
    ASSERT_EQ(factory->describeClassWide(12, &wide), kResultOk);
    EXPECT_EQ(std::u16string(wide.name), u"Chambra SE");
    EXPECT_STREQ(wide.subCategories, "Fx|Reverb");
    EXPECT_EQ(std::u16string(wide.sdkVersion), u"KMX 3.6.6");

    ClassInfo info;
    // 15 is the first index past the end; it and a negative one get an error code.
    EXPECT_EQ(factory->describeClass(15, &info), kInvalidArgument);
    EXPECT_EQ(factory->describeClass(-1, &info), kInvalidArgument);
    FactoryInfo about;
    factory->describeFactory(&about);
    EXPECT_STREQ(about.vendor, "Brimvale Media Technologies");
    EXPECT_EQ(about.flags, 24);
}

TEST_F(PluginSetFactoryTest, AttachingTheHostTwiceRegistersOnce) {
    PluginSetFactory* factory = PluginSetFactory::pluginSetFactory();
    EXPECT_EQ(factory->attachHostContext(nullptr), kResultOk);
    EXPECT_EQ(factory->attachHostContext(nullptr), kResultOk);
    EXPECT_EQ(factory->classCount(), 15);
}

TEST_F(PluginSetFactoryTest, CompatibilityRecordsPairTheCompressorsOncePerProcess) {
    // Drops whatever earlier tests in this process have left in the list.
    presetCompatibilityList().clear();
    PluginSetFactory::pluginSetFactory()->classCount();
    // Ends the first factory on purpose. The second has to register its classes afresh but must
    // not add the records again, so the list ends with two entries and not four.
    PluginSetFactory::instance()->release();
    EXPECT_EQ(PluginSetFactory::instance(), nullptr);
    PluginSetFactory* again = PluginSetFactory::pluginSetFactory();
    EXPECT_EQ(again->classCount(), 15);

    const std::vector<PlugPresetComp>& list = presetCompatibilityList();
    ASSERT_EQ(list.size(), 2u);
    const auto& compressor = PluginSetFactory::kEffects[2];
    const auto& standard = PluginSetFactory::kEffects[3];
    // The two records mirror each other: each names the other compressor by its processor id and
    // its name.
    EXPECT_EQ(list[0].classId, compressor.processorId);
    EXPECT_EQ(list[0].otherName, u"Standard Compressor");
    EXPECT_EQ(list[0].otherClassId, standard.processorId);
    EXPECT_EQ(list[0].value, -1);
    EXPECT_EQ(list[1].classId, standard.processorId);
    EXPECT_EQ(list[1].otherName, u"Compressor");
}

TEST_F(PluginSetFactoryTest, AnUnknownClassIdOrInterfaceAnswersMinusOneAndNull) {
    PluginSetFactory* factory = PluginSetFactory::pluginSetFactory();
    factory->classCount();
    // A non-null start value, so that the null check proves createInstance has cleared the
    // pointer.
    void* out = &out;
    EXPECT_EQ(factory->createInstance(FUID(1, 2, 3, 4), IComponent::iid, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    out = &out;
    // This class is registered, so here it is the requested interface that is refused.
    EXPECT_EQ(factory->createInstance(PluginSetFactory::kCompatibilityId, IComponent::iid, &out),
              kNoInterface);
    EXPECT_EQ(out, nullptr);
}

} // namespace
