/*
 * Tests the scoped helpers over RM: ZCStRes holds one resource, ZCStResContainer one container,
 * and ZCResContainerUser collects the resources loaded through it. Inner blocks end lifetimes at
 * chosen points, and reference counts then show what each destructor gave back. Because locals are
 * destroyed in reverse order, a resource holder has to be declared after the container or user it
 * depends on.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/resources/ZCResContainerUser.h"
#include "quarvilib/foundation/resources/ZCResInfo.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/resources/ZCStRes.h"
#include "quarvilib/foundation/resources/ZCStResContainer.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

using ResourceHoldersTest = tonaro::testing::ResourceManagerFixture;

const ZCResKey kImage("PNG_", int16_t(100));

/** The count of a resource handle's record (read directly, as only a test may). */
int32_t recordCount(ZTResourceType* resource) {
    // Reads the record through the handle without any lookup, so the handle must be null, which
    // gives 0, or still loaded. A stale one would read freed memory.
    return reinterpret_cast<const ZCResInfo*>(resource) != nullptr
               ? reinterpret_cast<const ZCResInfo*>(resource)->fRefCount
               : 0;
}

TEST_F(ResourceHoldersTest, AResourceHolderLoadsCopiesAndReleases) {
    // Declared first so that it is destroyed last and the container stays attached for every
    // holder in this test.
    RM::ZCStResContainer bundle(pluginLibrary(), 0);
    ASSERT_TRUE(bundle.IsUsable());
    ZTResContainerType* container = bundle.GetResContainerRef();
    {
        RM::ZCStRes empty;
        EXPECT_EQ(empty.GetErrorCode(), eRMInvalidResRef);
        EXPECT_FALSE(empty.IsValidSelf());
        Utils::ZCStMemObj bytes;
        EXPECT_EQ(empty.CopyResourceToZCStMemObj(bytes), eRMInvalidResRef);

        RM::ZCStRes held(container, kImage);
        ASSERT_TRUE(held.IsUsable());
        EXPECT_EQ(recordCount(held.GetResRef()), 1);
        // A holder that already has a resource answers 0 and ignores the new key: the count stays
        // 1 and the text read below is still the image.
        EXPECT_EQ(held.LoadResource(container, ZCResKey("XML_", int16_t(1))), 0); // holds one already
        EXPECT_EQ(recordCount(held.GetResRef()), 1);
        std::string text;
        EXPECT_EQ(held.CopyResourceToStdString(text), 0);
        EXPECT_EQ(text, "image 100");
        EXPECT_EQ(held.GetResSize(), 9u);
        {
            RM::ZCStRes copy(held);
            EXPECT_EQ(copy.GetResRef(), held.GetResRef());
            // The copy takes its own reference, 1 + 1 = 2, and gives it back at the end of its
            // block.
            EXPECT_EQ(recordCount(held.GetResRef()), 2);
        }
        EXPECT_EQ(recordCount(held.GetResRef()), 1);
        RM::ZCStRes missing(container, ZCResKey("PNG_", int16_t(5)));
        EXPECT_EQ(missing.GetErrorCode(), eFMFileNotFound);
        EXPECT_FALSE(missing.IsValidSelf());
    }
    ZTResourceType* loaded = nullptr;
    // `held` gave back the only reference at the end of the block, so the resource is unloaded.
    // `empty` and `missing` had nothing to release.
    EXPECT_FALSE(RM::IsResourceLoaded(container, kImage, loaded));

    RM::ZCStRes kept(container, kImage);
    // From here on the destructor leaves the reference alone, so the test has to release it by
    // hand.
    kept.SetReleaseInDestructor(false);
    loaded = kept.GetResRef();
    { RM::ZCStRes copy(kept); } // the copy keeps the flag: its reference stays too
    EXPECT_EQ(recordCount(loaded), 2);
    // Two releases by hand, one for `kept` and one for its copy, bring the count from 2 to 0; the
    // second nulls the handle.
    EXPECT_EQ(RM::ReleaseResource(loaded), 0);
    EXPECT_EQ(RM::ReleaseResource(loaded), 0);
    EXPECT_EQ(loaded, nullptr);
}

TEST_F(ResourceHoldersTest, AContainerUserReleasesWhatWasLoadedThroughIt) {
    ZTResContainerType* container = nullptr;
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), container, 0), 0);
    ZTResourceType* loaded = nullptr;
    {
        RM::ZCResContainerUser user(container);
        { RM::ZCStRes throughUser(user, kImage); } // given to the user: the holder keeps it loaded
        ASSERT_TRUE(RM::IsResourceLoaded(container, kImage, loaded));
        RM::ZCStRes again(user, kImage);
        // The first holder is gone but its reference is not, because the user has it: 1 + 1 = 2.
        // The user lists the same handle once per load, so it can give back both.
        EXPECT_EQ(recordCount(loaded), 2);
        EXPECT_EQ(user.GetLoadedResources().size(), 2u);
        // Null is not recorded, so the list keeps its two entries.
        user.RememberLoadedResource(nullptr);
        EXPECT_EQ(user.GetLoadedResources().size(), 2u);

        // A copy refers to the same container variable but starts with an empty list; sharing the
        // list would release the references twice.
        RM::ZCResContainerUser copy(user);
        EXPECT_TRUE(copy.GetLoadedResources().empty());
        EXPECT_EQ(&copy.ResourceContainer(), &container);
        // Comparison takes the loaded resources into account: two entries against none differ, and
        // once the user has released them the two are equal.
        EXPECT_FALSE(copy == user);
        user.ReleaseAllLoadedResources();
        EXPECT_TRUE(copy == user);
        EXPECT_FALSE(RM::IsResourceLoaded(container, kImage, loaded));
        RM::ZCStRes last(user, kImage);
    } // the destructor releases the last one
    EXPECT_FALSE(RM::IsResourceLoaded(container, kImage, loaded));
    EXPECT_EQ(RM::DetachResContainer(container), 0);
}

TEST_F(ResourceHoldersTest, AUserThatOutlivesTheManagerTouchesNothing) {
    ZTResContainerType* container = nullptr;
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), container, 0), 0);
    // Kept on the heap so that it can be destroyed at a chosen point, after the manager it worked
    // with is gone.
    auto user = std::make_unique<RM::ZCResContainerUser>(container);
    RM::ZCStRes throughUser(*user, kImage);
    RM::ZCStRes own(container, kImage);
    RM::Dispose();
    ASSERT_EQ(RM::Init(0, "Later"), 0); // a new manager does not know the old handles either
    // The destructor still tries to release its resource, whose record Dispose deleted. The
    // release has to fail on the lookup without reading the old address.
    user.reset();
    // The container is checked even when there is nothing to release: a null list of length 0
    // still gives the not-found code.
    EXPECT_EQ(RM::ReleaseResources(container, nullptr, 0), eRMContainerNotFound);
    // `own` releases in its destructor: its handle is not found (the sanitizer build checks).
}

TEST_F(ResourceHoldersTest, AScopedContainerListsItsResourcesAndDetachesAtTheEnd) {
    ZTResContainerType* handle = nullptr;
    {
        RM::ZCStResContainer bundle(pluginLibrary(), 0);
        ASSERT_TRUE(bundle.IsUsable());
        handle = bundle.GetResContainerRef();
        EXPECT_EQ(*bundle.GetResContainerRefRef(), handle);
        std::vector<ZCResKey> keys;
        EXPECT_EQ(bundle.GetResourceList(keys), 0);
        std::vector<std::string> names;
        for (const auto& key : keys) names.push_back(key.str('/').c_str());
        // Sorted by type and then by number, across all types of the bundle.
        EXPECT_EQ(names, (std::vector<std::string>{"DATA/7", "DATA/9", "PNG_/100", "XML_/1"}));
        keys.clear();
        EXPECT_EQ(bundle.GetResourceListByType(ZCFixedString<31>("PNG_"), keys), 0);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_TRUE(bundle.DoesNativeResourceExist(kImage));
        uint64_t size = 0;
        EXPECT_EQ(bundle.GetRawResSize(kImage, size), 0);
        EXPECT_EQ(size, 9u);
        // Declared after `bundle`, so it releases its resource before the container is detached.
        RM::ZCStRes loaded(bundle, kImage);
        {
            // Wrapping a raw handle takes no ownership. If it detached, the one reference of
            // `bundle` would be gone and the check below would fail.
            RM::ZCStResContainer wrapped(handle); // neither closes nor detaches
        }
        EXPECT_TRUE(RM::IsOpenResContainer(handle));
    }
    // The address is only looked up here; the destructor of `bundle` has detached the container.
    EXPECT_FALSE(RM::IsOpenResContainer(handle));
    RM::ZCStResContainer failed(FM::ZCStPath("/no/such/X.bundle"), 0, 0);
    EXPECT_EQ(failed.GetErrorCode(), eRMInvalidResContainer);
    EXPECT_FALSE(failed.IsValidSelf());
}

} // namespace
