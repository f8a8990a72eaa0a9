/*
 * Puts controllers over small parameter tables through the sharing of value blocks, lookup by id,
 * saving and loading of states, and the exchange with processors, owners and edit handlers.
 * ControllerHandle creates, initialises and releases a controller, while RecordingOwner and
 * CountingProcessor sit at its two ends and log what arrives. State tests either build bytes with
 * StateBytes and feed them in, or take written bytes apart with textStateEntries. Controllers of
 * one class number share a parameter set and a reference controller, so each test has numbers of
 * its own and repeats one only for controllers over the same table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/ModuleController.h"
#include "sonvar/core/ModuleProcessor.h"
#include "sonvar/core/ParameterDef.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/core/ParameterTypeOffOn.h"
#include "sonvar/core/ParameterTypeString.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/core/UDataValueBase.h"
#include "sonvar/documents/HostContext.h"
#include "sonvar/documents/IMultiProcessor.h"
#include "sonvar/documents/LayerDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/registry/LayerSlotLayouts.h"
#include "tests/sonvar/documents/DocumentTesting.h"
#include "brimvale/sdk/kmx/IEditHandler.h"

#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
// Settled before the next two headers are read. The guard keeps a value that the build has already
// supplied.
#define BRIMVALE_SIDE_SYNTH 1
#endif
#include "brimvale/sdk/host/KmxMessage.h"
#include "brimvale/sdk/host/IAttributeList.h"

namespace {

using Brimvale::FMemoryStream;
using Sonvar::ModuleController;
using Sonvar::ParameterDef;

// One object for the whole process, since every definition points to it. Plain values run from 0
// to 100, so the usual default of 0.25 means 25.
Sonvar::ParameterTypeFloat& controllerTestFloat() {
    static Sonvar::ParameterTypeFloat type(u"", u"", 2, 0.0, 100.0, 0.0f);
    return type;
}
Sonvar::ParameterTypeOffOn& controllerTestSwitch() {
    static Sonvar::ParameterTypeOffOn type;
    return type;
}
Sonvar::ParameterTypeString& controllerTestText() {
    static Sonvar::ParameterTypeString type(u"");
    return type;
}

// The type is passed by pointer and must live as long as the definition. Title and name are the
// same for every parameter, so tests can tell parameters apart by id only.
ParameterDef controllerTestDef(int32_t id, Sonvar::ParameterType* type, int32_t flags = 0, double value = 0.25) {
    ParameterDef def;
    def.set(id, u"p", "p", type, 0, flags, value, 0.0);
    return def;
}

/** A class id per table, so that tests do not share parameter sets. */
Brimvale::FUID controllerTestClass(uint32_t n) { return Brimvale::FUID(0x7E570000 + n, 0x11, 0x22, 0x33); }

/** Records what a controller hands its document; may claim every update for a batch. */
struct RecordingOwner final : Sonvar::IMultiProcessor {
    // Answering true claims the update for an open batch, and the controller then does not relay
    // the edit itself.
    bool requestControllerUpdate(int32_t, uint32_t) override { return batchOpen; }
    void notifyParameterChanged(int32_t id, uint32_t flags) override { announced.emplace_back(id, flags); }
    int32_t relayParameterValue(int32_t id, uint32_t, double value) override {
        relayed.emplace_back(id, value);
        return 1;
    }
    int32_t relayParameterData(int32_t id, Brimvale::IBStream*, uint32_t) override {
        // Data has no single value, so -1.0 marks it in the log; normalised values lie between 0
        // and 1.
        relayed.emplace_back(id, -1.0);
        return 1;
    }
    bool batchOpen = false;
    std::vector<std::pair<int32_t, uint32_t>> announced;
    std::vector<std::pair<int32_t, double>> relayed;
};

/** Owns a controller of a table for the length of a test. The table is kept for the process: the
    parameter set of its class points into it. */
struct ControllerHandle {
    // Takes the number of parameters and the pointer straight from the vector, so defs must stay
    // unchanged as long as the class is in use. An owner must outlive the handle and is therefore
    // declared first in the tests.
    ControllerHandle(uint32_t classNumber, const std::vector<ParameterDef>& defs, Sonvar::IMultiProcessor* owner = nullptr)
        : controller(new ModuleController(controllerTestClass(classNumber), int32_t(defs.size()), defs.data(), owner)) {
        controller->initialize(Sonvar::HostContext::instance()->unknown());
    }
    ~ControllerHandle() { controller->release(); }
    ModuleController* operator->() const { return controller; }
    ModuleController* controller;
};

/** Groups 0 and 2 only, three parameters each. */
const std::vector<ParameterDef>& groupedTable() {
    // The upper 16 bits of an id are its group and the lower 16 its place in it: 0x20001 is the
    // second parameter of group 2. Group 1 is left out to produce a gap.
    static const std::vector<ParameterDef> defs = {
        controllerTestDef(0, &controllerTestFloat()),           controllerTestDef(1, &controllerTestFloat()),
        controllerTestDef(2, &controllerTestFloat()),           controllerTestDef(0x20000, &controllerTestFloat()),
        controllerTestDef(0x20001, &controllerTestFloat()),     controllerTestDef(0x20002, &controllerTestFloat()),
    };
    return defs;
}

TEST(ModuleControllerSharingTest, GroupedTableHasASlotPerPresentGroup) {
    ControllerHandle first(1, groupedTable());
    Sonvar::ParameterSet* set = first->getParameterSet();
    // Slots are handed out only to groups that occur, so group 2 gets slot 1 and group 1 has none.
    ASSERT_EQ(set->slotCount(), 2);
    EXPECT_EQ(set->group(1), nullptr);
    ASSERT_NE(set->group(2), nullptr);
    EXPECT_EQ(set->group(2)->slot, 1);
    int32_t slot = -1;
    int32_t position = -1;
    // Locates by table index, not by id. Index 4 lies behind the three parameters of group 0, so
    // it is position 4 - 3 = 1 in slot 1.
    set->locate(4, slot, position);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(position, 1);
}

TEST(ModuleControllerSharingTest, LaterControllersShareTheReferenceBlocksUntilWritten) {
    ControllerHandle first(2, groupedTable());
    // The first controller of a class brings the reference controller into being but keeps blocks
    // of its own; the ones created after it start on the blocks of the reference.
    ModuleController* reference = first->referenceController();
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(first->blockAt(0)->refCount.load(), 1);
    EXPECT_NE(first->blockAt(0), reference->blockAt(0));

    ControllerHandle second(2, groupedTable());
    EXPECT_EQ(second->blockAt(1), reference->blockAt(1));
    // One count for the reference and one for the second controller; the third raises it to 3.
    EXPECT_EQ(reference->blockAt(1)->refCount.load(), 2);
    ControllerHandle third(2, groupedTable());
    EXPECT_EQ(reference->blockAt(1)->refCount.load(), 3);

    // Writing to a shared block first gives the writer a copy. Without that, the new 0.75 would
    // show up in the third controller and in the reference as well.
    ASSERT_EQ(second->setNormalizedValue(0x20001, 0.75), Brimvale::kResultOk);
    EXPECT_NE(second->blockAt(1), reference->blockAt(1));
    EXPECT_EQ(second->blockAt(0), reference->blockAt(0)) << "only the written group is copied";
    EXPECT_EQ(second->normalizedValue(0x20001), 0.75);
    EXPECT_EQ(third->normalizedValue(0x20001), 0.25);
    EXPECT_EQ(reference->normalizedValue(0x20001), 0.25);
    // The writer has let go of the shared block, so the count falls from 3 to 2.
    EXPECT_EQ(reference->blockAt(1)->refCount.load(), 2);
}

/** A controller class that interns its blocks, as zone controllers do. */
class InterningController final : public ModuleController {
public:
    using ModuleController::ModuleController;
    // Lets adoptSharedValues swap a block for an equal one that another controller of the class
    // already has in the pool.
    bool internsValueBlocks() const override { return true; }
};

TEST(ModuleControllerSharingTest, InternedBlocksMergeWithinTheTolerance) {
    struct Case {
        double difference;
        bool merged;
    };
    // In a double, 0.5 + 1e-17 rounds to 0.5 again, so the two controllers offer equal blocks and
    // end up with one. 0.5 + 1e-15 stays a different number, and each controller keeps its own
    // block.
    const Case cases[] = {{1e-17, true}, {1e-15, false}};
    uint32_t classNumber = 3;
    for (const Case& c : cases) {
        // Captures the class number by reference, so controllers made after the increment below
        // belong to the next class.
        const auto makeController = [&] {
            auto* controller = new InterningController(controllerTestClass(classNumber), int32_t(groupedTable().size()),
                                                       groupedTable().data(), nullptr);
            controller->initialize(nullptr);
            return controller;
        };
        auto* a = makeController();
        auto* b = makeController();
        a->setNormalizedValue(0x20000, 0.5);
        b->setNormalizedValue(0x20000, 0.5 + c.difference);
        // Merging happens here and not when a value is set, so both controllers have to adopt
        // before their blocks are compared.
        a->adoptSharedValues();
        b->adoptSharedValues();
        EXPECT_EQ(a->blockAt(1) == b->blockAt(1), c.merged) << c.difference;
        // An interned block held by one controller is written in place, out of its pool until
        // the next adoption.
        if (!c.merged) {
            const Sonvar::ValueBlock* own = b->blockAt(1);
            b->setNormalizedValue(0x20002, 0.9);
            EXPECT_EQ(b->blockAt(1), own);
            EXPECT_EQ(own->pool, nullptr);
            b->adoptSharedValues();
            EXPECT_EQ(b->blockAt(1), own);
            EXPECT_NE(own->pool, nullptr);
        }
        a->release();
        b->release();
        // The next case gets a class of its own, so it does not meet blocks left from this one.
        ++classNumber;
    }
}

TEST(ModuleControllerSharingTest, ABlockWrittenInPlaceAndReleasedLeavesNothingInThePool) {
    const auto makeController = [](double value) {
        auto* controller = new InterningController(controllerTestClass(60), int32_t(groupedTable().size()),
                                                   groupedTable().data(), nullptr);
        controller->initialize(nullptr);
        controller->setNormalizedValue(0x20000, value);
        controller->adoptSharedValues();
        return controller;
    };
    // Three blocks with the values 0.2, 0.5 and 0.8 give the pool an order in which a changed
    // block can be out of place.
    ModuleController* low = makeController(0.2);
    ModuleController* middle = makeController(0.5);
    ModuleController* high = makeController(0.8);
    // Written past the others' values, the block was no longer found where the pool looked.
    low->setNormalizedValue(0x20000, 0.9);
    low->release();
    // Asks for the value the released block had at first. If that block were still listed in the
    // pool, this search would come across it; instead the controller must end up with a block that
    // holds 0.2.
    ModuleController* again = makeController(0.2);
    EXPECT_EQ(again->normalizedValue(0x20000), 0.2);
    EXPECT_NE(again->blockAt(1), middle->blockAt(1));
    again->release();
    middle->release();
    high->release();
}

TEST(ModuleControllerLookupTest, IdsWithGapsGoThroughTheIdIndex) {
    static const std::vector<ParameterDef> defs = [] {
        std::vector<ParameterDef> made;
        // Builds 28 definitions whose ids do not start at 0, so id and table index differ: id 10
        // has index 0 and id 37 has index 27.
        for (int32_t id = 10; id <= 37; ++id) made.push_back(controllerTestDef(id, &controllerTestFloat()));
        return made;
    }();
    ControllerHandle controller(10, defs);
    const std::pair<int32_t, int32_t> cases[] = {{9, -1}, {10, 0}, {37, 27}, {38, -1}};
    for (auto [id, index] : cases) EXPECT_EQ(controller->getParameterIndex(id), index) << id;
    EXPECT_EQ(controller->setNormalizedValue(38, 0.5), Brimvale::kInvalidArgument);
    // Reading an unknown id gives 0.0 and no error, unlike writing, which is refused.
    EXPECT_EQ(controller->normalizedValue(9), 0.0);
}

// States

/** A continuous, a stepped and a string parameter. */
const std::vector<ParameterDef>& mixedTable() {
    // One parameter for each way of storing: a number, a switch with the texts of its two states,
    // and a string that travels as data through a stream.
    static const std::vector<ParameterDef> defs = {
        controllerTestDef(0, &controllerTestFloat()),
        controllerTestDef(1, &controllerTestSwitch(), 0, 0.0),
        controllerTestDef(2, &controllerTestText(), ParameterDef::kDataValued, 0.0),
    };
    return defs;
}

/** Builds state bytes by hand. */
struct StateBytes {
    StateBytes& header(uint8_t version = 1) {
        // The first byte is the version and the other three stay zero; the entry count follows as
        // the next four bytes.
        const uint8_t bytes[4] = {version, 0, 0, 0};
        return raw(bytes, 4);
    }
    // Numbers are copied in the byte order of the machine, just as textStateEntries reads them
    // back.
    StateBytes& i32(int32_t value) { return raw(&value, 4); }
    StateBytes& f64(double value) { return raw(&value, 8); }
    // The terminating zero is part of the entry, as it is what ends a text in the state.
    StateBytes& text(const char* value) { return raw(value, int32_t(std::strlen(value) + 1)); }
    StateBytes& raw(const void* data, int32_t size) {
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), begin, begin + size);
        return *this;
    }
    // Every call makes a new stream, which the caller has to release.
    FMemoryStream* stream() { return new FMemoryStream(bytes.data(), int32_t(bytes.size())); }
    std::vector<uint8_t> bytes;
};

Brimvale::tresult applyBytes(ModuleController* controller, StateBytes& state, bool text = false) {
    FMemoryStream* stream = state.stream();
    // The flag picks the format: readParameterState expects texts, applyComponentState expects
    // doubles.
    const Brimvale::tresult result =
        text ? controller->readParameterState(stream) : controller->applyComponentState(stream);
    stream->release();
    return result;
}

std::u16string controllerTestString(ModuleController* controller, int32_t id) {
    FMemoryStream stream;
    // The marker keeps a refused read apart from an empty string, which is a valid value.
    if (controller->getParamData(id, &stream) != 0) return u"<none>";
    // Reads up to the terminator, so it relies on the controller writing one after the text.
    return std::u16string(reinterpret_cast<const char16_t*>(stream.getData()));
}

void setControllerTestString(ModuleController* controller, int32_t id, const std::u16string& text) {
    // The size is in bytes and includes the terminator: "voice" takes (5 + 1) * 2 = 12 bytes.
    FMemoryStream stream(const_cast<char16_t*>(text.c_str()), int32_t((text.size() + 1) * 2));
    controller->setParamData(id, &stream);
}

TEST(ModuleControllerStateTest, BinaryStateRoundTripsValuesAndData) {
    ControllerHandle source(20, mixedTable());
    source->setNormalizedValue(0, 0.125);
    source->setNormalizedValue(1, 1.0);
    setControllerTestString(source.controller, 2, u"voice");
    FMemoryStream stream;
    ASSERT_EQ(source->writeComponentState(&stream), Brimvale::kResultOk);
    // Writing leaves the stream at its end, so without going back the target would find nothing to
    // read.
    stream.rewind();
    ControllerHandle target(20, mixedTable());
    ASSERT_EQ(target->applyComponentState(&stream), Brimvale::kResultOk);
    EXPECT_EQ(target->normalizedValue(0), 0.125);
    EXPECT_EQ(target->normalizedValue(1), 1.0);
    EXPECT_EQ(controllerTestString(target.controller, 2), u"voice");
}

TEST(ModuleControllerStateTest, BinaryStateRefusalsAndStops) {
    struct Case {
        const char* name;
        StateBytes state;
        Brimvale::tresult result;
        double firstValueAfter;
    };
    const auto dataEntry = [](int32_t size, int32_t present) {
        StateBytes state;
        // Announces two entries: value 0.5 for id 0, then a data entry, which starts with -1
        // followed by the real id 2 and the size. The number of bytes really present is chosen
        // separately, so the size can promise more than the stream holds.
        state.header().i32(2).i32(0).f64(0.5).i32(-1).i32(2).i32(size);
        for (int32_t i = 0; i < present; ++i) state.raw("a", 1);
        return state;
    };
    // A wrong version or an entry count of 20481 is refused before anything is applied, so the
    // first value stays at 0.25. Errors further on stop the reading but do not take back earlier
    // entries, so 0.5 remains. The last case ends after the id of its second entry.
    Case cases[] = {
        {"other format", StateBytes().header(2).i32(1).i32(0).f64(0.5), 2, 0.25},
        {"too many entries", StateBytes().header().i32(20481).i32(0).f64(0.5), -1000, 0.25},
        {"no entries", StateBytes().header().i32(0), 0, 0.25},
        {"negative data size", dataEntry(-4, 0), -1, 0.5},
        {"data beyond the stream", dataEntry(4000, 4), -1, 0.5},
        {"short read", StateBytes().header().i32(2).i32(0).f64(0.5).i32(1), Brimvale::kResultFalse, 0.5},
    };
    uint32_t classNumber = 21;
    for (Case& c : cases) {
        // A new class for each case, so no values carry over from one to the next.
        ControllerHandle controller(classNumber++, mixedTable());
        EXPECT_EQ(applyBytes(controller.controller, c.state), c.result) << c.name;
        EXPECT_EQ(controller->normalizedValue(0), c.firstValueAfter) << c.name;
        EXPECT_EQ(controllerTestString(controller.controller, 2), u"") << c.name;
    }
}

std::vector<std::string> textStateEntries(ModuleController* controller, ModuleController* reference) {
    FMemoryStream stream;
    EXPECT_EQ(controller->writeParameterState(&stream, reference), Brimvale::kResultOk);
    const uint8_t* bytes = stream.getData();
    int32_t count = 0;
    // The count sits behind the four header bytes and the entries start at byte 8. Texts vary in
    // length, so later fields are not aligned and have to be copied out.
    std::memcpy(&count, bytes + 4, 4);
    std::vector<std::string> entries;
    int64_t at = 8;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        std::memcpy(&id, bytes + at, 4);
        at += 4;
        // An id of -1 announces data: the real id and the size follow, 8 bytes together, and then
        // the data itself. Other entries are an id and a text that ends in a zero byte.
        if (id == -1) {
            int32_t size = 0;
            std::memcpy(&id, bytes + at, 4);
            std::memcpy(&size, bytes + at + 4, 4);
            at += 8 + size;
            entries.push_back(std::to_string(id) + ":data");
            continue;
        }
        const char* text = reinterpret_cast<const char*>(bytes + at);
        entries.push_back(std::to_string(id) + ":" + text);
        at += int64_t(std::strlen(text) + 1);
    }
    // The entries must use up the stream exactly; bytes left over would mean that the count or a
    // size is wrong.
    EXPECT_EQ(at, stream.getSize());
    return entries;
}

TEST(ModuleControllerStateTest, TextStateHoldsPlainValuesAndDisplayTexts) {
    ControllerHandle controller(30, mixedTable());
    controller->setNormalizedValue(0, 0.1);
    controller->setNormalizedValue(1, 1.0);
    const std::vector<std::string> all = textStateEntries(controller.controller, nullptr);
    char plain[64];
    // The expected text comes from the same multiplication the range of 0 to 100 implies, so
    // rounding cannot make the two differ.
    std::snprintf(plain, sizeof plain, "0:%.20g", 0.1 * 100.0);
    EXPECT_EQ(all, (std::vector<std::string>{plain, "1:On", "2:data"}));
    // Against the reference only what differs is written.
    controller->setNormalizedValue(0, 0.25);
    // Parameter 0 is back at its default of 0.25 and the string was never set, so both match the
    // reference and only the switch remains.
    EXPECT_EQ(textStateEntries(controller.controller, controller->referenceController()),
              (std::vector<std::string>{"1:On"}));

    ControllerHandle restored(30, mixedTable());
    FMemoryStream stream;
    controller->writeParameterState(&stream, nullptr);
    stream.rewind();
    ASSERT_EQ(restored->readParameterState(&stream), Brimvale::kResultOk);
    EXPECT_EQ(restored->normalizedValue(1), 1.0);
}

TEST(ModuleControllerStateTest, TextStateWritesExactTextsAndReadsThemBack) {
    // Three entries lie at 0, 0.5 and 1, so 0.5 selects the second. The list holds UTF-16, while
    // the state is expected to hold UTF-8, where the a-umlaut takes the two bytes C3 A4.
    static Sonvar::ParameterTypeStringList waves(3, {u"Sine", u"S\u00E4gezahn", u"Rauschen"});
    static const std::vector<ParameterDef> defs = {controllerTestDef(0, &controllerTestFloat()),
                                                   controllerTestDef(1, &waves)};
    struct Case {
        double value;
        double wave;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {0.0, 0.0, {"0:0", "1:Sine"}},
        {1.0, 0.5, {"0:100", "1:S\xC3\xA4gezahn"}},
        {0.1, 1.0, {"0:10", "1:Rauschen"}},
        {0.375, 0.0, {"0:37.5", "1:Sine"}},
    };
    uint32_t classNumber = 200;
    for (const Case& c : cases) {
        ControllerHandle controller(classNumber, defs);
        controller->setNormalizedValue(0, c.value);
        controller->setNormalizedValue(1, c.wave);
        EXPECT_EQ(textStateEntries(controller.controller, nullptr), c.texts) << c.value;

        FMemoryStream stream;
        controller->writeParameterState(&stream, nullptr);
        stream.rewind();
        // Uses the number of the first controller again and only then moves on, so both belong to
        // one class and the next case to another.
        ControllerHandle restored(classNumber++, defs);
        ASSERT_EQ(restored->readParameterState(&stream), Brimvale::kResultOk);
        // Compared exactly, not within a tolerance: 0.1 is written as 10 and has to come back as
        // the same double.
        EXPECT_EQ(restored->normalizedValue(0), c.value) << c.value;
        EXPECT_EQ(restored->normalizedValue(1), c.wave) << c.value;
    }
    // A plain value is written with twenty significant digits.
    ControllerHandle controller(classNumber, defs);
    // These values have no short plain text, so the expected string is formatted from toPlain with
    // the same number of digits.
    for (const double value : {1.0 / 3.0, 1e-9, 0.7}) {
        controller->setNormalizedValue(0, value);
        char plain[64];
        std::snprintf(plain, sizeof plain, "0:%.20g", controllerTestFloat().toPlain(value));
        EXPECT_EQ(textStateEntries(controller.controller, nullptr)[0], plain);
    }
    // A list text is matched without the white space around it.
    StateBytes state;
    // Leading and trailing blanks surround the second list entry, which must still be found and
    // give 0.5.
    state.header().i32(1).i32(1).text(" S\xC3\xA4gezahn  ");
    ASSERT_EQ(applyBytes(controller.controller, state, true), Brimvale::kResultOk);
    EXPECT_EQ(controller->normalizedValue(1), 0.5);
}

TEST(ModuleControllerStateTest, TextStateRefusesOverlongTexts) {
    // The longest text that is accepted: 127 characters and the terminator fill 128 bytes. One
    // more character makes the read fail with -1.
    const std::string fits(127, '7');
    const std::string overlong(128, '7');
    const std::pair<const std::string*, Brimvale::tresult> cases[] = {{&fits, 0}, {&overlong, -1}};
    uint32_t classNumber = 31;
    for (auto [text, result] : cases) {
        ControllerHandle controller(classNumber++, mixedTable());
        StateBytes state;
        state.header().i32(1).i32(0).text(text->c_str());
        EXPECT_EQ(applyBytes(controller.controller, state, true), result) << text->size();
    }
}

// Values, processors and the owner

/** A processor whose values and data reads are counted. */
class CountingProcessor final : public Sonvar::ModuleProcessor {
public:
    void setParameterValue(int32_t id, double value) override { values.emplace_back(id, value); }
    double getParameterValue(int32_t) override { return reported; }
    // Logs data under -1.0 in the same list as the values, so one comparison shows both what was
    // sent and in which order.
    void setParameterData(int32_t id, Brimvale::IBStream*) override { values.emplace_back(id, -1.0); }
    int32_t getParameterData(int32_t, Brimvale::IBStream*) override {
        // Counts the request and then refuses it, which is enough to see whether the controller
        // asked at all.
        ++dataReads;
        return -1;
    }
    std::vector<std::pair<int32_t, double>> values;
    double reported = 0.75;
    int32_t dataReads = 0;
};

Brimvale::Kmx::IMessage* parameterChangedMessage(const int64_t* id) {
    auto* message = new Brimvale::Kmx::KmxMessage;
    message->setMessageId("ParameterChanged");
    // A null pointer leaves the attribute out altogether, which is different from sending id 0.
    if (id != nullptr) message->attributes()->setInt("id", *id);
    return message;
}

TEST(ModuleControllerPeerTest, ParameterChangedTakesTheProcessorValueById) {
    ControllerHandle controller(40, mixedTable());
    auto* processor = new CountingProcessor;
    const int64_t known = 0;
    struct Case {
        const char* name;
        bool connected;
        const int64_t* id;
        double valueAfter;
    };
    // The cases run in order on one controller: its value has to stay at 0.25 until the last one,
    // where both the peer and the id are there and the processor's 0.75 is taken over.
    const Case cases[] = {
        {"no peer", false, &known, 0.25},
        {"message without id", true, nullptr, 0.25},
        {"known id", true, &known, 0.75},
    };
    for (const Case& c : cases) {
        if (c.connected) controller->connect(processor);
        Brimvale::Kmx::IMessage* message = parameterChangedMessage(c.id);
        // The answer is kResultFalse even when the value was taken, so only the value tells the
        // cases apart.
        EXPECT_EQ(controller->notify(message), Brimvale::kResultFalse) << c.name;
        EXPECT_EQ(controller->normalizedValue(0), c.valueAfter) << c.name;
        message->release();
    }
    controller->disconnect(processor);
    processor->release();
}

TEST(ModuleControllerPeerTest, LiveDataWithANegativePeerNeverAsksAProcessor) {
    static const std::vector<ParameterDef> defs = {
        controllerTestDef(0, &controllerTestText(), ParameterDef::kDataValued | ModuleController::kLive, 0.0)};
    ControllerHandle controller(41, defs);
    auto* processor = new CountingProcessor;
    controller->connect(processor);
    FMemoryStream stream;
    // Peer -1 means the controller's own stored data, even for a parameter marked live; index 0
    // means the first connected processor.
    EXPECT_EQ(controller->getParamDataAt(0, &stream, -1), Brimvale::kResultOk);
    EXPECT_EQ(processor->dataReads, 0);
    controller->getParamDataAt(0, &stream, 0);
    EXPECT_EQ(processor->dataReads, 1);
    controller->disconnect(processor);
    processor->release();
}

TEST(ModuleControllerPeerTest, EditsReachTheOwnerByKind) {
    static const std::vector<ParameterDef> defs = {
        controllerTestDef(0, &controllerTestFloat()),
        controllerTestDef(1, &controllerTestFloat(), ModuleController::kReadOnly),
    };
    RecordingOwner owner;
    ControllerHandle controller(42, defs, &owner);
    controller->setNormalizedValue(0, 0.5);
    controller->setNormalizedValue(1, 0.5);
    // A writable parameter is relayed to the owner with its value. A read-only one is merely
    // announced, with the transient flag set, so it must not appear in this list.
    EXPECT_EQ(owner.relayed, (std::vector<std::pair<int32_t, double>>{{0, 0.5}}));
    ASSERT_EQ(owner.announced.size(), 1u);
    EXPECT_EQ(owner.announced[0].first, 1);
    EXPECT_NE(owner.announced[0].second & ModuleController::kTransient, 0u);
    // The reference has no owner: its edits go nowhere.
    controller->referenceController()->setNormalizedValue(0, 0.9);
    EXPECT_EQ(owner.relayed.size(), 1u);

    // With a batch open, edits wait for it; reported output values bypass it.
    owner.batchOpen = true;
    controller->setNormalizedValue(0, 0.6);
    EXPECT_EQ(owner.relayed.size(), 1u);
    // This is the path for values a processor reports, and it announces the change in spite of the
    // open batch. The controller also keeps the reported 0.8 for itself.
    controller->takeProcessorValue(nullptr, 1, nullptr, 0.8);
    EXPECT_EQ(owner.announced.size(), 2u);
    EXPECT_EQ(controller->normalizedValue(1), 0.8);
}

TEST(ModuleControllerPeerTest, ConnectingAnInitialisedProcessorSendsEveryValue) {
    static const std::vector<ParameterDef> defs = {
        controllerTestDef(0, &controllerTestFloat()),
        controllerTestDef(1, &controllerTestFloat(), ModuleController::kNotStored),
        controllerTestDef(2, &controllerTestText(), ParameterDef::kDataValued, 0.0),
    };
    ControllerHandle controller(43, defs);
    auto* processor = new CountingProcessor;
    // Has to come before connecting, because the values go out as part of connectProcessor and
    // nothing later in the test would send them.
    processor->initialize(Sonvar::HostContext::instance()->unknown());
    ModuleController::connectProcessor(controller.controller, processor, nullptr);
    // Values go out in table order, the string as data. Parameter 1 is marked kNotStored and is
    // left out.
    EXPECT_EQ(processor->values, (std::vector<std::pair<int32_t, double>>{{0, 0.25}, {2, -1.0}}));
    EXPECT_EQ(controller->peerCount(), 1);
    // The cast picks the connection part of the controller, since a pointer to one base of an
    // object can differ from a pointer to the whole.
    EXPECT_EQ(processor->peerConnection(), static_cast<Brimvale::Kmx::IConnectionPoint*>(controller.controller));
    controller->disconnectProcessor(processor);
    EXPECT_EQ(controller->peerCount(), 0);
    EXPECT_EQ(processor->peerConnection(), nullptr);
    processor->release();
}

TEST(ModuleControllerLifecycleTest, SecondInitializeAndDefaults) {
    ControllerHandle controller(50, mixedTable());
    // The handle has already initialised the controller, so a second call is refused and leaves
    // the values at their defaults.
    EXPECT_EQ(controller->initialize(nullptr), Brimvale::kResultFalse);
    EXPECT_TRUE(controller->isAtDefault());
    controller->setNormalizedValue(0, 0.3);
    EXPECT_FALSE(controller->isAtDefault());
}

/** Records the edits a controller publishes. */
struct RecordingEditHandler final : Brimvale::Kmx::IEditHandler {
    Brimvale::tresult findInterface(const Brimvale::FUID&, void**) override { return -1; }
    // Lives on the stack of the test, so its references are not counted and release never deletes
    // it.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    Brimvale::tresult beginEdit(Brimvale::Kmx::ParamId) override { return 0; }
    Brimvale::tresult performEdit(Brimvale::Kmx::ParamId id, Brimvale::Kmx::ParamValue value) override {
        edits.emplace_back(int32_t(id), value);
        return 0;
    }
    Brimvale::tresult endEdit(Brimvale::Kmx::ParamId) override { return 0; }
    Brimvale::tresult restart(int32_t) override { return 0; }
    std::vector<std::pair<int32_t, double>> edits;
};

// Its tests make layer controllers over the test layer table.
using ModuleControllerInterfaceTest = SonvarTesting::LayerTableFixture;

TEST_F(ModuleControllerInterfaceTest, ThePlugControllerPartPublishesByTableIndex) {
    RecordingOwner owner;
    ControllerHandle controller(51, mixedTable(), &owner);
    void* found = nullptr;
    ASSERT_EQ(controller->findInterface(Brimvale::Kmx::IPlugController::iid, &found), Brimvale::kResultOk);
    auto* plug = static_cast<Brimvale::Kmx::IPlugController*>(found);
    EXPECT_EQ(plug->findValueByTitle("p", nullptr), Brimvale::kNotImplemented);

    RecordingEditHandler handler;
    controller->setEditHandler(&handler);
    controller->setNormalizedValue(mixedTable()[0].id, 0.75);
    // Drops the relay caused by setting the value, so that the one counted below can only come
    // from valueChanged.
    owner.relayed.clear();
    // Takes a position in the table, not an id, and looks up both id and current value there. The
    // handler must have seen exactly one edit, so setting the value above did not publish anything
    // by itself.
    EXPECT_EQ(plug->valueChanged(nullptr, 0), Brimvale::kResultOk);
    EXPECT_EQ(handler.edits, (std::vector<std::pair<int32_t, double>>{{mixedTable()[0].id, 0.75}}));
    EXPECT_EQ(owner.relayed.size(), 1u) << "then the change goes to the owner";
    // The table size is the first position past the end. It and -1 are refused without publishing
    // an edit.
    EXPECT_EQ(plug->valueChanged(nullptr, int32_t(mixedTable().size())), Brimvale::kInvalidArgument);
    EXPECT_EQ(plug->valueChanged(nullptr, -1), Brimvale::kInvalidArgument);
    EXPECT_EQ(handler.edits.size(), 1u);
    // Takes the handler off while it still exists: it is declared after the controller and so is
    // destroyed before it.
    controller->setEditHandler(nullptr);
    // Gives back the reference that findInterface added for the caller.
    plug->release();
}

TEST_F(ModuleControllerInterfaceTest, ControllersAnswerTheLayoutOfTheirProcessors) {
    ControllerHandle plain(52, mixedTable());
    // A plain controller has no layout, while layer and slot controllers answer with the one
    // shared layout object of their kind, which is why addresses are compared.
    EXPECT_EQ(plain->getComponentLayout(), nullptr);
    auto* layer = new Sonvar::LayerController(nullptr);
    auto* slot = new Sonvar::SlotController(nullptr);
    EXPECT_EQ(layer->getComponentLayout(), &Sonvar::layerComponentLayout());
    EXPECT_EQ(slot->getComponentLayout(), &Sonvar::slotComponentLayout());
    EXPECT_EQ(plain->defaultInputArrangement(), 3u);
    EXPECT_EQ(plain->defaultOutputArrangement(), 3u);
    slot->release();
    layer->release();
}

} // namespace
