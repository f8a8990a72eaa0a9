/*
 * These tests register small classes with a factory and check how it lists, describes and creates
 * them, and what happens to references on the way. The make function turns the registered context
 * into the tag of a Made object, which shows which registration was used, and liveObjects shows
 * whether a refused object was destroyed. Each test gets a fresh factory from the fixture, which
 * releases it at the end.
 */
#include "brimvale/sdk/kmx/CPluginFactory.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "brimvale/sdk/kmx/IComponent.h"
#include "brimvale/sdk/kmx/IEditController.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

int liveObjects = 0;

/** An object that answers only the IComponent id; `context` names it for the test. */
class Made final : public FObject {
public:
    explicit Made(int tag) : tag(tag) { ++liveObjects; }
    ~Made() override { --liveObjects; }
    tresult findInterface(const FUID& iid, void** obj) override {
        // The pointer handed out is an FObject pointer stored as void, so a caller has to cast
        // back through FObject before reaching Made.
        if (iid == IComponent::iid) return answerInterface(static_cast<FObject*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    int tag;
};

FUnknown* make(void* context) {
    // The context is a small number carried in a pointer and is never dereferenced.
    return static_cast<FObject*>(new Made(int(reinterpret_cast<intptr_t>(context))));
}

ClassInfo basicInfo(uint32_t idWord, const char* name) {
    ClassInfo info;
    FUID(idWord, 0, 0, 1).copyBytesTo(info.cid);
    info.cardinality = ClassInfo::kManyInstances;
    std::strcpy(info.category, "Audio Module Class");
    // This copy is unchecked, so names passed here must fit the field with their terminator.
    std::strcpy(info.name, name);
    return info;
}

class CPluginFactoryTest : public ::testing::Test {
protected:
    ~CPluginFactoryTest() override { factory->release(); }
    CPluginFactory* factory = new CPluginFactory(FactoryInfo{});
};

TEST_F(CPluginFactoryTest, GrowsInStepsOfTenAndListsInOrder) {
    // The eleventh class exceeds the first ten places and makes the capacity 20; index 10 then
    // proves that it kept its position.
    for (uint32_t i = 0; i < 11; ++i) {
        const ClassInfo info = basicInfo(i + 1, ("Class " + std::to_string(i)).c_str());
        EXPECT_TRUE(factory->registerClass(&info, make));
    }
    EXPECT_EQ(factory->classCount(), 11);
    EXPECT_EQ(factory->classCapacity(), 20);
    ClassInfo info;
    ASSERT_EQ(factory->describeClass(10, &info), kResultOk);
    EXPECT_STREQ(info.name, "Class 10");
    const ClassInfo none = basicInfo(99, "x");
    EXPECT_FALSE(factory->registerClass(&none, nullptr));
    EXPECT_FALSE(factory->registerClass(static_cast<const ClassInfo*>(nullptr), make));
}

TEST_F(CPluginFactoryTest, DescribesBasicClassesWithEmptyExtendedFields) {
    const ClassInfo basic = basicInfo(1, "Noise Gate");
    factory->registerClass(&basic, make);
    ClassInfo2 full;
    // The non-zero fill shows that the empty fields are really written and not merely left alone.
    std::memset(static_cast<void*>(&full), 0x55, sizeof full);
    ASSERT_EQ(factory->describeClass2(0, &full), kResultOk);
    EXPECT_EQ(full.classFlags, 0u);
    EXPECT_STREQ(full.vendor, "");
    EXPECT_STREQ(full.sdkVersion, "");
    ClassInfoWide wide;
    ASSERT_EQ(factory->describeClassWide(0, &wide), kResultOk);
    EXPECT_EQ(std::u16string(wide.name), u"Noise Gate");
    EXPECT_EQ(wide.version[0], 0);
    EXPECT_STREQ(wide.category, "Audio Module Class");
    ClassInfo info;
    for (int32_t index : {-1, 1}) // 1 is the count
        EXPECT_EQ(factory->describeClass(index, &info), kInvalidArgument);
    EXPECT_EQ(factory->describeClass(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->describeClassWide(0, nullptr), kInvalidArgument);
}

TEST_F(CPluginFactoryTest, CreatesByTheFirstClassOfAnIdAndDestroysRefusedObjects) {
    const ClassInfo first = basicInfo(5, "First");
    factory->registerClass(&first, make, reinterpret_cast<void*>(intptr_t(1)));
    // The second registration has the same id but context 2, so a tag of 1 proves that the first
    // match wins.
    factory->registerClass(&first, make, reinterpret_cast<void*>(intptr_t(2)));
    void* out = nullptr;
    ASSERT_EQ(factory->createInstance(FUID(5, 0, 0, 1), IComponent::iid, &out), kResultOk);
    auto* made = static_cast<Made*>(static_cast<FObject*>(out));
    EXPECT_EQ(made->tag, 1);
    // Creation and findInterface add up to two references and the factory drops its own, so this
    // release destroys the object.
    EXPECT_EQ(made->release(), 0u); // only the reference findInterface added is left
    // The class exists but its object refuses this interface: out is set to null and the object
    // just made is destroyed.
    EXPECT_EQ(factory->createInstance(FUID(5, 0, 0, 1), IEditController::iid, &out), kNoInterface);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(liveObjects, 0);
    EXPECT_EQ(factory->createInstance(FUID(6, 0, 0, 1), IComponent::iid, &out), kNoInterface);
}

TEST_F(CPluginFactoryTest, AnswersItsInterfacesAndClearsTheGlobalPointerWhenItEnds) {
    void* out = nullptr;
    for (const FUID& id : {FUnknown::iid, IPluginFactory::iid, IPluginFactory2::iid, IPluginFactory3::iid}) {
        ASSERT_EQ(factory->findInterface(id, &out), kResultOk);
        // Each successful query adds a reference, which is given back here so that the fixture's
        // release is still the last one.
        static_cast<IPluginFactory3*>(out)->release();
    }
    EXPECT_EQ(factory->findInterface(IComponent::iid, &out), kNoInterface);
    EXPECT_EQ(factory->attachHostContext(nullptr), kAppSide ? kNotImplemented : kResultOk);
    // A second factory is needed, because the fixture still has to release its own after the test.
    auto* global = new CPluginFactory(FactoryInfo{});
    CPluginFactory::setGlobalFactory(global);
    global->release();
    EXPECT_EQ(CPluginFactory::globalFactory(), nullptr);
}

} // namespace
