/*
 * Drives the RM functions through raw container and resource handles and checks counts, result
 * codes and out values. The fixture starts a manager named "Tests" before each test and disposes
 * it afterwards, so a test may also dispose it itself. Containers and resources are shared
 * records: each successful attach, open or load adds a reference, and the matching detach, close
 * or release gives it back. Handles that are null, made up or already given up are passed on
 * purpose, because the functions must look an address up before they read through it.
 */
#include "quarvilib/foundation/resources/RM.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResKey.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "tests/quarvilib/foundation/resources/ResourceManagerFixture.h"

using namespace qrQuarviV12_6_0_140;

namespace {

using RMTest = tonaro::testing::ResourceManagerFixture;

const ZCResKey kXML1("XML_", int16_t(1));
const ZCResKey kPNG100("PNG_", int16_t(100));

TEST_F(RMTest, InitTwiceKeepsTheFirstManagerAndDisposeWithoutOneDoesNothing) {
    ZCResourceManager* first = RM::GetResourceManagerObjectCurrent();
    ASSERT_NE(first, nullptr);
    // A second Init answers 0 like a success but changes nothing: the manager and the owner name
    // "Tests" from the fixture's SetUp both stay.
    EXPECT_EQ(RM::Init(0, "Second"), 0);
    EXPECT_EQ(RM::GetResourceManagerObjectCurrent(), first);
    EXPECT_STREQ(RM::GetResourceManagerObjectCurrentOwnerName().c_str(), "Tests");
    EXPECT_EQ(RM::GetRuntimeEnviron(), 2);
    RM::Dispose();
    EXPECT_EQ(RM::GetResourceManagerObjectCurrent(), nullptr);
    EXPECT_EQ(RM::GetRuntimeEnviron(), 0);
    EXPECT_STREQ(RM::GetResourceManagerObjectCurrentOwnerName().c_str(), "");
    // Disposing with no manager must be harmless, since the fixture's TearDown will dispose once
    // more after this test.
    RM::Dispose();
    EXPECT_EQ(RM::GetResourceManagerObjectCurrent(), nullptr);
}

TEST_F(RMTest, TwoUsersOfOneBundleShareOneCountedContainer) {
    ZTResContainerType* first = nullptr;
    ZTResContainerType* second = nullptr;
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), first, 0), 0);
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), second, 0), 0);
    // The second attach finds the container of the first, so both variables hold one address and
    // the count is 2.
    EXPECT_EQ(first, second);
    EXPECT_EQ(RM::GetRetainCount(first), 2);
    FM::ZCStPath folder;
    ASSERT_EQ(RM::GetResourcesFolderPath(first, folder), 0);
    // This overload looks the container up by its resources folder, so it must give the same count
    // as the handle does.
    EXPECT_EQ(RM::GetRetainCount(folder), 2);
    EXPECT_TRUE(RM::IsBundleResContainer(first));
    EXPECT_EQ(RM::GetResourceManagerObjectFromContainerPtr(first), RM::GetResourceManagerObjectCurrent());
    EXPECT_TRUE(RM::IsResContainerFromCurrentResourceManagerObject(first));

    // Detach takes its argument by reference and nulls it, so the address is kept here for asking
    // about the container afterwards.
    ZTResContainerType* kept = first;
    ASSERT_EQ(RM::DetachResContainer(first), 0);
    EXPECT_EQ(first, nullptr);
    EXPECT_TRUE(RM::IsOpenResContainer(kept));
    EXPECT_EQ(RM::GetRetainCount(kept), 1);
    ASSERT_EQ(RM::DetachResContainer(second), 0);
    // The last detach deleted the container. `kept` is now just an address to compare with, and
    // both the handle and the folder path answer a count of 0.
    EXPECT_FALSE(RM::IsOpenResContainer(kept));
    EXPECT_EQ(RM::GetRetainCount(kept), 0);
    EXPECT_EQ(RM::GetRetainCount(folder), 0);

    // An open of the bundle's path shares the attached container too.
    ZTResContainerType* attached = nullptr;
    ZTResContainerType* opened = nullptr;
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), attached, 0), 0);
    ASSERT_EQ(RM::OpenResContainer(pathOf(tonaro::testing::myPluginBundle()), 0, opened, 0), 0);
    EXPECT_EQ(attached, opened);
    // Close and detach each give back one of the two references, whichever call took it, so the
    // detach below still finds the container.
    EXPECT_EQ(RM::CloseResContainer(opened), 0);
    EXPECT_EQ(RM::DetachResContainer(attached), 0);
}

TEST_F(RMTest, FailedOpensAndAttachesLeaveTheRegistryAsItWas) {
    // Starts as a non-null address so that the check below proves a failed open nulls the handle.
    ZTResContainerType* handle = reinterpret_cast<ZTResContainerType*>(this);
    EXPECT_EQ(RM::OpenResContainer(FM::ZCStPath("/no/such/X.txt"), 0, handle, 0), eRMInvalidNativeResContainer);
    EXPECT_EQ(handle, nullptr);
    // The code depends on the kind of path: a missing path ending in .bundle gives
    // eRMInvalidResContainer, while the .txt path above gives eRMInvalidNativeResContainer.
    EXPECT_EQ(RM::OpenResContainer(FM::ZCStPath("/no/such/X.bundle"), 0, handle, 0), eRMInvalidResContainer);
    // This bundle exists, so the path is not the cause: the last argument, 2 instead of the usual
    // 0, leads to eMemNewFailed.
    EXPECT_EQ(RM::OpenResContainer(pathOf(tonaro::testing::myPluginBundle()), 0, handle, 2), eMemNewFailed);
    ZSResourceManagerInfo info;
    EXPECT_EQ(RM::GetResourceManagerInfo(info, nullptr), 0);
    // None of the three failures may leave a container registered, not even the one that had a
    // valid path.
    EXPECT_EQ(info.fContainers, 0u);
}

TEST_F(RMTest, DetachClearsTheHandleEvenWhenTheContainerIsUnknown) {
    // The address of the test object stands for a handle no container has. It may be compared but
    // not read as a container.
    ZTResContainerType* unknown = reinterpret_cast<ZTResContainerType*>(this);
    EXPECT_EQ(RM::DetachResContainer(unknown), eRMContainerNotFound);
    EXPECT_EQ(unknown, nullptr);
    // The call before nulled the handle although it failed, so the same variable now gives the
    // null code instead of the unknown one.
    EXPECT_EQ(RM::DetachResContainer(unknown), eMemNullPointer);
}

TEST_F(RMTest, EveryFunctionAnswersItsCodeForANullOrUnknownHandle) {
    // Two passes: null must answer eMemNullPointer and the test object's address
    // eRMContainerNotFound, from every call that returns a code.
    for (ZTResContainerType* handle : {static_cast<ZTResContainerType*>(nullptr),
                                       reinterpret_cast<ZTResContainerType*>(this)}) {
        const int code = handle == nullptr ? eMemNullPointer : eRMContainerNotFound;
        SCOPED_TRACE(code);
        FM::ZCStPath path;
        // An arbitrary start value; it is still 7 after GetModificationTime fails, which shows
        // that the out value was not written.
        int64_t time = 7;
        RM::TypeList texts;
        std::vector<int16_t> numbers;
        Utils::ZCStMemObj bytes;
        uint64_t size = 0;
        // A recognisable non-null marker, not a real resource. The container check has to fail
        // before any function follows this pointer, and the marker is compared after the last call
        // that could replace it.
        ZTResourceType* resource = reinterpret_cast<ZTResourceType*>(&time);
        char data[] = "x";
        EXPECT_EQ(RM::WriteResContainer(handle), code);
        EXPECT_EQ(RM::GetContainerPath(handle, path), code);
        EXPECT_EQ(RM::GetResourcesFolderPath(handle, path), code);
        EXPECT_EQ(RM::GetPathToActualFile(handle, kXML1, path), code);
        EXPECT_EQ(RM::GetPathToTheoreticalFile(handle, kXML1, path), code);
        EXPECT_EQ(RM::GetModificationTime(handle, kXML1, time), code);
        EXPECT_EQ(time, 7);
        EXPECT_EQ(RM::GetResTypeList(handle, texts), code);
        EXPECT_EQ(RM::GetResIDList(handle, ZCFixedString<31>("XML_"), texts), code);
        EXPECT_EQ(RM::GetResIDList(handle, ZCFixedString<31>("XML_"), numbers), code);
        EXPECT_EQ(RM::GetAResource(handle, kXML1, resource, 0), code);
        void* got = nullptr;
        EXPECT_EQ(RM::GetResourceAndData(handle, kXML1, resource, got, size, 0), code);
        EXPECT_EQ(RM::GetRawResourceData(handle, kXML1, bytes), code);
        EXPECT_EQ(RM::GetRawResSize(handle, kXML1, size), code);
        EXPECT_EQ(RM::ReleaseResources(handle, &resource, 1), code);
        EXPECT_EQ(RM::ReleaseAllResources(handle), code);
        EXPECT_EQ(RM::AddResource(handle, kXML1, data, 1, resource, 0), code);
        EXPECT_EQ(RM::AddResourceCopyData(handle, kXML1, data, 1, resource), code);
        EXPECT_EQ(RM::AddOrReplaceResource(handle, kXML1, data, 1, resource, 0), code);
        EXPECT_EQ(resource, reinterpret_cast<ZTResourceType*>(&time)); // out values as they were
        EXPECT_FALSE(RM::IsOpenResContainer(handle));
        EXPECT_FALSE(RM::IsBundleResContainer(handle));
        EXPECT_FALSE(RM::DoesResourceExist(handle, kXML1));
        EXPECT_FALSE(RM::IsResourceLoaded(handle, kXML1, resource));
        EXPECT_FALSE(RM::HasResourceAttrib(handle, kXML1, "kind"));
        ZCFixedString<31> value("kept");
        EXPECT_FALSE(RM::GetResourceAttrib(handle, kXML1, "kind", value));
        EXPECT_STREQ(value.c_str(), "kept");
        // This one has no result to check; the call only has to return for a null or unknown
        // container.
        RM::SetResourceAttrib(handle, kXML1, "kind", "x");
        EXPECT_EQ(RM::GetRetainCount(handle), 0);
        EXPECT_EQ(RM::GetOSRetainCount(handle), 0);
        EXPECT_EQ(RM::GetResourceManagerObjectFromContainerPtr(handle), nullptr);
        // The exception among the yes/no queries: null counts as belonging to the current manager,
        // while an unknown address does not.
        EXPECT_EQ(RM::IsResContainerFromCurrentResourceManagerObject(handle), handle == nullptr);
    }
    // Resource handles: null, and an address no container holds (never read).
    for (ZTResourceType* handle : {static_cast<ZTResourceType*>(nullptr), reinterpret_cast<ZTResourceType*>(this)}) {
        // A null resource handle has a code of its own, eRMInvalidResRef, unlike the
        // eMemNullPointer of a null container.
        const int code = handle == nullptr ? eRMInvalidResRef : eRMContainerNotFound;
        SCOPED_TRACE(code);
        void* data = nullptr;
        uint64_t size = 0;
        ZCResKey key;
        Utils::ZCStMemObj bytes;
        EXPECT_EQ(RM::RetainResource(handle), code);
        // ReleaseResource takes its handle by reference, so a copy is passed. When it fails the
        // copy must stay unchanged, whereas DetachResContainer nulls its handle even on failure.
        ZTResourceType* released = handle;
        EXPECT_EQ(RM::ReleaseResource(released), code);
        EXPECT_EQ(released, handle);
        EXPECT_EQ(RM::GetResData(handle, data), code);
        EXPECT_EQ(RM::GetResSize(handle, size), code);
        EXPECT_EQ(RM::GetResInfo(handle, key), code);
        EXPECT_EQ(RM::CopyResourceToZCStMemObj(handle, bytes), code);
        EXPECT_EQ(RM::UpdateResource(handle, nullptr, 0), code);
        EXPECT_EQ(RM::MarkResourceForDelete(handle), code);
        EXPECT_EQ(RM::WriteResource(handle), code);
    }
}

TEST_F(RMTest, ResourcesAreSharedCountedAndReleased) {
    ZTResContainerType* container = nullptr;
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), container, 0), 0);
    ZTResourceType* first = nullptr;
    ZTResourceType* second = nullptr;
    ASSERT_EQ(RM::GetAResource(container, kPNG100, first, 0), 0);
    ASSERT_EQ(RM::GetAResource(container, kPNG100, second, 0), 0);
    // Loading one key twice gives one record with two references, so two releases are needed
    // below.
    EXPECT_EQ(first, second);
    Utils::ZCStMemObj bytes;
    ASSERT_EQ(RM::CopyResourceToZCStMemObj(first, bytes), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(bytes.GetPtr()), bytes.GetPtrSize()), "image 100");
    // Asking whether a resource is loaded hands out its address without adding a reference;
    // otherwise the two releases below would not unload it.
    ZTResourceType* loaded = nullptr;
    EXPECT_TRUE(RM::IsResourceLoaded(container, kPNG100, loaded));
    EXPECT_EQ(loaded, first);
    ZCResKey key;
    ASSERT_EQ(RM::GetResInfo(first, key), 0);
    EXPECT_STREQ(key.str('/').c_str(), "PNG_/100");

    ZSResourceManagerInfo info;
    EXPECT_EQ(RM::GetResourceManagerInfo(info, container), 0);
    EXPECT_EQ(info.fContainers, 1u);
    EXPECT_EQ(info.fRetainCount, 1u);
    // Resources are counted by record, not by reference: the two loads of PNG_/100 make one.
    EXPECT_EQ(info.fLoadedResources, 1u);
    EXPECT_EQ(RM::GetResourceManagerInfo(info, nullptr), 0); // added to, never reset
    // The same record is passed again, so the one container is added to the 1 already there: 1 + 1
    // = 2. Use a fresh record for a plain count.
    EXPECT_EQ(info.fContainers, 2u);

    EXPECT_EQ(RM::ReleaseResource(first), 0);
    // A release that leaves references keeps the handle. The next one drops the count to 0,
    // unloads the resource and nulls the variable passed, so `first` still holds the old address.
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(RM::ReleaseResource(second), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(RM::IsResourceLoaded(container, kPNG100, loaded));
    EXPECT_EQ(loaded, nullptr);
    // A handle released to the end is no longer found.
    EXPECT_EQ(RM::RetainResource(first), eRMContainerNotFound);
    EXPECT_EQ(RM::DetachResContainer(container), 0);
}

TEST_F(RMTest, InfoWithAnUnknownHandleOnAFreshRecord) {
    ZSResourceManagerInfo info;
    // An unknown handle gives eRMInvalidResContainer here, not the eRMContainerNotFound of most
    // other container calls, and the record keeps its zeros.
    EXPECT_EQ(RM::GetResourceManagerInfo(info, reinterpret_cast<ZTResContainerType*>(this)), eRMInvalidResContainer);
    EXPECT_EQ(info.fContainers + info.fRetainCount + info.fLoadedResources, 0u);
}

TEST_F(RMTest, NumericIdentifierListKeepsEachConversionsValue) {
    struct Case {
        std::vector<std::string> files;
        // The names are sorted as text, so "12" comes before "7". A name that does not convert
        // cleanly still adds its value: "abc" adds 0 and "7x" adds 7, and the problem shows only
        // in the result code.
        std::vector<int16_t> numbers; // in the container's sorted order
        int result;
    } cases[] = {
        {{"12", "abc", "7"}, {12, 7, 0}, eNotANumber},
        {{"12", "7"}, {12, 7}, 0},
        {{"12", "7x"}, {12, 7}, eNotJustANumber},
        {{}, {}, 0},
    };
    int round = 0;
    for (const Case& c : cases) {
        // Each case gets its own type folder, NUM0 to NUM3, because all cases write into the same
        // bundle copy. NUM3 has no files, so its folder is not created, and listing it must still
        // succeed.
        const std::string type = "NUM" + std::to_string(round++);
        for (const auto& file : c.files) writeResource(type + "/" + file, "n");
        ZTResContainerType* container = nullptr;
        ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, container, 0), 0);
        // The 99 shows that the list is appended to and not replaced: the first case ends as 99,
        // 12, 7, 0.
        std::vector<int16_t> numbers{99};
        EXPECT_EQ(RM::GetResIDList(container, ZCFixedString<31>(type.c_str()), numbers), c.result) << type;
        std::vector<int16_t> expected{99};
        expected.insert(expected.end(), c.numbers.begin(), c.numbers.end());
        EXPECT_EQ(numbers, expected) << type;
        RM::CloseResContainer(container);
    }
}

TEST_F(RMTest, DisposeDeletesEveryContainerWhateverItsCount) {
    ZTResContainerType* container = nullptr;
    ZTResContainerType* again = nullptr;
    ZTResContainerType* other = nullptr;
    // The first container gets a count of 2 and the opened copy a count of 1, so Dispose meets
    // both a shared and an unshared container.
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), container, 0), 0);
    ASSERT_EQ(RM::AttachResContainer(pluginLibrary(), again, 0), 0);
    ASSERT_EQ(RM::OpenResContainer(pathOf(bundleCopy()), 0, other, 0), 0);
    ZTResourceType* resource = nullptr;
    ASSERT_EQ(RM::GetAResource(container, kXML1, resource, 0), 0);
    RM::Dispose();
    // Handles held past the end answer codes (the sanitizer build checks nothing is read).
    EXPECT_EQ(RM::GetRetainCount(container), 0);
    // With no manager at all, a stale resource handle gives the same code as an unknown one.
    EXPECT_EQ(RM::ReleaseResource(resource), eRMContainerNotFound);
    // A new manager starts with no containers, so the old addresses must stay unknown to it and
    // not be read.
    ASSERT_EQ(RM::Init(0, "Again"), 0);
    EXPECT_FALSE(RM::IsOpenResContainer(container));
    EXPECT_EQ(RM::RetainResource(resource), eRMContainerNotFound);
    EXPECT_EQ(RM::DetachResContainer(other), eRMContainerNotFound);
    // Even a handle from the earlier manager is nulled by a detach that fails.
    EXPECT_EQ(other, nullptr);
}

} // namespace
