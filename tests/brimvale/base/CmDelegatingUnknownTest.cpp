#include "brimvale/base/CmDelegatingUnknown.h"

#include <gtest/gtest.h>

#include "brimvale/base/CmUID.h"
#include "brimvale/base/FAttributes.h"
#include "brimvale/base/IStatePersistence.h"
#include "brimvale/base/String.h"
#include "brimvale/base/StringStreamEncoding.h"
#include "tests/brimvale/base/CmTestSupport.h"

using namespace Brimvale;
using brimvaletest::TestArchive;

namespace {

constexpr uint8_t kClassBytes[16] = {0xC0, 0x01, 0xD0, 0x0D, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

/** A component that is no Cm object; it keeps one number as its state. */
class Gadget final : public FObject, public IStatePersistence {
    BRIMVALE_CLASS(Gadget, FObject)
public:
    int64_t setting = 0;
    tresult storeResult = kResultOk;

    tresult findInterface(const FUID& iid, void** obj) override {
        if (iid == IStatePersistence::iid) return answerInterface(static_cast<IStatePersistence*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)

    tresult getClassIdentifier(char out[16]) override {
        for (int i = 0; i < 16; ++i)
            out[i] = char(kClassBytes[i]);
        return kResultOk;
    }
    tresult storeState(IAttributes* attributes) override {
        if (storeResult != kResultOk) return storeResult;
        return attributesOf(attributes)->setInt("setting", setting) ? kResultOk : kResultFalse;
    }
    tresult restoreState(IAttributes* attributes) override {
        return attributesOf(attributes)->getInt64("setting", setting) ? kResultOk : kResultFalse;
    }

private:
    static FAttributes* attributesOf(IAttributes* attributes) {
        FObject* object = FObject::castTo(attributes);
        object->release();
        return static_cast<FAttributes*>(object);
    }
};

/** A component without the persistence interface. */
class Mute final : public FObject {
    BRIMVALE_CLASS(Mute, FObject)
};

FUnknown* makeGadget(const FUID& id) {
    return id == FUID(kClassBytes) ? static_cast<FObject*>(new Gadget) : nullptr;
}

/** Restores the standard creator after a test. */
struct CreatorScope {
    explicit CreatorScope(CmDelegatingUnknown::ComponentCreator creator) {
        CmDelegatingUnknown::setComponentCreator(creator);
    }
    ~CreatorScope() { CmDelegatingUnknown::setComponentCreator(nullptr); }
};

} // namespace

TEST(CmDelegatingUnknown, ForwardsEveryInterfaceRequestToTheComponent) {
    auto* gadget = new Gadget;
    CmDelegatingUnknown wrapper(static_cast<FObject*>(gadget));
    gadget->retain();
    EXPECT_EQ(gadget->release(), 2u);
    FObject* behind = FObject::castTo(&wrapper); // the component's answer, not the wrapper
    EXPECT_EQ(behind, static_cast<FObject*>(gadget));
    behind->release();
    void* obj = nullptr;
    EXPECT_EQ(wrapper.findInterface(IStatePersistence::iid, &obj), kResultOk);
    static_cast<IStatePersistence*>(obj)->release();
    gadget->release();

    CmDelegatingUnknown empty;
    obj = &empty;
    EXPECT_EQ(empty.findInterface(FUnknown::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(empty.clone(), nullptr);
}

TEST(CmDelegatingUnknown, StoresTheClassIdAndTheComponentsState) {
    auto* gadget = new Gadget;
    gadget->setting = 42;
    CmDelegatingUnknown wrapper(static_cast<FObject*>(gadget));
    gadget->release();
    FAttributes attributes;
    ASSERT_TRUE(wrapper.storeAttributes(&attributes));
    String id;
    ASSERT_TRUE(attributes.getString("GUID", id));
    EXPECT_EQ(id.compare(ConstString("C001D00D0102030405060708090A0B0C")), 0);
    FAttributes* state = attributes.getAttributes("ObjData");
    ASSERT_NE(state, nullptr);
    int64_t setting = 0;
    EXPECT_TRUE(state->getInt64("setting", setting));
    EXPECT_EQ(setting, 42);

    // The standard creator makes no component: restoring fails and leaves the wrapper empty.
    CmDelegatingUnknown restored(new Mute);
    static_cast<FObject*>(restored.component())->release();
    EXPECT_FALSE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(restored.component(), nullptr);

    const CreatorScope scope(&makeGadget);
    ASSERT_TRUE(restored.restoreAttributes(&attributes));
    EXPECT_EQ(static_cast<Gadget*>(static_cast<FObject*>(restored.component()))->setting, 42);
}

TEST(CmDelegatingUnknown, WritesTheIdentifierThenTheAttributeTree) {
    auto* gadget = new Gadget;
    CmDelegatingUnknown wrapper(static_cast<FObject*>(gadget));
    gadget->release();
    TestArchive archive;
    TestArchive tree;
    FAttributes empty;
    const bool treeWritten = empty.write(tree);
    EXPECT_EQ(wrapper.write(archive), treeWritten); // the answer is the tree's
    archive.rewind();
    String id;
    ASSERT_TRUE(readString(id, archive.stream));
    EXPECT_EQ(id.compare(ConstString("C001D00D0102030405060708090A0B0C")), 0);

    gadget->storeResult = kResultFalse;
    TestArchive refused;
    EXPECT_FALSE(wrapper.write(refused));
    EXPECT_TRUE(refused.stream.bytes.empty()); // nothing written when the state is refused

    CmDelegatingUnknown mute(new Mute);
    static_cast<FObject*>(mute.component())->release();
    TestArchive none;
    EXPECT_FALSE(mute.write(none));
    EXPECT_TRUE(none.stream.bytes.empty());
    FAttributes nothing;
    EXPECT_FALSE(mute.storeAttributes(&nothing));
    EXPECT_FALSE(CmDelegatingUnknown().write(none));

    TestArchive readBack;
    CmUID(FUID(kClassBytes)).write(readBack);
    readBack.rewind();
    CmDelegatingUnknown reader(new Mute);
    static_cast<FObject*>(reader.component())->release();
    EXPECT_FALSE(reader.read(readBack)); // no component can be made here
    EXPECT_EQ(reader.component(), nullptr);
}
