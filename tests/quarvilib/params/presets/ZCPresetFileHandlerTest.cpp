// The slot bank of one presets file: inserting, deleting, moving, duplicating, renaming, the
// shift towards the next empty slot, slot validation and writing the file back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/ZCPresetFileHandler.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetInfo;
using qr::Preset::ZCPresetFileHandler;
namespace fs = std::filesystem;

namespace {

using Slots = std::vector<std::pair<int64_t, std::string>>;

// Builds a heap preset carrying only a name and a slot. Without a second argument the slot is
// kNoIndex, meaning not placed yet, which is how the cases hand in a new preset.
CPresetInfo* preset(const std::string& name, int64_t slot = ZCPresetFileHandler::kNoIndex) {
    auto* info = new CPresetInfo;
    info->name = name.c_str();
    info->indexInList = slot;
    return info;
}

/** The handler's presets in slot order as "slot:name" words. */
std::string layout(ZCPresetFileHandler& handler) {
    // Sorts a copy, so looking at the layout leaves the handler's own vector order alone. Presets
    // without a slot come last, which is why one case below expects "0:B -1:A".
    std::vector<CPresetInfo*> sorted = handler.presets;
    std::stable_sort(sorted.begin(), sorted.end(), ZCPresetFileHandler::IsGreaterIndex);
    std::string text;
    // A space goes before each word but the first, so a handler without presets gives the empty
    // string that the missing-file test compares with.
    for (const CPresetInfo* info : sorted)
        text += (text.empty() ? "" : " ") + std::to_string(info->indexInList) + ":" + info->name.c_str();
    return text;
}

// Pushes straight into the vector instead of calling Insert. Nothing is shifted and no path or
// origin is filled in, so a case can start from gaps or from presets without a slot.
void fill(ZCPresetFileHandler& handler, const Slots& slots) {
    for (const auto& [slot, name] : slots) handler.presets.push_back(preset(name, slot));
}

const Slots kFiveSlots = {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}, {4, "E"}};

// Runs each edit on a handler without a file and compares the whole layout, so a preset that moved
// by mistake shows up as well as the edited one.
TEST(ZCPresetFileHandlerSlots, EditsMoveTheOccupiedRunTowardsTheNextEmptySlot) {
    struct Case {
        const char* what;
        Slots start;
        // Only lambdas without captures convert to this plain function pointer, so each case has
        // to spell out its slots and names itself.
        void (*edit)(ZCPresetFileHandler&);
        const char* expected;
    };
    // Insert picks its direction from the incoming preset's own slot. With no slot or a higher one
    // the run moves up: N at 1 pushes B to 2 and C to 3, and the gap at 3 spares E. With a lower
    // one, 0 against target 2, the run moves down: B to 0, C to 1. Move closes the hole it leaves:
    // D from 3 to 1 sends B and C to 2 and 3. Duplicate keeps the sources, so A and C from 0 and 2
    // also land in 5 and 6.
    const Case cases[] = {
        {"insert shifts the run up and leaves the slot past the gap", {{0, "A"}, {1, "B"}, {2, "C"}, {4, "E"}},
         [](ZCPresetFileHandler& h) { h.Insert(1, *preset("N")); }, "0:A 1:N 2:B 3:C 4:E"},
        {"insert of a preset with a higher slot shifts up", {{0, "A"}, {1, "B"}},
         [](ZCPresetFileHandler& h) { h.Insert(0, *preset("N", 9)); }, "0:N 1:A 2:B"},
        {"insert of a preset with a lower slot shifts down", {{1, "B"}, {2, "C"}, {4, "E"}},
         [](ZCPresetFileHandler& h) { h.Insert(2, *preset("N", 0)); }, "0:B 1:C 2:N 4:E"},
        {"insert at the end takes the free slot", {{0, "A"}}, [](ZCPresetFileHandler& h) { h.Insert(1, *preset("N")); },
         "0:A 1:N"},
        {"move down the list", kFiveSlots, [](ZCPresetFileHandler& h) { h.Move({3}, 1); }, "0:A 1:D 2:B 3:C 4:E"},
        {"move up the list", kFiveSlots, [](ZCPresetFileHandler& h) { h.Move({1}, 3); }, "0:A 1:C 2:D 3:B 4:E"},
        {"move skips unknown slots and -1", kFiveSlots, [](ZCPresetFileHandler& h) { h.Move({-1, 9, 4}, 0); },
         "0:E 1:A 2:B 3:C 4:D"},
        {"duplicate copies to the target and on", {{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}},
         [](ZCPresetFileHandler& h) { h.Duplicate({0, 2}, 5); }, "0:A 1:B 2:C 3:D 5:A 6:C"},
        {"delete one and several, unknown ignored", kFiveSlots,
         [](ZCPresetFileHandler& h) { h.Delete(std::vector<int64_t>{1, 7, -1, 3}); }, "0:A 2:C 4:E"},
        {"shift up at the top end", {{0, "A"}, {1, "B"}},
         [](ZCPresetFileHandler& h) { h.ShiftPresetsTillNextEmptyIndex(0, qr::Preset::eMoveUp); }, "1:A 2:B"},
        {"shift down stops at the gap", {{0, "A"}, {2, "C"}, {3, "D"}},
         [](ZCPresetFileHandler& h) { h.ShiftPresetsTillNextEmptyIndex(3, qr::Preset::eMoveDown); }, "0:A 1:C 2:D"},
        {"shift down past slot 0 leaves that preset without a slot", {{0, "A"}, {1, "B"}},
         [](ZCPresetFileHandler& h) { h.ShiftPresetsTillNextEmptyIndex(1, qr::Preset::eMoveDown); }, "0:B -1:A"},
        {"shift of an empty slot does nothing", {{0, "A"}},
         [](ZCPresetFileHandler& h) { h.ShiftPresetsTillNextEmptyIndex(5, qr::Preset::eMoveUp); }, "0:A"},
        {"rename of an empty slot changes nothing", {{0, "A"}}, [](ZCPresetFileHandler& h) { h.PresetRename(3, "X"); },
         "0:A"},
        {"rename", {{0, "A"}, {1, "B"}}, [](ZCPresetFileHandler& h) { h.PresetRename(1, "Renamed"); }, "0:A 1:Renamed"},
    };
    for (const Case& c : cases) {
        // A new handler per row keeps one edit from becoming the next row's starting point.
        ZCPresetFileHandler handler;
        fill(handler, c.start);
        c.edit(handler);
        EXPECT_EQ(layout(handler), c.expected) << c.what;
    }
}

TEST(ZCPresetFileHandlerSlots, QueriesAnswerBySlot) {
    ZCPresetFileHandler handler;
    EXPECT_EQ(handler.GetIndexOfLastPreset(), 0);
    EXPECT_EQ(handler.GetFirstPreset(), nullptr);
    fill(handler, {{0, "A"}, {1, "B"}, {7, "H"}});
    // The result is one past the highest slot, not the number of presets: slots 0, 1 and 7 give 8,
    // and the empty handler above gives 0.
    EXPECT_EQ(handler.GetIndexOfLastPreset(), 8);
    EXPECT_STREQ(handler.GetFirstPreset()->name.c_str(), "A");
    struct Case {
        int64_t slot;
        bool empty;
        // Position in the vector rather than the slot: H in slot 7 is the third entry, so its
        // offset is 2. An empty slot gives -1.
        int64_t offset;
        const char* name;
    };
    const Case cases[] = {{0, false, 0, "A"}, {1, false, 1, "B"}, {3, true, -1, ""}, {7, false, 2, "H"},
                          {20, true, -1, ""}, {-1, true, -1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(handler.IsEmptyPreset(c.slot), c.empty) << c.slot;
        EXPECT_EQ(handler.ComputeOffsetFromIndex(c.slot), c.offset) << c.slot;
        EXPECT_EQ(handler.GetPresetByIndex(c.slot) == nullptr, c.empty) << c.slot;
        // Starts out filled so that the check below can tell a cleared name from an untouched one.
        // For an empty slot the call must both return eMemNullPointer and empty the string.
        qr::ZCFixedString<127> name("stale");
        EXPECT_EQ(handler.GetPresetNameByIndex(c.slot, name), c.empty ? qr::eMemNullPointer : qr::eNoErr) << c.slot;
        EXPECT_STREQ(name.c_str(), c.name) << c.slot;
    }
}

TEST(ZCPresetFileHandlerSlots, RenameCutsAtTheNameCapacityAndInsertTakesTheFileAndItsOrigin) {
    ZCPresetFileHandler handler(qr::FM::ZCStPath("/tmp/Bank.xps"));
    // With no other preset to copy from, Insert gives the new one the handler's path, the external
    // file section and the XML format.
    handler.Insert(0, *preset("First", 4));
    EXPECT_STREQ(handler.GetFirstPreset()->c_str(), "/tmp/Bank.xps");
    EXPECT_EQ(handler.GetFirstPreset()->section, qr::Preset::eExternalFileSection);
    EXPECT_EQ(handler.GetFirstPreset()->format, qr::Preset::eXMLFileFormat);
    // Changes the origin of the preset already there. The next Insert must take section and format
    // from it and not fall back to the defaults checked above.
    handler.GetFirstPreset()->section = qr::Preset::eUserSection;
    handler.GetFirstPreset()->format = qr::Preset::eYAMLFileFormat;
    handler.Insert(1, *preset("Second"));
    EXPECT_EQ(handler.GetPresetByIndex(1)->section, qr::Preset::eUserSection);
    EXPECT_EQ(handler.GetPresetByIndex(1)->format, qr::Preset::eYAMLFileFormat);
    // The name field holds 127 characters, so a name of 200 is cut rather than refused.
    handler.PresetRename(1, std::string(200, 'n').c_str());
    EXPECT_EQ(handler.GetPresetByIndex(1)->name.size(), 127u);
}

class ZCPresetFileHandlerFile : public tonaro::testing::PresetAlgorithmTest {
protected:
    void SetUp() override {
        PresetAlgorithmTest::SetUp();
        algorithm_->FinishCreate();
        // Only names the file. It comes into being when a test calls writeBank.
        file_ = qr::FM::ZCStPath((home_.path() / "Bank.xps").c_str());
    }
    void writeBank(const std::vector<std::string>& names) {
        qr::Preset::CPresetInfoPtrVec list;
        for (const std::string& name : names) {
            CPresetInfo* info = preset(name);
            ASSERT_EQ(algorithm_->SaveToPreset(*info, false, false, false, false, false), 0);
            // Set again after SaveToPreset, so the file holds the given name whatever that call
            // leaves in the field.
            info->name = name.c_str();
            list.push_back(info);
        }
        // The list order becomes the file order, from which ReadFromDisk later numbers the slots.
        ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetsDataToFile(*alg_, list, file_), 0);
        qr::Preset::ClearPresetInfoPtrVec(list);
    }
    std::string fileText() const { return tonaro::testing::ReadTextFile(file_.c_str()); }
    qr::FM::ZCStPath file_;
};

TEST_F(ZCPresetFileHandlerFile, ReadingNumbersThePresetsInFileOrderAndWritesNothing) {
    writeBank({"One", "Two", "Three"});
    // Kept beside the text because a rewrite with the same bytes would change only the time.
    const auto before = fs::last_write_time(file_.c_str());
    const std::string text = fileText();
    ZCPresetFileHandler handler;
    handler.ReadFromDisk(*alg_, file_, qr::ZCFourCC(qr::ZCFourCC::kUnknownCode), 0);
    EXPECT_EQ(layout(handler), "0:One 1:Two 2:Three");
    EXPECT_EQ(fileText(), text);
    EXPECT_EQ(fs::last_write_time(file_.c_str()), before);
}

TEST_F(ZCPresetFileHandlerFile, ValidationDefersItsRewriteToTheFirstEdit) {
    writeBank({"One", "Two"});
    const std::string text = fileText();
    ZCPresetFileHandler handler(file_);
    // These names differ from the One and Two on disk, so searching the text later shows whether
    // the handler has written its own presets.
    fill(handler, {{ZCPresetFileHandler::kNoIndex, "Loose"}, {5, "Kept"}});
    // fill skips what Insert does, so path, section and format are set by hand here.
    for (CPresetInfo* info : handler.presets) {
        info->SetPath(file_);
        info->section = qr::Preset::eExternalFileSection;
        info->format = qr::Preset::eXMLFileFormat;
    }
    // Loose gets the first free slot, 0, while Kept stays in 5. The change is only noted as a
    // pending rewrite.
    handler.ValidatePresetIndexes(*alg_);
    EXPECT_EQ(layout(handler), "0:Loose 5:Kept");
    EXPECT_TRUE(handler.HasPendingRewrite());
    EXPECT_EQ(fileText(), text) << "validating alone writes nothing";
    // The first edit writes the pending state before it changes anything. The file therefore gains
    // Loose and Kept, while the new name stays in memory.
    handler.PresetRename(5, "Renamed");
    EXPECT_FALSE(handler.HasPendingRewrite());
    const std::string rewritten = fileText();
    EXPECT_NE(rewritten.find("Loose"), std::string::npos);
    EXPECT_NE(rewritten.find("Kept"), std::string::npos) << "the state before the edit was written";
    EXPECT_EQ(rewritten.find("Renamed"), std::string::npos);
    // Without an entry in the folder the loop below would pass without checking anything.
    EXPECT_TRUE(fs::directory_iterator(home_.path()) != fs::directory_iterator());
    for (const auto& entry : fs::directory_iterator(home_.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file left";
}

TEST_F(ZCPresetFileHandlerFile, WritingPutsThePresetsInSlotOrderAndSurvivesARead) {
    writeBank({"One", "Two", "Three"});
    ZCPresetFileHandler handler;
    handler.ReadFromDisk(*alg_, file_, qr::ZCFourCC(qr::ZCFourCC::kUnknownCode), ZCPresetFileHandler::kReadFullInfo);
    ASSERT_EQ(layout(handler), "0:One 1:Two 2:Three");
    // Three goes to slot 0 and pushes One to 1 and Two to 2. Slot 1 is then One, so that is what
    // Duplicate copies to 3.
    handler.Move({2}, 0);
    handler.Duplicate({1}, 3);
    ASSERT_EQ(handler.WriteToDisk(*alg_), 0);
    // A second handler makes sure the layout comes from the file and not from memory.
    ZCPresetFileHandler again;
    again.ReadFromDisk(*alg_, file_, qr::ZCFourCC(qr::ZCFourCC::kUnknownCode), 0);
    EXPECT_EQ(layout(again), "0:Three 1:One 2:Two 3:One");
}

TEST_F(ZCPresetFileHandlerFile, AMissingFileReadsNoPresetsAndDropsTheOldOnes) {
    ZCPresetFileHandler handler;
    // This preset must be gone after the read: a missing file counts as an empty bank, not as a
    // reason to keep the old list.
    fill(handler, {{0, "Old"}});
    handler.ReadFromDisk(*alg_, qr::FM::ZCStPath((home_.path() / "Missing.xps").c_str()),
                         qr::ZCFourCC(qr::ZCFourCC::kUnknownCode), 0);
    EXPECT_EQ(layout(handler), "");
    EXPECT_FALSE(handler.HasPendingRewrite());
}

} // namespace
