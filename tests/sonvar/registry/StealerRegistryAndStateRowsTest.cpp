// The voice-stealer registry, and the table flags that module states and sets act on.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/VoiceProtectorLowNotes.h"
#include "sonvar/core/VoiceStealerPolicies.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/registry/EngineModuleTables.h"
#include "sonvar/registry/SlotLayerTables.h"

namespace {

using Sonvar::VoiceStealer;

// Collects the address of each kind's stealer. Nine different addresses show that no two kinds
// share an object and, with the loop's bound, that there are at least nine kinds.
TEST(StealerRegistryTest, AnswersEachKindWithItsOwnStealerAndTheLowNoteProtector) {
    std::set<const VoiceStealer*> seen;
    for (int32_t kind = 0; kind < VoiceStealer::kTypeCount; ++kind) {
        const VoiceStealer* stealer = VoiceStealer::getStealer(kind);
        ASSERT_NE(stealer, nullptr) << kind;
        EXPECT_EQ(stealer->type(), kind);
        EXPECT_EQ(VoiceStealer::getStealer(kind), stealer) << "one stealer per kind";
        seen.insert(stealer);
    }
    EXPECT_EQ(seen.size(), 9u);
    // Checks the real class at both ends of the range, kinds 0 and 8. The values just outside, -1
    // and 9, must give null and not the nearest stealer.
    EXPECT_NE(dynamic_cast<const Sonvar::VoiceStealerFIFO*>(VoiceStealer::getStealer(0)), nullptr);
    EXPECT_NE(dynamic_cast<const Sonvar::VoiceStealerVoicePriority*>(VoiceStealer::getStealer(8)), nullptr);
    EXPECT_EQ(VoiceStealer::getStealer(-1), nullptr);
    EXPECT_EQ(VoiceStealer::getStealer(9), nullptr);
    EXPECT_NE(dynamic_cast<Sonvar::VoiceProtectorLowNotes*>(Sonvar::VoiceProtector::getProtector(0)), nullptr);
    EXPECT_EQ(Sonvar::VoiceProtector::getProtector(1), nullptr);
}

/** Counts the values a controller hands on. */
struct CountingOwner final : Sonvar::IMultiProcessor {
    bool requestControllerUpdate(int32_t, uint32_t) override { return false; }
    void notifyParameterChanged(int32_t, uint32_t) override {}
    // Keeps the id and the flags and drops the value, as the test on the peak reset looks only at
    // how often and with which flags a set is passed on.
    int32_t relayParameterValue(int32_t id, uint32_t flags, double) override {
        relayed.emplace_back(id, flags);
        return 1;
    }
    int32_t relayParameterData(int32_t, Brimvale::IBStream*, uint32_t) override { return 1; }
    std::vector<std::pair<int32_t, uint32_t>> relayed;
};

/** A controller of a table under a class id of the test's own. */
Sonvar::ModuleController* controllerOf(const Sonvar::ParameterTable& table, uint32_t n,
                                       Sonvar::IMultiProcessor* owner = nullptr) {
    // `n` becomes the second word of the class id, so the layer (1) and the bus (2) get ids of
    // their own. The caller receives the reference from `new` and has to release it.
    auto* controller =
        new Sonvar::ModuleController(Brimvale::FUID(0x7E5A0143, n, 0, 0), table.count, table.rows, owner);
    controller->initialize(Sonvar::HostContext::instance()->unknown());
    return controller;
}

/** The ids of a text state's entries. */
std::set<int32_t> storedIds(Sonvar::ModuleController* controller, Sonvar::ModuleController* reference) {
    Brimvale::FMemoryStream stream;
    EXPECT_EQ(controller->writeParameterState(&stream, reference), Brimvale::kResultOk);
    const uint8_t* bytes = stream.getData();
    int32_t count = 0;
    // The count stands at offset 4 and the entries start at offset 8; the first four bytes are
    // skipped. Values are copied out with `memcpy` because entries of varying length leave later
    // ones unaligned.
    std::memcpy(&count, bytes + 4, 4);
    std::set<int32_t> ids;
    int64_t at = 8;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        std::memcpy(&id, bytes + at, 4);
        at += 4;
        // An id of -1 marks the data form, and the real id follows it. With three bytes of data
        // such an entry takes 4 + 8 + 3 = 15 bytes.
        if (id == -1) { // a data entry: id, size, bytes
            int32_t size = 0;
            std::memcpy(&id, bytes + at, 4);
            std::memcpy(&size, bytes + at + 4, 4);
            at += 8 + size;
        } else {
            // A text entry is the id and a zero-terminated text, and the added 1 steps over the
            // terminator: "0.5" takes 4 + 4 = 8 bytes.
            at += int64_t(std::strlen(reinterpret_cast<const char*>(bytes + at)) + 1);
        }
        ids.insert(id);
    }
    return ids;
}

TEST(StateRowsTest, DifferenceStatesWriteTheAlwaysStoredLayerRowsOnly) {
    Sonvar::ModuleController* layer = controllerOf(Sonvar::layerParameterTable(), 1);
    // Nothing has been set since `initialize`, so a comparison with the reference leaves only the
    // rows that are written regardless of their value.
    const std::set<int32_t> written = storedIds(layer, layer->referenceController());
    EXPECT_EQ(written, (std::set<int32_t>{35, 41, 57, 62, 63}));
    // Without a reference every stored row is written; the monitored byte count never is.
    const std::set<int32_t> all = storedIds(layer, nullptr);
    // 27 is missing from the difference set above, so finding it here shows that a null reference
    // lifts the comparison.
    EXPECT_TRUE(all.count(27));
    EXPECT_FALSE(all.count(26));
    layer->release();
}

TEST(StateRowsTest, PeakResetIsHandedOnAtEverySetAndNeverRecorded) {
    CountingOwner owner;
    Sonvar::ModuleController* bus = controllerOf(Sonvar::busParameterTable(), 2, &owner);
    // Drops whatever was relayed during `initialize`, so that only the two sets below are counted.
    owner.relayed.clear();
    // The second call repeats the same value. It must be relayed as well, hence two entries and
    // not one.
    for (int i = 0; i < 2; ++i) bus->setNormalizedValue(33, 1.0);
    ASSERT_EQ(owner.relayed.size(), 2u);
    for (const auto& [id, flags] : owner.relayed) {
        EXPECT_EQ(id, 33);
        EXPECT_NE(flags & Sonvar::ModuleController::kTransient, 0u);
    }
    bus->release();
}

} // namespace
