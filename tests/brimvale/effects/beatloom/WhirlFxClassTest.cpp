#include "brimvale/effects/beatloom/WhirlFxClass.h"

#include <gtest/gtest.h>

#include <string>

#include "brimvale/effects/beatloom/BLFXSingleComponent.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/kmx/CPluginFactory.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"

namespace {

using Brimvale::Beatloom::WhirlFxClass;
namespace Kmx = Brimvale::Kmx;

TEST(WhirlFxClass, ClassIdWordsAreStoredMostSignificantByteFirst) {
    uint8_t bytes[16];
    WhirlFxClass::kClassId.copyBytesTo(bytes);
    EXPECT_EQ(bytes[0], 0xD5);
    EXPECT_EQ(bytes[3], 0x87);
    EXPECT_EQ(bytes[15], 0x5F);
}

#if defined(BRIMVALE_SIDE_SYNTH)
TEST(WhirlFxClass, FactoryCreatesTheComponentByClassId) {
    auto* factory = new Kmx::CPluginFactory(Kmx::FactoryInfo{});
    ASSERT_TRUE(WhirlFxClass::registerWith(*factory));
    Kmx::ClassInfo info;
    ASSERT_EQ(factory->describeClass(0, &info), Brimvale::kResultOk);
    EXPECT_EQ(std::string(info.name), "WhirlFX");
    EXPECT_EQ(std::string(info.category), "Audio Module Class");
    EXPECT_EQ(info.cardinality, 0x7FFFFFFF);

    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(WhirlFxClass::kClassId, Kmx::IComponent::iid, &obj),
              Brimvale::kResultOk);
    auto* component = static_cast<Kmx::IComponent*>(obj);
    for (const Brimvale::FUID& iid :
         {Kmx::IAudioProcessor::iid, Kmx::IEditController::iid, Kmx::IUnitInfo::iid}) {
        void* facet = nullptr;
        EXPECT_EQ(component->findInterface(iid, &facet), Brimvale::kResultOk);
        ASSERT_NE(facet, nullptr);
        static_cast<Brimvale::FUnknown*>(facet)->release();
    }
    void* none = &obj;
    EXPECT_EQ(component->findInterface(Kmx::IConnectionPoint::iid, &none), Brimvale::kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(component->release(), 0u); // the factory kept no reference
    factory->release();
}
#endif

} // namespace
