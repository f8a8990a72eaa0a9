/*
 * Exercises how ZCResContainer_Base loads, counts, changes and writes records, with its storage
 * replaced by a map of strings. A request fills the record's raw bytes through LoadResourceToMap,
 * a converter in the key may turn them into other data, and changes stay as flags on the record
 * until a write call hands it to the add, update or delete hook. The container notes which hook
 * ran last for a key, so a test can tell an add from an update. One converter produces derived
 * data, another fails on purpose. The last test looks at ZCResContainerInfo without a container.
 */
#include "quarvilib/foundation/resources/ZCResContainer_Base.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/resources/ZCResConvertObj.h"

using namespace qrQuarviV12_6_0_140;

namespace {

/** A container whose storage is a map of texts by key text, counting the writes. */
class InMemoryContainer final : public ZCResContainer_Base {
public:
    // A default ZCResContainerInfo reports eRMInvalidResContainer, as the last test shows; the
    // calls tested here work in spite of it.
    InMemoryContainer() : ZCResContainer_Base(ZCResContainerInfo()) {}

    std::map<std::string, std::string> stored;
    std::map<std::string, std::string> writes; // key text -> "add", "update" or "delete"

    // Gives the text used as key in both maps, such as "TEXT/1" for type TEXT and identifier 1.
    static std::string name(const ZCResKey& key) { return key.str('/').c_str(); }
    // Answers for the storage, not for memory. A loaded record flagged kAdded has not been written
    // yet and counts as absent; a loaded record without that flag came from the storage and counts
    // as present without a look at the map.
    bool DoesResourceExist(const ZCResKey& key) override {
        ZCResInfo* loaded = nullptr;
        if (IsResourceLoaded(key, loaded)) return (loaded->fFlags & ZCResInfo::kAdded) == 0;
        return stored.count(name(key)) != 0;
    }
    FM::ZCStPath GetContainerPath() const override { return {}; }
    FM::ZCStPath GetResourcesFolderPath() const override { return {}; }
    int32_t GetPathToActualFile(const ZCResKey&, FM::ZCStPath&) override { return eRMResNotFound; }
    int32_t GetPathToTheoreticalFile(const ZCResKey&, FM::ZCStPath&) override { return eRMResNotFound; }
    int32_t GetResTypeList(TypeList&) override { return 0; }
    int32_t GetResIDList(const ZCFixedStringBase&, TypeList&) override { return 0; }
    // Fills just the raw bytes; the pointer and size that callers see are set afterwards by the
    // base class or a converter. An error returned here makes the whole request fail.
    int32_t LoadResourceToMap(ZCResInfo& record) override {
        const auto found = stored.find(name(record.fKey));
        if (found == stored.end()) return eRMResNotFound;
        return record.fData.fRawData.Assign(found->second.data(), found->second.size());
    }
    int32_t AddResourceToContainer(ZCResInfo& record) override { return store(record, "add"); }
    int32_t UpdateResourceInContainer(ZCResInfo& record) override { return store(record, "update"); }
    // Erasing a key that is not stored does nothing, so the note in writes shows that the hook
    // ran, not that a text was there.
    int32_t DeleteResourceFromContainer(ZCResInfo& record) override {
        stored.erase(name(record.fKey));
        writes[name(record.fKey)] = "delete";
        return 0;
    }

private:
    // Takes the raw bytes and not fDataPtr, so the base class must have brought changed data back
    // into fRawData before it calls a hook. A test that finds its new text in stored has therefore
    // checked that step too.
    int32_t store(ZCResInfo& record, const char* how) {
        const auto& raw = record.fData.fRawData;
        stored[name(record.fKey)].assign(static_cast<const char*>(raw.GetPtr()), raw.GetPtrSize());
        writes[name(record.fKey)] = how;
        return 0;
    }
};

/** Hands out an upper-case copy of the base text as the derived data; counts its releases. */
class UpperCaseConverter final : public RM::ZCResConvertObj {
public:
    UpperCaseConverter() : RM::ZCResConvertObj(ZCFourCC("UPPR")) {}
    // Mutable because Release is const in the converter interface.
    mutable int releases = 0;
    // Makes no copy: the data pointer refers straight to the raw bytes, so both share one buffer
    // and one lifetime.
    int ConvertFromRawData(RM::ZCResData& data) const override {
        data.fDataPtr = data.fRawData.GetPtr();
        data.fDataSize = data.fRawData.GetPtrSize();
        return 0;
    }
    // Equal pointers mean the data already is the raw bytes and nothing needs doing. Otherwise
    // fDataPtr refers to bytes held elsewhere, such as the base resource's text, and an upper-case
    // copy goes into this record's own raw bytes: "abc" of the base becomes "ABC" here, and the
    // base stays as it was.
    int DeconvertToRawData(RM::ZCResData& data) const override {
        if (data.fDataPtr == data.fRawData.GetPtr()) return 0;
        std::string upper(static_cast<const char*>(data.fDataPtr), data.fDataSize);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        data.fRawData.Assign(upper.data(), upper.size());
        // Without this the record would go on showing the source text. fDataSize needs no change
        // because upper-casing byte by byte keeps the length.
        data.fDataPtr = data.fRawData.GetPtr();
        return 0;
    }
    // The data pointer may refer to the bytes just disposed of, so it is cleared with them.
    int Release(RM::ZCResData& data) const override {
        ++releases;
        data.fRawData.DisposePtr();
        data.fDataPtr = nullptr;
        return 0;
    }
};

// Fails after the raw bytes were loaded without error. Its result differs from eRMResNotFound, so
// a test can tell a failed conversion from a failed load.
class FailingConverter final : public RM::ZCResConvertObj {
public:
    FailingConverter() : RM::ZCResConvertObj(ZCFourCC("FAIL")) {}
    int ConvertFromRawData(RM::ZCResData&) const override { return -6001; }
    int DeconvertToRawData(RM::ZCResData&) const override { return 0; }
    int Release(RM::ZCResData&) const override { return 0; }
};

// Uses the stored size because the bytes need not end in a zero. The record must hold data.
std::string dataOf(const ZCResInfo* record) {
    return std::string(static_cast<const char*>(record->fData.fDataPtr), record->fData.fDataSize);
}

TEST(ZCResContainer_BaseTest, LoadingCountsReferencesAndTheLastReleaseDeletes) {
    InMemoryContainer container;
    container.stored["TEXT/1"] = "hello";
    const ZCResKey key("TEXT", "1");
    ZCResInfo* first = nullptr;
    ZCResInfo* second = nullptr;
    // Option 2 of the first request appears as kOptionBit on the record. The second request passes
    // 0 and must not clear it, since both get the same record.
    ASSERT_EQ(container.GetAResource(key, first, 2), 0);
    ASSERT_EQ(container.GetAResource(key, second, 0), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->fRefCount, 2);
    EXPECT_EQ(first->fFlags, ZCResInfo::kOptionBit);
    EXPECT_EQ(first->fContainer, &container);
    EXPECT_EQ(dataOf(first), "hello");
    // The count goes from 2 to 1, so the record lives on and the caller's pointer is left alone.
    // The next release takes it to 0, deletes the record and clears the pointer passed in; first
    // is not cleared by that and must not be used afterwards.
    EXPECT_EQ(container.ReleaseResource(first), 0);
    EXPECT_NE(first, nullptr); // still held by the second
    EXPECT_EQ(container.ReleaseResource(second), 0);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(container.GetNumLoadedResources(), 0u);
    ZCResInfo* none = nullptr;
    EXPECT_EQ(container.ReleaseResource(none), eRMInvalidResRef);
}

TEST(ZCResContainer_BaseTest, FailedLoadsLeaveNothing) {
    InMemoryContainer container;
    container.stored["TEXT/bad"] = "x";
    // A non-null start value shows that a failing request resets the output.
    ZCResInfo* record = reinterpret_cast<ZCResInfo*>(1);
    EXPECT_EQ(container.GetAResource(ZCResKey("TEXT", "none"), record, 0), eRMResNotFound);
    EXPECT_EQ(record, nullptr);
    ZCResKey failing("TEXT", "bad");
    // The text "x" is found and loaded, then the conversion fails. The converter's code must reach
    // the caller unchanged, and the record begun for the load must be taken out again.
    failing.fConverter = std::make_shared<FailingConverter>();
    EXPECT_EQ(container.GetAResource(failing, record, 0), -6001);
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(container.GetNumLoadedResources(), 0u);
}

TEST(ZCResContainer_BaseTest, ADerivedResourceHoldsItsBaseUntilReleased) {
    InMemoryContainer container;
    container.stored["TEXT/1"] = "abc";
    auto upper = std::make_shared<UpperCaseConverter>();
    ZCResKey derivedKey("TEXT", "1");
    // The sub key sets the derived record apart from the plain one. The base is the resource with
    // the same type and identifier, and it is loaded along with the derived one.
    derivedKey.fSubKey = "upper";
    derivedKey.fConverter = upper;
    ZCResInfo* derived = nullptr;
    void* data = nullptr;
    uint64_t size = 0;
    ASSERT_EQ(container.GetResourceAndData(derivedKey, derived, data, size, 0), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "ABC");
    ASSERT_NE(derived->fBaseResource, nullptr);
    EXPECT_EQ(dataOf(derived->fBaseResource), "abc");
    // The derived data has no entry in the storage, so its record counts as added.
    EXPECT_EQ(derived->fFlags & ZCResInfo::kAdded, ZCResInfo::kAdded);
    EXPECT_EQ(container.GetNumLoadedResources(), 2u);
    // The derived record held the reference to its base that this call gives up, so one release
    // brings the number of loaded records from 2 to 0.
    EXPECT_EQ(container.ReleaseResource(derived), 0);
    EXPECT_EQ(container.GetNumLoadedResources(), 0u); // the base went with it
}

TEST(ZCResContainer_BaseTest, AddingRefusesStoredKeysAndAddOrReplaceUpdatesThem) {
    InMemoryContainer container;
    container.stored["TEXT/1"] = "old";
    char text[] = "new";
    ZCResInfo* record = nullptr;
    // Nothing is loaded yet; the refusal comes from the stored text alone.
    EXPECT_EQ(container.AddResource(ZCResKey("TEXT", "1"), text, 3, record, 0), eRMResExists);
    EXPECT_EQ(record, nullptr);
    // For a stored key the replacement is flagged as an update, which later selects the update
    // hook. Writing clears the flag, so a further write of everything has no reason to store this
    // record again.
    ASSERT_EQ(container.AddOrReplaceResource(ZCResKey("TEXT", "1"), text, 3, record, 0), 0);
    EXPECT_EQ(record->fFlags, ZCResInfo::kUpdated);
    EXPECT_EQ(container.WriteResource(record), 0);
    EXPECT_EQ(container.writes["TEXT/1"], "update");
    EXPECT_EQ(container.stored["TEXT/1"], "new");
    EXPECT_EQ(record->fFlags, 0u);

    ZCResInfo* added = nullptr;
    ASSERT_EQ(container.AddResourceCopyData(ZCResKey("TEXT", "2"), "copy", 4, added), 0);
    EXPECT_EQ(added->fFlags, ZCResInfo::kAdded);
    // This key is not in the storage yet. The loaded record is enough to refuse a second one.
    EXPECT_EQ(container.AddResource(ZCResKey("TEXT", "2"), text, 3, record, 0), eRMResExists); // loaded
    // Shortens the data from 4 bytes to 2, so "copy" is stored as "co". The storage has not seen
    // the key, so the record must still go to the add hook although it was updated as well.
    EXPECT_EQ(container.UpdateResource(added, added->fData.fDataPtr, 2), 0); // added and updated: an add
    EXPECT_EQ(container.WriteAllResources(), 0);
    EXPECT_EQ(container.writes["TEXT/2"], "add");
    EXPECT_EQ(container.stored["TEXT/2"], "co");
}

// A record is accepted by the container that loaded it and by no other, even when the key would be
// valid in both.
TEST(ZCResContainer_BaseTest, UpdateMarkAndWriteOnlyRecordsOfThisContainer) {
    InMemoryContainer container;
    InMemoryContainer other;
    other.stored["TEXT/1"] = "x";
    ZCResInfo* foreign = nullptr;
    ASSERT_EQ(other.GetAResource(ZCResKey("TEXT", "1"), foreign, 0), 0);
    EXPECT_EQ(container.UpdateResource(foreign, nullptr, 0), eRMResNotFound);
    EXPECT_EQ(container.MarkResourceForDelete(foreign), eRMResNotFound);
    EXPECT_EQ(container.WriteResource(foreign), eRMResNotFound);
    // Unlike the three calls above, a release has its own error code and clears the caller's
    // pointer even though it fails. The record stays loaded in its real container.
    EXPECT_EQ(container.ReleaseResource(foreign), eRMResRefNotFound);
    EXPECT_EQ(foreign, nullptr);
}

TEST(ZCResContainer_BaseTest, AResourceMarkedForDeleteGoesWhenWritten) {
    InMemoryContainer container;
    container.stored["TEXT/1"] = "x";
    ZCResInfo* record = nullptr;
    ASSERT_EQ(container.GetAResource(ZCResKey("TEXT", "1"), record, 0), 0);
    char replacement[] = "yz";
    // The new data is visible through the record at once, while the storage keeps the old text
    // until a write.
    EXPECT_EQ(container.UpdateResource(record, replacement, 2), 0);
    EXPECT_EQ(dataOf(record), "yz");
    // The record is now both updated and marked for delete. Deletion wins: the write calls the
    // delete hook and not the update hook.
    EXPECT_EQ(container.MarkResourceForDelete(record), 0);
    EXPECT_EQ(container.WriteResource(record), 0);
    EXPECT_EQ(container.writes["TEXT/1"], "delete");
    EXPECT_EQ(container.stored.count("TEXT/1"), 0u);
    // Writing a deletion also drops the loaded record, though nobody released it, so record must
    // not be used from here on.
    EXPECT_EQ(container.GetNumLoadedResources(), 0u);
}

TEST(ZCResContainer_BaseTest, RetainAndReleaseAll) {
    InMemoryContainer container;
    container.stored["TEXT/1"] = "x";
    container.stored["TEXT/2"] = "y";
    ZCResInfo* records[2] = {};
    ASSERT_EQ(container.GetAResource(ZCResKey("TEXT", "1"), records[0], 0), 0);
    ASSERT_EQ(container.GetAResource(ZCResKey("TEXT", "2"), records[1], 0), 0);
    // Leaves the first record with two references and the second with one. Releasing the array
    // takes one from each, so the first entry keeps its pointer and the second is cleared.
    EXPECT_EQ(container.RetainResource(records[0]), 0);
    EXPECT_EQ(container.RetainResource(nullptr), eRMInvalidResRef);
    EXPECT_EQ(container.ReleaseResources(records, 2), 0);
    EXPECT_NE(records[0], nullptr);
    EXPECT_EQ(records[1], nullptr);
    // Drops the record that still has a reference.
    EXPECT_EQ(container.ReleaseAllResources(), 0);
    EXPECT_EQ(container.GetNumLoadedResources(), 0u);
    ZCResContainer_Base* owner = nullptr;
    EXPECT_EQ(ZCResContainer_Base::GetContainerRefFromResRef(nullptr, owner), eRMInvalidResRef);
}

TEST(ZCResContainer_BaseTest, AttributesAreCutAt63Characters) {
    InMemoryContainer container;
    // An identifier of 31 characters fills the name up to the limit: 4 for the type, 1 separator,
    // 31, 1 separator and 26 for the attribute make 63.
    const ZCResKey key("TYPE", std::string(31, 'i').c_str());
    const char* attribute = "abcdefghijklmnopqrstuvwxyz"; // the full name "TYPE:iii...:abc...z" is 63 long
    container.SetResourceAttrib(key, attribute, "1");
    // The part after the 63rd character is cut, so this name equals the first one and its value
    // replaces "1".
    container.SetResourceAttrib(key, "abcdefghijklmnopqrstuvwxyz-other", "2"); // the same first 63
    ZCFixedString<127> value("unchanged");
    EXPECT_TRUE(container.HasResourceAttrib(key, attribute));
    EXPECT_TRUE(container.GetResourceAttrib(key, attribute, value));
    EXPECT_STREQ(value.c_str(), "2");
    ZCFixedString<63> name;
    ZCResContainer_Base::FullAttribNameFromResKey(ZCResKey("PNG_", "1"), "a", name);
    EXPECT_STREQ(name.c_str(), "PNG_:1:a");
    // The start text shows that a lookup without a result leaves the output untouched.
    ZCFixedString<127> absent("unchanged");
    EXPECT_FALSE(container.GetResourceAttrib(ZCResKey("PNG_", "1"), "a", absent));
    EXPECT_STREQ(absent.c_str(), "unchanged");
}

// The second argument selects the kind of check: with 0 the path must name a bundle, so "X.folder"
// is refused; with 2 the bundle path is accepted but the container type stays unknown.
TEST(ZCResContainer_BaseTest, ContainerInformationAndKinds) {
    EXPECT_EQ(ZCResContainerInfo().GetErrorCode(), eRMInvalidResContainer);
    EXPECT_EQ(ZCResContainerInfo(FM::ZCStPath("/p/X.folder"), 0, 0).GetErrorCode(),
              eRMInvalidNativeResContainer);
    const ZCResContainerInfo bundle(FM::ZCStPath("/p/X.bundle"), 0, 7);
    EXPECT_EQ(bundle.GetErrorCode(), 0);
    EXPECT_EQ(bundle.fContainerType, eBundleContainer);
    EXPECT_EQ(bundle.fMode, 7);
    EXPECT_STREQ(bundle.fResourcesFolderPath.c_str(), "/p/X.bundle/TheResources");
    const ZCResContainerInfo native(FM::ZCStPath("/p/X.bundle"), 2, 0);
    EXPECT_EQ(native.GetErrorCode(), 0);
    EXPECT_EQ(native.fContainerType, eUnknownType);
    const char* texts[] = {"eUnknownType", "eBundleContainer", "uninitialized container type",
                           "unknown container type"};
    // The first three rounds pass their own number. The fourth passes 7, a value without a name,
    // to reach the last text.
    for (uint32_t type = 0; type < 4; ++type)
        EXPECT_STREQ(ZCResContainerInfo::TypeOfContainerToText(type == 3 ? 7 : type).c_str(), texts[type]);
}

} // namespace
