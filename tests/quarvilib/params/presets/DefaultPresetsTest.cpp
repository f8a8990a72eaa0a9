// Default presets read from their file, the choice of a preset's plug-in specific blocks, and
// preset group descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/quarvilib/support/SilentAlgorithm.h"
#include "quarvilib/gui/PluginViewManagerPopupMenuItem.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/SPresetGroupDesc.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetAPI;
using qr::Preset::CPresetInfo;

namespace {

// Reads presets from one small file written before each test, edits a preset's plug-in specific
// blocks by an algorithm's answers, and copies and moves group descriptions. The reading tests
// pass in a record that carries only an origin, a name and a group, and judge the call by what it
// filled in. The block tests need no file content; they build blocks in memory and look at which
// remain. The group and alignment tests use no fixture.
class DefaultPresetsTest : public tonaro::testing::PresetAlgorithmTest {
protected:
    void SetUp() override {
        PresetAlgorithmTest::SetUp();
        file_ = home_.path() / "Defaults.xps";
        // The group texts mark which entry was read. The first "Init" has a GenericType that must
        // make it incompatible, so matching by name alone would give "Wrong"; letting the last
        // entry win would give "Later". Only the second "Init" holds a value, 7.
        tonaro::testing::WriteTextFile(
            file_, "<PresetXMLTree version=\"2\">"
                   "<Preset Name=\"Init\" GenericType=\"Othr\"><PresetHeader><Group>Wrong</Group></PresetHeader></Preset>"
                   "<Preset Name=\"Init\"><PresetHeader><Group>File</Group></PresetHeader>"
                   "<PresetData Setup=\"SETUP_A\"><Parameters Type=\"RealWorld\">7</Parameters></PresetData></Preset>"
                   "<Preset Name=\"Init\"><PresetHeader><Group>Later</Group></PresetHeader></Preset>"
                   "<Preset Name=\"Pad\"><PresetHeader><Group>File</Group></PresetHeader></Preset></PresetXMLTree>");
    }
    // presetData stays empty here, so a test can tell a record that was filled from one that was
    // not found.
    CPresetInfo record(const char* name, const char* group = "") {
        CPresetInfo preset(tonaro::testing::UserPresetOrigin(file_, qr::Preset::eXMLFileFormat));
        preset.name = name;
        preset.group = group;
        return preset;
    }

    /** A preset of the file with one data holding blocks B1 ... Bn (tag IDs 1 ... n). */
    CPresetInfo presetWithBlocks(int count) {
        CPresetInfo preset = record("Init");
        // The blocks are added to data index 0, so that data has to exist before the first
        // AddPluginSpecifcData. Block Bn then lies at index n - 1 with tag ID n. EXPECT is used
        // because ASSERT cannot return from a function that has a result.
        preset.presetData.push_back(std::make_unique<qr::Preset::sPresetData>());
        for (int id = 1; id <= count; ++id)
            EXPECT_EQ(preset.AddPluginSpecifcData("x", 1, ("B" + std::to_string(id)).c_str(), id,
                                                  qr::Preset::eBufferString, 0, qr::Preset::eEndianityNone),
                      0);
        return preset;
    }

    std::filesystem::path file_;
};

TEST_F(DefaultPresetsTest, TheFirstCompatiblePresetOfTheNameIsRead) {
    CPresetInfo init = record("Init");
    ASSERT_TRUE(CPresetAPI::ReadDefaultPresetFromFile(*alg_, init));
    // The record's empty group is replaced by the file's in this single-preset read, unlike in the
    // map read of the next test.
    EXPECT_STREQ(init.group.c_str(), "File");
    ASSERT_EQ(init.presetData.size(), 1u);
    EXPECT_EQ(init.presetData[0]->realWorldValues, std::vector<double>{7});
    // Two ways to fail give the same false: a name the file does not hold, and a path where no
    // file was written.
    CPresetInfo missing = record("Nothing");
    EXPECT_FALSE(CPresetAPI::ReadDefaultPresetFromFile(*alg_, missing));
    CPresetInfo nowhere = record("Init");
    nowhere.SetPath(qr::FM::ZCStPath((home_.path() / "None.xps").c_str()));
    EXPECT_FALSE(CPresetAPI::ReadDefaultPresetFromFile(*alg_, nowhere));
}

TEST_F(DefaultPresetsTest, OneFilesNameMapFirstWinsAndTheCallersGroupWins) {
    CPresetInfo init = record("Init", "Browser");
    CPresetInfo pad = record("Pad");
    CPresetInfo absent = record("Absent", "Kept");
    // The map holds pointers to the caller's records, so the read fills init, pad and absent in
    // place and they must outlive the call.
    std::map<qr::ZCFixedString<127>, CPresetInfo*> map{
        {qr::ZCFixedString<127>("Init"), &init}, {qr::ZCFixedString<127>("Pad"), &pad}, {qr::ZCFixedString<127>("Absent"), &absent}};
    CPresetAPI::ReadDefaultPresetsFromFile(*alg_, map);
    EXPECT_STREQ(init.group.c_str(), "Browser");
    ASSERT_EQ(init.presetData.size(), 1u) << "the later \"Init\" was skipped";
    EXPECT_EQ(init.presetData[0]->realWorldValues, std::vector<double>{7});
    // Pad's entry says "File", yet the group stays empty: the map read keeps the caller's group
    // even when there is none.
    EXPECT_STREQ(pad.group.c_str(), "");
    EXPECT_TRUE(absent.presetData.empty());
    EXPECT_STREQ(absent.group.c_str(), "Kept");
}


TEST_F(DefaultPresetsTest, EditPresetSpecificInfoByTheDefaultAnswer) {
    CPresetInfo preset = presetWithBlocks(3);
    // Only block 2 is marked, so blocks 1 and 3 go and tag 2 moves from index 1 to index 0. No
    // block is offered as a menu item.
    preset.FindPluginSpecific_Tag(2, 0)->loadFlags = qr::Preset::sPluginSpecific::kLoadWithParams;
    std::vector<qr::PluginViewManager::ZCPopupMenuItemData*> items;
    EXPECT_EQ(CPresetAPI::EditPresetSpecificInfo(*alg_, preset, items), 0);
    ASSERT_EQ(preset.GetNumPluginSpecificData(0), 1u);
    EXPECT_EQ(preset.FindPluginSpecific_Index(0, 0)->tagID, 2);
    EXPECT_TRUE(preset.FindPluginSpecific_Index(0, 0)->loadData);
    EXPECT_TRUE(items.empty());
}

/** Answers the block filter from a table, by block tag ID, and renames the blocks it is asked. */
class FilteringAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    explicit FilteringAlgorithm(qr::ZTResContainerType*& container) : SilentAlgorithm({}, container) {}
    std::map<int32_t, int> answers;
    std::vector<int32_t> asked;

protected:
    // Answers go by tag ID because an index names another block after a removal. The "!" added to
    // the text shows whether the caller's strings come from this call. A filter other than 0 gets
    // the answer 0.
    int QueryPresetFilterSelf(int filter, qr::ZCFixedStringBase& text, CPresetInfo* info, long index) override {
        const int32_t id = info->FindPluginSpecific_Index(index, 0)->tagID;
        asked.push_back(id);
        text << "!";
        return filter == 0 ? answers[id] : 0;
    }
};

TEST_F(DefaultPresetsTest, EditPresetSpecificInfoByEachAnswer) {
    // The constructor takes a reference to the pointer, so a null literal would not bind; a named
    // variable is needed.
    qr::ZTResContainerType* none = nullptr;
    FilteringAlgorithm algorithm(none);
    // The checks below give the effect of each answer: 1 offers the block as a menu item, 2 marks
    // it for loading, 3 removes it, and 9 keeps it without loading.
    algorithm.answers = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 9}};
    const qr::CPublicAlg alg(&algorithm);
    CPresetInfo preset = presetWithBlocks(5);
    std::vector<qr::PluginViewManager::ZCPopupMenuItemData*> items;
    EXPECT_EQ(CPresetAPI::EditPresetSpecificInfo(alg, preset, items), 0);
    // Removing block 3 at index 2 moves block 4 there, so index 2 is asked twice, for tags 3 and
    // 4. Stepping on after the removal would skip block 4.
    EXPECT_EQ(algorithm.asked, (std::vector<int32_t>{1, 2, 3, 4, 5})) << "after a removal the same index is asked again";
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0]->title.c_str(), "B4!") << "the last block offered comes first";
    EXPECT_STREQ(items[1]->title.c_str(), "B1!");
    EXPECT_EQ(items[0]->itemType, 7);
    // An item points back at the preset it came from, so the preset must live as long as the items
    // are used.
    EXPECT_EQ(items[0]->userData, &preset);
    ASSERT_EQ(preset.GetNumPluginSpecificData(0), 4u) << "only block 3 was removed";
    EXPECT_TRUE(preset.FindPluginSpecific_Tag(2, 0)->loadData);
    EXPECT_FALSE(preset.FindPluginSpecific_Tag(5, 0)->loadData);
    EXPECT_STREQ(preset.FindPluginSpecific_Tag(5, 0)->menuItemString.c_str(), "B5!");
    // The call hands over the items as plain pointers, and the caller deletes them.
    for (auto* item : items) delete item;
}

TEST(PresetGroupDescTest, CopiesOwnTheirRecordsAndTakeOverEmptiesTheSource) {
    qr::Preset::SPresetGroupDesc group;
    group.groupName = "G";
    // The group takes these allocated records as its own; the test never deletes them.
    group.presets = {new CPresetInfo(), new CPresetInfo()};
    group.presets[0]->name = "one";
    {
        // The copy ends with this block. If it shared records with the group, the name read after
        // the block would come from a deleted record.
        qr::Preset::SPresetGroupDesc copy(group);
        ASSERT_EQ(copy.presets.size(), 2u);
        EXPECT_NE(copy.presets[0], group.presets[0]);
    }
    EXPECT_STREQ(group.presets[0]->name.c_str(), "one");
    // Taking over from itself must not empty the group first, or both records would be lost.
    group.TakeOver(group);
    EXPECT_EQ(group.presets.size(), 2u);
    qr::Preset::SPresetGroupDesc parent;
    parent.AddSubGroup(group);
    // The first call moved the content out, so the second adds a subgroup with no presets: counts
    // 2 and 0.
    parent.AddSubGroup(group);
    ASSERT_EQ(parent.subGroups.size(), 2u);
    EXPECT_EQ(parent.subGroups[0].presets.size(), 2u);
    EXPECT_TRUE(parent.subGroups[1].presets.empty());
    EXPECT_TRUE(group.presets.empty() && group.groupName.empty());
    qr::Preset::SPresetGroupDesc moved(std::move(parent));
    EXPECT_EQ(moved.subGroups.size(), 2u);
    // The source is read after the move on purpose; its subgroups must be gone, so that only one
    // side owns the records.
    EXPECT_TRUE(parent.subGroups.empty());
    // The group name is the path's last part without its extension.
    moved.SetGroupName(qr::FM::ZCStPath("/tmp/Bank/Strings.xps"));
    EXPECT_STREQ(moved.groupName.c_str(), "Strings");
}

TEST(PresetGroupDescTest, AlignBytes) {
    // The expected length is the smallest one, not below the given length, that makes address plus
    // length a multiple of the alignment. For {4, 9, 0, 3}, address 9 needs 3 bytes to reach 12;
    // for {4, 8, 5, 8}, 8 + 5 = 13 goes up to 16, which leaves 8. Alignment 1 changes nothing.
    struct Case {
        uint32_t alignment;
        uintptr_t address;
        int32_t length, expected;
    } cases[] = {{4, 8, 5, 8}, {4, 8, 8, 8}, {4, 9, 0, 3}, {16, 0, 1, 16}, {1, 3, 7, 7}};
    for (const Case& c : cases) EXPECT_EQ(qr::AlignBytes(c.alignment, c.address, c.length), c.expected);
}

} // namespace
