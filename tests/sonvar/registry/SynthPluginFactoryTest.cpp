/*
 * Checks what the synth library offers a host: the shared plug-in factory and its 21 classes, the
 * synth's description record, the list of engine module factories, the overlap check and the link
 * between controller and processor. The expected class table ties the factory tests together,
 * since they take class ids from it by position. Factory requests are counted, so each test gives
 * back what it took and the next one starts without a live factory. Components are initialized
 * before their buses or connections are used, then terminated and released.
 */
#include "sonvar/registry/SynthPluginFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brimvale/sdk/host/MemStream.h"
#include "brimvale/sdk/host/IConnectionPoint.h"
#include "brimvale/sdk/kmx/IAudioProcessor.h"
#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IEditController.h"
#include "brimvale/sdk/kmx/IUnitInfo.h"
#include "brimvale/sdk/kmx/KmxTypes.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/registry/EngineModuleFactories.h"
#include "sonvar/registry/SingleCallerCheck.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthellePlugController.h"
#include "tests/sonvar/core/ModuleFactoriesScope.h"
#include "tests/sonvar/documents/DocumentTesting.h"

namespace {

namespace Kmx = Brimvale::Kmx;
using Brimvale::FUID;

// One row of what the factory must report; the id is also what the tests pass to createInstance.
struct ExpectedClass {
    const char* name;
    const char* category;
    FUID id;
};

// Row order is part of the check, because row i is compared with the factory's class i. Tests also
// pick rows by number: 0 and 1 are the synth's processor and controller, 8 is WhirlFX. Inserting a
// row before those means changing the numbers too. Ten classes come with a controller row and
// WhirlFX stands alone, which makes 21.
const ExpectedClass kExpectedClasses[] = {
    {"Synthelle", "Instrument", FUID(0xCC3695D8, 0x8FE74881, 0xB46E6CCF, 0xFB291CFF)},
    {"Synthelle Controller", "Instrument", FUID(0xD675C0D5, 0xABC54D95, 0x8F70CF16, 0xD9A8EBD6)},
    {"Veritone", "Audio Module Class", FUID(0x94605120, 0x8E29496E, 0x804F64A8, 0x25C8A047)},
    {"Veritone Controller", "Audio Module Class", FUID(0x535EF52D, 0x85104EB7, 0x89401144, 0xD1E3DD88)},
    {"Chambra SE", "Audio Module Class", FUID(0x4B4D5852, 0x65564263, 0x68616D62, 0x72617661)}, // "KMXReVBchambrava"
    {"Chambra SE Controller", "Audio Module Class", FUID(0xA72CD71D, 0x163B4EE3, 0x85430E6A, 0x97CD0AFB)},
    {"Brickwall Limiter", "Audio Module Class", FUID(0xC7357C68, 0x564844EE, 0x8DF77B6E, 0x303819E1)},
    {"Brickwall Limiter Controller", "Audio Module Class", FUID(0xCF438AA8, 0xB56946DA, 0xB25701ED, 0x262F31EE)},
    {"WhirlFX", "Audio Module Class", FUID(0xD5034887, 0x92F2EDE2, 0xD26FF9CE, 0xA6F7635F)},
    {"Tape Saturation", "Audio Module Class", FUID(0x12597CCB, 0x1D564942, 0xAEE0817D, 0x1223C384)},
    {"Tape Saturation Controller", "Audio Module Class", FUID(0x44DA0334, 0x6417478F, 0x968A2C6D, 0x4072ABE2)},
    {"Tube Saturation", "Audio Module Class", FUID(0x59131618, 0xD1BA4F12, 0xBE0DC717, 0xC765F214)},
    {"Tube Saturation Controller", "Audio Module Class", FUID(0xBAC8AA83, 0x757D48C3, 0xAF0B129A, 0x541F68E8)},
    {"Compressor", "Audio Module Class", FUID(0x5B38F282, 0x81144FFE, 0x80285FF7, 0xCCF20483)},
    {"Compressor Controller", "Audio Module Class", FUID(0x4135D206, 0x30834032, 0xBA049FB7, 0x6659B276)},
    {"Standard Compressor", "Audio Module Class", FUID(0xE022B597, 0x2163463C, 0xBA203670, 0x8D5AF5A5)},
    {"Standard Compressor Controller", "Audio Module Class", FUID(0x86D2C53B, 0x151849F2, 0xBDF815CF, 0x7CE72264)},
    {"Noise Gate", "Audio Module Class", FUID(0xC3B0615A, 0x2A444991, 0xB423673D, 0xEE2379A7)},
    {"Noise Gate Controller", "Audio Module Class", FUID(0xD53949AB, 0x02B74F53, 0x8B755977, 0xA47EBEF1)},
    {"Input Filter", "Audio Module Class", FUID(0xD56B9C6C, 0xA4F94601, 0x8EED73EB, 0x83A74B58)},
    {"Input Filter Controller", "Audio Module Class", FUID(0x0DBE3AB2, 0xC937472B, 0xB59A81F2, 0x4B69A56D)},
};

TEST(SynthPluginFactoryTest, ListsTheClassesInOrderAndCreatesEachOne) {
    Kmx::CPluginFactory* factory = Sonvar::synthPluginFactory();
    // Fatal on a mismatch, because the loop below runs to classCount and would otherwise index
    // past the end of the table.
    ASSERT_EQ(factory->classCount(), int32_t(std::size(kExpectedClasses)));
    Kmx::FactoryInfo info;
    factory->describeFactory(&info);
    EXPECT_STREQ(info.vendor, "Brimvale Technologies");
    EXPECT_EQ(info.flags, 16);
    for (int32_t i = 0; i < factory->classCount(); ++i) {
        const ExpectedClass& expected = kExpectedClasses[i];
        Kmx::ClassInfo record;
        ASSERT_EQ(factory->describeClass(i, &record), Brimvale::kResultOk);
        EXPECT_STREQ(record.name, expected.name) << i;
        EXPECT_STREQ(record.category, expected.category) << i;
        // The record carries the id as raw bytes, so it is turned back into an FUID to compare it
        // with the table.
        EXPECT_EQ(FUID(record.cid), expected.id) << expected.name;
        EXPECT_EQ(record.cardinality, 2147483647) << expected.name;
        void* object = nullptr;
        // Asking for FUnknown works for processors and controllers alike. The new object comes
        // with a reference that the test has to release.
        ASSERT_EQ(factory->createInstance(expected.id, Brimvale::FUnknown::iid, &object), Brimvale::kResultOk)
            << expected.name;
        static_cast<Brimvale::FUnknown*>(object)->release();
    }
    // Balances the request at the top. A reference left over here would keep the factory alive and
    // upset the counts in the sharing test.
    factory->release();
}

TEST(SynthPluginFactoryTest, TheWhirlFxRecordCreatesTheSingleComponent) {
    Kmx::CPluginFactory* factory = Sonvar::synthPluginFactory();
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(kExpectedClasses[8].id, Kmx::IComponent::iid, &obj), Brimvale::kResultOk);
    auto* component = static_cast<Kmx::IComponent*>(obj);
    // One object must answer as processor, edit controller and unit info. Each successful query
    // adds a reference, released at once so that the final count below can reach 0.
    for (const FUID& iid : {Kmx::IAudioProcessor::iid, Kmx::IEditController::iid, Kmx::IUnitInfo::iid}) {
        void* facet = nullptr;
        EXPECT_EQ(component->findInterface(iid, &facet), Brimvale::kResultOk);
        ASSERT_NE(facet, nullptr);
        static_cast<Brimvale::FUnknown*>(facet)->release();
    }
    // Starts out non-null so the test can see that a failed query clears the output pointer.
    void* none = &obj;
    EXPECT_EQ(component->findInterface(Kmx::IConnectionPoint::iid, &none), Brimvale::kNoInterface);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(component->release(), 0u); // the factory kept no reference
    factory->release();
}

TEST(SynthPluginFactoryTest, RequestsShareOneFactoryUntilTheLastRelease) {
    Kmx::CPluginFactory* first = Sonvar::synthPluginFactory();
    Kmx::CPluginFactory* second = Sonvar::synthPluginFactory();
    EXPECT_EQ(first, second);
    EXPECT_EQ(Sonvar::existingSynthPluginFactory(), first);
    // Two requests gave two references to one object, so the first release leaves 1 and the
    // factory stays registered. The second release ends it, after which neither pointer may be
    // used.
    EXPECT_EQ(first->release(), 1u);
    EXPECT_EQ(Sonvar::existingSynthPluginFactory(), second);
    second->release();
    EXPECT_EQ(Sonvar::existingSynthPluginFactory(), nullptr);
    Kmx::CPluginFactory* rebuilt = Sonvar::synthPluginFactory();
    EXPECT_EQ(rebuilt->classCount(), 21);
    // This call gives back the reference taken for rebuilt, so there is no rebuilt->release()
    // here.
    EXPECT_TRUE(Sonvar::releaseSynthPluginFactory());
    EXPECT_EQ(Sonvar::existingSynthPluginFactory(), nullptr);
}

TEST(SynthPluginFactoryTest, TheDescriptionRecordNamesTheSynth) {
    const Sonvar::PlugDescription& d = Sonvar::synthModuleDescription();
    EXPECT_STREQ(d.name, "Vintarro");
    EXPECT_STREQ(d.contentName, "Vintarro");
    EXPECT_STREQ(d.displayName, "Vintarro");
    // The ids must equal the factory's first two rows, or the description would point to classes
    // the factory does not list under those ids. The display names do differ: the record says
    // "Vintarro" where the factory says "Synthelle".
    EXPECT_EQ(d.processorClassId, kExpectedClasses[0].id);
    EXPECT_EQ(d.controllerClassId, kExpectedClasses[1].id);
    EXPECT_EQ(Sonvar::synthControllerInterfaceId, kExpectedClasses[1].id);
    EXPECT_EQ(d.fourCC, 0x53594C54u); // 'SYLT'
    EXPECT_STREQ(d.subCategories, "Instrument|Synth");
    EXPECT_STREQ(d.category, "Audio Module Class");
    EXPECT_EQ(d.version, 0x28400000u);
    EXPECT_TRUE(d.useOtherContent);
    // The trailing space matters: the bus names "Synthelle Out" and "Synthelle SideChain", checked
    // further down, begin with this prefix.
    EXPECT_STREQ(d.busNamePrefix, "Synthelle ");
    EXPECT_EQ(d.count1, 1);
    EXPECT_EQ(d.midiInputPortCount, 1);
    EXPECT_EQ(d.count3, 1);
    EXPECT_STREQ(d.descriptionFile, "Synthelle.xml");
    EXPECT_STREQ(d.initProgram, "Synthelle");
    EXPECT_EQ(d.index, -1);
    EXPECT_EQ(d.contentId, FUID(0x00BEF74F, 0xEF26F940, 0x039E0B31, 0xBC55875C));
    EXPECT_EQ(d.marker, 36);
}

// Reads bus 0 of one direction. The caller has already checked that each direction has exactly one
// audio bus, so the index exists.
Kmx::BusInfo audioBus(Kmx::IComponent& component, int32_t direction) {
    Kmx::BusInfo info;
    component.getBusInfo(Kmx::kAudio, direction, 0, info);
    return info;
}

TEST(SynthPluginFactoryTest, TheSynthProcessorHasAStereoOutAndSideChain) {
    Kmx::CPluginFactory* factory = Sonvar::synthPluginFactory();
    void* object = nullptr;
    ASSERT_EQ(factory->createInstance(kExpectedClasses[0].id, Kmx::IComponent::iid, &object), Brimvale::kResultOk);
    auto* component = static_cast<Kmx::IComponent*>(object);
    ASSERT_EQ(component->initialize(nullptr), Brimvale::kResultOk);
    EXPECT_EQ(component->getBusCount(Kmx::kAudio, Kmx::kOutput), 1);
    EXPECT_EQ(component->getBusCount(Kmx::kAudio, Kmx::kInput), 1);
    // The two buses share the stereo channel count and differ in the rest: the output is the main
    // bus with flags 1, the side chain an auxiliary input with flags 0.
    const struct {
        int32_t direction;
        const char16_t* name;
        int32_t busType;
        uint32_t flags;
    } buses[] = {{Kmx::kOutput, u"Synthelle Out", Kmx::kMain, 1}, {Kmx::kInput, u"Synthelle SideChain", Kmx::kAux, 0}};
    for (const auto& bus : buses) {
        const Kmx::BusInfo info = audioBus(*component, bus.direction);
        EXPECT_EQ(std::u16string(info.name), bus.name);
        EXPECT_EQ(info.busType, bus.busType);
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_EQ(info.flags, bus.flags);
    }
    // The class id is written as 16 raw bytes, so the array must be that long. It has to match the
    // controller's row, which is how a host gets from this processor to its controller.
    uint8_t controller[16] = {};
    component->getControllerClassId(controller);
    EXPECT_EQ(FUID(controller), kExpectedClasses[1].id);
    component->terminate();
    component->release();
    factory->release();
}

// Makes a factory without classes. It is a plain function so that its address can stand in a list
// entry.
Kmx::IPluginFactory* makeTestModuleFactory() {
    Kmx::FactoryInfo info;
    return new Kmx::CPluginFactory(info);
}

TEST(EngineModuleFactoriesTest, OneListInTheEnginesOrderConsumedOnce) {
    const char* const names[] = {"Zone",   "Mono LFO", "Vintage Ensemble", "Resonator",     "None",  "Gain",
                                 "Arpello", "Phaser",  "Multi Delay",      "ChorusFlanger", "Reverb"};
    std::vector<std::string> listed;
    for (int32_t i = 0; i < Sonvar::kEngineModuleFactoryCount; ++i)
        listed.emplace_back(Sonvar::engineModuleFactories()[i].module);
    std::vector<std::string> expected(std::begin(names), std::end(names));
    // Position 9 puts "Veritone" between "Multi Delay" and "ChorusFlanger", making 12 names. The
    // vectors are compared whole, so a wrong count fails as well as a wrong order.
    expected.insert(expected.begin() + 9, "Veritone");
    EXPECT_EQ(listed, expected);

    SonvarTesting::ModuleFactoriesScope factories;
    const Sonvar::EngineModuleFactoryEntry entries[] = {{"A", makeTestModuleFactory}, {"B", nullptr}};
    Sonvar::EngineModuleFactoryList list(entries, 2);
    // Entry "B" has no create function and is passed over, so two entries give a count of 1.
    EXPECT_EQ(list.registerAll(), 1);
    EXPECT_EQ(list.registerAll(), 0); // a second start-up registers nothing
}

TEST(SingleCallerCheckTest, CountsCallsThatOverlap) {
    Sonvar::SingleCallerCheck check;
    EXPECT_TRUE(check.enter());
    // A second enter before the first leave returns false and counts one overlap.
    EXPECT_FALSE(check.enter());
    EXPECT_EQ(check.overlaps(), 1);
    // Both enters are paired with a leave, the refused one included. After that enter succeeds
    // again, while the overlap count keeps its total of 1.
    check.leave();
    check.leave();
    EXPECT_TRUE(check.enter());
    check.leave();
    EXPECT_EQ(check.overlaps(), 1);
}

// Its tests make layer controllers over the test layer table.
using SynthellePlugControllerTest = SonvarTesting::LayerTableFixture;

// Covers both ways of connecting. Joined directly, the controller finds the processor object but
// the processor gets no state handler. Joined through a relay that only passes messages on, the
// controller's own message arrives and the handler is set.
TEST_F(SynthellePlugControllerTest, ConnectedToThePlugProcessorItBecomesItsStateHandler) {
    auto* processor = new Sonvar::PlugProcessor(&Sonvar::synthModuleDescription());
    auto* controller = new Sonvar::SynthellePlugController;
    processor->initialize(nullptr);
    controller->initialize(nullptr);
    EXPECT_EQ(controller->connect(processor), Brimvale::kResultOk); // no proxy: the processor itself
    EXPECT_EQ(controller->plugProcessor(), processor);
    processor->connect(controller); // "plugconnect" with the processor's token
    EXPECT_FALSE(processor->hasStateHandler()); // the controller sends its own token only through a proxy
    controller->disconnect(processor);
    auto* second = new Sonvar::SynthellePlugController;
    second->initialize(nullptr);
    // Through a proxy, the controller's "plugconnect" reaches the processor's notify.
    struct Relay final : Kmx::IConnectionPoint {
        // A plain pointer that is not retained: the processor has to outlive the relay's use.
        Kmx::IConnectionPoint* to;
        explicit Relay(Kmx::IConnectionPoint* to) : to(to) {}
        // Refuses every interface, so a caller cannot reach the processor object through the relay
        // and has only messages to work with.
        Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
            *obj = nullptr;
            return Brimvale::kNoInterface;
        }
        // The relay lives on the stack, so the counts are constants and nothing is ever deleted
        // through release.
        uint32_t retain() override { return 1; }
        uint32_t release() override { return 1; }
        Brimvale::tresult connect(IConnectionPoint*) override { return Brimvale::kResultOk; }
        Brimvale::tresult disconnect(IConnectionPoint*) override { return Brimvale::kResultOk; }
        // The one call that is forwarded; connect and disconnect merely report success, so the
        // processor never learns of the relay itself.
        Brimvale::tresult notify(Kmx::IMessage* message) override { return to->notify(message); }
    } relay(processor);
    // Connecting is enough: the message is sent during this call, as the next line sees its effect
    // without any other step.
    EXPECT_EQ(second->connect(&relay), Brimvale::kResultOk);
    EXPECT_TRUE(processor->hasStateHandler());
    // Both remaining links are undone before anything is terminated or released, so no side is
    // left holding a peer that is gone.
    second->disconnect(&relay);
    processor->disconnect(controller);
    processor->terminate();
    controller->terminate();
    second->terminate();
    processor->release();
    controller->release();
    second->release();
}

} // namespace
