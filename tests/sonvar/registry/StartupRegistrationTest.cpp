/*
 * Checks what can be created and asked for once the program has started: classes by name and id
 * through the class factory, interfaces of the processor and the controller, the undo text
 * patterns, and the two pools of parameter nodes. The tests release the objects they create, and
 * `classOf` does so for its caller. The pool test creates its stores itself and empties and
 * refills each one while allocations are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/base/CmObject.h"
#include "brimvale/base/FMessenger.h"
#include "brimvale/base/MetaClass.h"
#include "brimvale/base/String.h"
#include "brimvale/base/TextFunctions.h"
#include "sonvar/core/EnginePools.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/registry/ParameterNodeStores.h"
#include "sonvar/registry/StartupTexts.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthellePlugController.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FreshProcess.h"

namespace {

using Brimvale::ClassFactory;
using Brimvale::FUID;

// Takes over the caller's reference. The name is copied into a string before the release, because
// the object may go away with it. An object that is no `CmObject` gives the empty string, which no
// expected class name matches.
std::string classOf(Brimvale::FUnknown* created) {
    Brimvale::CmObject* object = Brimvale::CmObject::castFrom(created);
    const std::string name = object != nullptr ? object->className() : "";
    if (created != nullptr) created->release();
    return name;
}

TEST(StartupRegistrationTest, ClassRecordsByNameAndId) {
    ClassFactory* factory = ClassFactory::instance();
    // The name a class is registered under need not be its class name: "Attributes" makes an
    // object that calls itself "FAttributes".
    EXPECT_EQ(classOf(factory->createByName("Attributes")), "FAttributes");
    for (const char* base : {"CmContainer", "FStream"}) {
        EXPECT_NE(factory->findByName(base), nullptr) << base; // registered, as a parent
        EXPECT_EQ(factory->createByName(base), nullptr) << base;
    }
    for (const char* name : {"FFileType", "CmTime", "CmDate"}) {
        const Brimvale::MetaClass* record = factory->findByName(name);
        ASSERT_NE(record, nullptr) << name;
        ASSERT_NE(record->parent(), nullptr) << name;
        EXPECT_STREQ(record->parent()->name(), "CmObject") << name;
        Brimvale::FUnknown* created = factory->createByName(name);
        EXPECT_NE(created, nullptr) << name;
        if (created != nullptr) created->release();
    }
    EXPECT_EQ(factory->createInstance(FUID(0xD176AC71, 0x054647A3, 0x85B4951A, 0xC8F95AA8)), nullptr);

    Brimvale::FMessenger* messenger = Brimvale::FMessenger::instance();
    ASSERT_NE(messenger, nullptr);
    const FUID messengerId(0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D);
    // The same process-wide messenger each time (its counting does nothing: it lives for the process).
    Brimvale::FUnknown* first = factory->createInstance(messengerId);
    Brimvale::FUnknown* second = factory->createInstance(messengerId);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    void* asMessenger = nullptr;
    ASSERT_EQ(first->findInterface(messengerId, &asMessenger), Brimvale::kResultOk);
    // `findInterface` hands back an untyped address, so the messenger is cast to the interface
    // first; the address of a base part can differ from that of the whole object.
    EXPECT_EQ(asMessenger, static_cast<Brimvale::IMessenger*>(messenger));
    first->release();
    second->release();
}

TEST(StartupRegistrationTest, InterfaceIdsOfThePlugInAnswerAndOthersAreRefused) {
    auto* processor = new Sonvar::PlugProcessor(&Sonvar::synthModuleDescription());
    auto* controller = new Sonvar::SynthellePlugController;
    // The first id is asked of both objects: the processor answers it and the controller refuses
    // it. The last case asks for a class id, which names something to create and is not an
    // interface of the processor. Each cast picks the interface through which the object is
    // reached as `FUnknown`.
    const struct {
        Brimvale::FUnknown* object;
        FUID id;
        bool answers;
    } cases[] = {
        {static_cast<Brimvale::Kmx::IAudioProcessor*>(processor), FUID(0x9647AD13, 0x704146EC, 0xA46D2AA5, 0xEAFA9F30),
         true},
        {static_cast<Brimvale::Kmx::IEditController*>(controller),
         FUID(0xF9C8BA85, 0xA06D434C, 0xB3911B9D, 0xF203DD8C), true},
        {static_cast<Brimvale::Kmx::IEditController*>(controller),
         FUID(0x9647AD13, 0x704146EC, 0xA46D2AA5, 0xEAFA9F30), false},
        {static_cast<Brimvale::Kmx::IAudioProcessor*>(processor), FUID(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321),
         false},
        {static_cast<Brimvale::Kmx::IAudioProcessor*>(processor), Sonvar::kSynthControllerClassId, false},
    };
    for (const auto& c : cases) {
        void* found = nullptr;
        // Success needs both the result code and a pointer, so an OK that leaves null behind
        // counts as a refusal.
        const bool answered = c.object->findInterface(c.id, &found) == Brimvale::kResultOk && found != nullptr;
        EXPECT_EQ(answered, c.answers) << c.id.word1();
        // An answered query carries a reference of its own, given back here so that the releases
        // after the loop are left with the one from `new`.
        if (answered) static_cast<Brimvale::FUnknown*>(found)->release();
    }
    processor->release();
    controller->release();
}

TEST(StartupRegistrationTest, MatrixUndoNamesTakeTheZoneName) {
    const Brimvale::String zone(u"Lead");
    const Brimvale::String none;
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {Sonvar::kAddModulationText, u"Add Modulation to Zone 'Lead'"},
        {Sonvar::kReplaceModulationText, u"Replace Modulation of Zone 'Lead'"},
        {Sonvar::kRemoveModulationText, u"Remove Modulation from Zone 'Lead'"},
    };
    for (const auto& c : cases) {
        // The zone name goes in as the first of five arguments and the others are empty, so each
        // pattern has to place the first argument between its quotes.
        const Brimvale::FString filled = Brimvale::formatText(Brimvale::ConstString(c.text), zone, none, none, none, none);
        EXPECT_EQ(std::u16string(filled.text16()), c.expected);
    }
}

/** Pops every free node of a pool, then pushes them back, counting the allocations made. */
void drainAndRefill(LockFree::NodePool& pool) {
    // Read before the first pop, as the count both sizes the vector and is the value that must be
    // restored at the end.
    const int64_t free = pool.freeCount();
    std::vector<void*> taken;
    // Reserved before the counter starts, since growth of the vector would otherwise count as an
    // allocation. The extra slot means that one node more than reported shows up in the size check
    // and not as an allocation: 4999 free nodes reserve 5000 places.
    taken.reserve(size_t(free) + 1);
    const tonaro::testing::ThreadAllocationCount allocations;
    while (void* node = pool.pop())
        taken.push_back(node);
    // The nodes go back even though the test is nearly over, because the final check wants the
    // free count restored and the push is part of what must not allocate.
    for (void* node : taken)
        pool.push(node);
    EXPECT_EQ(allocations.total(), 0u);
    EXPECT_EQ(int64_t(taken.size()), free);
    EXPECT_EQ(pool.freeCount(), free);
}

// In a fresh process: an earlier case of the program that took more nodes grew the stores.
TEST(ParameterNodeStoresTest, EachStoreHoldsOneBlockOfFreeNodesReusedWithoutAllocating) {
    tonaro::testing::inAFreshProcess([] {
        Sonvar::createParameterNodeStores();
        Sonvar::createParameterNodeStores(); // once per process
        for (LockFree::NodePool* pool : {&Sonvar::pointPool(), &Sonvar::queuePool()}) {
            // Had the second create call above added a block, this would read 2 and the free count
            // would be higher too.
            EXPECT_EQ(pool->blockCount(), 1);
            EXPECT_EQ(pool->blockSize(), 5000);
            EXPECT_EQ(pool->freeCount(), 4999); // node 0 keeps the block
            drainAndRefill(*pool);
        }
    });
}

} // namespace
