// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/core/AssignmentList.h"
#include "sonvar/core/AssignmentRegistry.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/MIDIMonitor.h"
#include "sonvar/core/ParameterAssignmentProc.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/SlotDoc.h"
#include "sonvar/registry/SynthAssignmentTable.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthParameterTable.h"
#include "sonvar/registry/SynthellePlugController.h"
#include "sonvar/registry/VintarroDoc.h"
#include "sonvar/registry/VintarroProcessor.h"
#include "tests/support/TwoThreadsAtOnce.h"

namespace {

namespace Kmx = Brimvale::Kmx;
using Sonvar::SynthellePlugController;

// The number of leading rows of the synth parameter table that the host list takes over. The table
// itself is longer: its row at index 290 is the first one that is not in this part of the list.
constexpr int32_t kHostRows = 290;
constexpr Kmx::ParamId kFilterCutoff = 66;
constexpr Kmx::ParamId kPolyphony = 8;

// Keeps only the low part of each 16-bit unit, which is enough for the ASCII titles and numbers
// compared here. The text must end in a zero unit, as nothing else stops the loop.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text) out += char(*text);
    return out;
}

/** The module's classes registered; an initialised controller, and optionally a plug processor
    it is connected to. */
class SynthellePlugTest : public testing::Test {
protected:
    // The module is started once for the suite and stopped after its last test. Every controller
    // and processor of the fixture therefore has to be released inside its own test.
    static void SetUpTestSuite() { ASSERT_TRUE(Brimvale::Synthelle::audioFxInit()); }
    static void TearDownTestSuite() { Brimvale::Synthelle::audioFxExit(); }

    SynthellePlugTest() { controller->initialize(nullptr); }
    // The order matters: the two sides are disconnected while both are still initialised, then
    // each is terminated, then released. They are reference counted, so release() takes the place
    // of delete. Without connect() there is no processor to take down.
    ~SynthellePlugTest() override {
        if (processor != nullptr) {
            controller->disconnect(processor);
            controller->terminate();
            processor->terminate();
            processor->release();
        } else {
            controller->terminate();
        }
        controller->release();
    }
    // Called only by the tests that need an engine. A failed ASSERT here leaves this function but
    // not the calling test, which would then go on with a processor that is not connected.
    void connect() {
        processor = new Sonvar::PlugProcessor(&Sonvar::synthModuleDescription());
        processor->initialize(nullptr);
        ASSERT_EQ(controller->connect(processor), Brimvale::kResultOk);
    }
    // The bytes are copied out because the stream, and the memory it owns, ends with this
    // function.
    std::vector<uint8_t> state() {
        Brimvale::FMemoryStream stream;
        EXPECT_EQ(controller->writeState(&stream), Brimvale::kResultOk);
        return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
    }
    // The vector is taken by value, so the memory handed to the stream lives until readState() has
    // returned.
    Brimvale::tresult restore(SynthellePlugController& target, std::vector<uint8_t> bytes) {
        Brimvale::FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        return target.readState(&stream);
    }
    // Writes the word in little-endian order: 0x28400000 becomes 00 00 40 28. The caller must
    // leave four bytes from "at" onwards, since nothing is checked here.
    static void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(word >> (8 * i));
    }
    Sonvar::ISlotDoc* slot() { return controller->instanceDoc()->getSlot(0); }

    SynthellePlugController* controller = new SynthellePlugController;
    Sonvar::PlugProcessor* processor = nullptr;
};

TEST_F(SynthellePlugTest, TheListHoldsTheHostRowsThenVoicesStepsAndControllers) {
    // 419 is 1 voice counter + 32 steps of 9 fields (288) + 130 controllers with the ids 0x1000000
    // to 0x1000081.
    EXPECT_EQ(controller->parameterCount(), kHostRows + 419);
    const struct {
        // A step field has the id 2048 + 16 * step + k with k from 1 to 9, while the list packs
        // the fields without gaps at kHostRows + 1 + 9 * step + (k - 1). Step 31, k = 9 is thus at
        // 1 + 279 + 8 = 288. Controller n is at kHostRows + 289 + n.
        int32_t index;
        Kmx::ParamId id;
        const char* title;
        double defaultValue;
        int32_t unitId;
    } rows[] = {
        {0, Kmx::ParamId(Sonvar::synthParameterTable().rows[0].id), nullptr, -1, 0},
        {kHostRows - 1, Kmx::ParamId(Sonvar::synthParameterTable().rows[kHostRows - 1].id), nullptr, -1, 0},
        {kHostRows, 2000, "NumVoices", -1, 0},
        {kHostRows + 1, 2049, "Active", -1, 0},                       // step 0
        {kHostRows + 288, 2048 + 16 * 31 + 9, "Legato", -1, 0},       // step 31
        {kHostRows + 289, 0x1000000, "BankSel.MSB", 0.0, 0x1000001},
        {kHostRows + 296, 0x1000007, "MainVolume", 1.0, 0x1000001},
        {kHostRows + 299, 0x100000A, "Pan", 0.5, 0x1000001},
        {kHostRows + 289 + 66, 0x1000042, "Sostenuto ", 0.0, 0x1000001},
        {kHostRows + 289 + 75, 0x100004B, "SoundCont 6", 0.0, 0x1000001},
        {kHostRows + 289 + 102, 0x1000066, "Contr. 102", 0.0, 0x1000001},
        {kHostRows + 418, 0x1000081, "PitchBend", 0.5, 0x1000001},
    };
    for (const auto& row : rows) {
        Kmx::ParameterInfo info;
        ASSERT_EQ(controller->describeParameter(row.index, info), Brimvale::kResultOk) << row.index;
        EXPECT_EQ(info.id, row.id) << row.index;
        // A null title, a negative default and a unit id of 0 in the table mean "not checked", so
        // a row states only what it is about.
        if (row.title != nullptr) {
            EXPECT_EQ(narrow(info.title), row.title) << row.index;
        }
        if (row.defaultValue >= 0) {
            EXPECT_EQ(info.defaultNormalizedValue, row.defaultValue) << row.index;
        }
        if (row.unitId != 0) {
            EXPECT_EQ(info.unitId, row.unitId) << row.index;
        }
    }
    Kmx::ParameterInfo past;
    // Valid indexes run from 0 to count - 1. The first index past the end and a negative one both
    // get kResultFalse.
    EXPECT_EQ(controller->describeParameter(kHostRows + 419, past), Brimvale::kResultFalse);
    EXPECT_EQ(controller->describeParameter(-1, past), Brimvale::kResultFalse);
    EXPECT_NE(Sonvar::synthParameterTable().rows[kHostRows].id, 0) << "Mod1Source follows the host rows";
    EXPECT_EQ(Sonvar::synthParameterTable().rows[kHostRows].id, Sonvar::SynthParam::kModSource1);
}

TEST_F(SynthellePlugTest, IdsRouteToStepsControllersVoicesOrTheLayerDocument) {
    // A synth parameter is the layer document's.
    EXPECT_EQ(controller->setNormalizedValue(kFilterCutoff, 0.25), Brimvale::kResultOk);
    // The value is read from the document itself as well as through the controller, so a
    // controller that merely cached it would fail.
    EXPECT_DOUBLE_EQ(controller->layerDoc()->normalizedValue(int32_t(kFilterCutoff)), 0.25);
    EXPECT_DOUBLE_EQ(controller->normalizedValue(kFilterCutoff), 0.25);
    char16_t text[128] = {};
    EXPECT_EQ(controller->valueToText(kFilterCutoff, 0.25, text), Brimvale::kResultOk);
    EXPECT_FALSE(narrow(text).empty());

    // A step field is a field of the user-arpeggio data: step 3's transpose (k = 4).
    const Kmx::ParamId transpose = 2048 + 16 * 3 + 4;
    // The whole data block is captured before and after the edit, to show that setting one step
    // field really rewrites the stored arpeggio data.
    Brimvale::FMemoryStream before;
    ASSERT_EQ(controller->layerDoc()->getParamData(Sonvar::SynthParam::kArpUserData, &before), 0);
    // The setter takes normalised values from 0 to 1, so the plain 12 is converted first. Reading
    // it back converts twice, hence the small tolerance below.
    const double plus12 = controller->plainToNormalized(transpose, 12.0);
    EXPECT_EQ(controller->setNormalizedValue(transpose, plus12), Brimvale::kResultOk);
    EXPECT_NEAR(controller->normalizedToPlain(transpose, controller->normalizedValue(transpose)), 12.0, 1e-9);
    EXPECT_NEAR(controller->normalizedToPlain(transpose - 16, controller->normalizedValue(transpose - 16)), 0.0, 1e-9)
        << "the step before keeps its transpose";
    Brimvale::FMemoryStream after;
    ASSERT_EQ(controller->layerDoc()->getParamData(Sonvar::SynthParam::kArpUserData, &after), 0);
    EXPECT_NE(std::vector<uint8_t>(before.getData(), before.getData() + before.getSize()),
              std::vector<uint8_t>(after.getData(), after.getData() + after.getSize()));
    // Step ids whose field number is no step row belong to the layer document (and are none).
    EXPECT_FALSE(SynthellePlugController::isFixedRowId(2048));
    // 2058 is 2048 + 10, one past the last field of step 0, and 2048 itself would be field 0. 2057
    // is field 9, the last valid one.
    EXPECT_FALSE(SynthellePlugController::isFixedRowId(2058));
    EXPECT_TRUE(SynthellePlugController::isFixedRowId(2057));

    // Controllers read back what was set while no engine took it; the voice counter answers 0;
    // neither changes the state.
    const std::vector<uint8_t> saved = state();
    for (const auto& [id, readBack] : {std::pair{Kmx::ParamId(0x1000007), 0.9}, std::pair{Kmx::ParamId(0x1000081), 0.9},
                                       std::pair{Kmx::ParamId(2000), 0.0}}) {
        // The write is accepted with kResultOk even for the voice counter, which still reads 0. A
        // host thus cannot tell from the result alone that a value was kept.
        EXPECT_EQ(controller->setNormalizedValue(id, 0.9), Brimvale::kResultOk) << id;
        EXPECT_EQ(controller->normalizedValue(id), readBack) << id << ": no engine";
    }
    EXPECT_EQ(state(), saved);
    // The display text is the normalised value on the 0 to 127 scale: 100/127 shows as "100".
    EXPECT_EQ(controller->valueToText(0x1000007, 100.0 / 127.0, text), Brimvale::kResultOk);
    EXPECT_EQ(narrow(text), "100");
}

TEST_F(SynthellePlugTest, AControllerReadsBackWhatTheAudioThreadStoresMeanwhile) {
    // The audio thread stores the MIDI controllers it is sent in the engine's monitor; the host
    // reads them back through the controller on the controller's thread.
    connect();
    Sonvar::MIDIMonitor* monitor = processor->getEngine()->getMidiMonitor(0);
    ASSERT_NE(monitor, nullptr);
    constexpr Kmx::ParamId kMainVolume = 0x1000007;
    // Read before the threads start, because the reader may run before the first store and must
    // then still see this value.
    const double initial = controller->normalizedValue(kMainVolume);
    // Both values are exact as float and as double, so the comparison with == holds without a
    // tolerance.
    const float stored[] = {0.25f, 0.75f};
    // Thread 1 plays the audio thread and the other the host. A read may give the initial value or
    // either stored one, but never a mixture, which is what a torn or unsynchronised value would
    // show.
    tonaro::test::runOnTwoThreadsAtOnce(500, [&](int thread, int round) {
        if (thread == 1) {
            // Controller number 7 corresponds to the id 0x1000000 + 7 read on the other side. The
            // stored value alternates with the round.
            monitor->setController(0, 7, round, stored[round % 2]);
        } else {
            const double read = controller->normalizedValue(kMainVolume);
            EXPECT_TRUE(read == initial || read == stored[0] || read == stored[1]) << read;
        }
    });
    // The last of the 500 rounds is 499, an odd one, so 0.75 must be what remains once both
    // threads are done.
    EXPECT_EQ(controller->normalizedValue(kMainVolume), stored[1]);
}

TEST_F(SynthellePlugTest, AHostChangeIsNotQueuedAgainButTheControllersOwnChangesAre) {
    connect();
    Sonvar::Engine* engine = processor->getEngine();
    ASSERT_NE(controller->layerDoc()->audioProcessor(), nullptr) << "attached to the engine";
    // Connecting may already have queued changes, so the checks count from this size and not from
    // zero.
    const uint32_t queued = engine->incomingQueue().size();
    EXPECT_EQ(controller->setNormalizedValue(kFilterCutoff, 0.4), Brimvale::kResultOk);
    EXPECT_EQ(engine->incomingQueue().size(), queued) << "the host sends its own change";
    // Outside a host call the same parameter is sent on. This is the way of a change that the
    // controller makes itself and the engine would otherwise never hear of.
    controller->sendParameterToProcessor(int32_t(kFilterCutoff), 0.5);
    EXPECT_EQ(engine->incomingQueue().size(), queued + 1);
    // A host call for another parameter adds nothing, so the total ends at queued + 2 and not + 3.
    // It also shows that the suppression ends with the call: the next line is queued again.
    EXPECT_EQ(controller->setNormalizedValue(kPolyphony, 0.3), Brimvale::kResultOk);
    controller->sendParameterToProcessor(int32_t(kFilterCutoff), 0.6); // no host call running now
    EXPECT_EQ(engine->incomingQueue().size(), queued + 2);
}

TEST_F(SynthellePlugTest, EveryHostRowReachesAProcessorThroughTheEnginesPlugTable) {
    connect();
    const Sonvar::AssignmentRegistry* table = processor->getEngine()->plugParameterTable();
    ASSERT_NE(table, nullptr);
    // The layer document has a processor only once the controller is connected. It is the
    // reference that the "@plug/" rows are compared with.
    Sonvar::ModuleProcessor* layerModule = controller->layerDoc()->audioProcessor();
    ASSERT_NE(layerModule, nullptr);
    int32_t converted = 0;
    for (const Sonvar::SynthAssignment& row : Sonvar::synthAssignments()) {
        // Exactly one assignment is required per id. None would lose the host's change and two
        // would apply it twice. The list is read only after this has been asserted.
        const Sonvar::AssignmentRegistry::FoundList found = table->lookUp(row.synthId);
        ASSERT_EQ(found.count, 1) << row.synthId << " " << row.path;
        Sonvar::ModuleProcessor* target = found.list->assignments()[0]->target();
        EXPECT_NE(target, nullptr) << row.synthId;
        // The layer module's own rows (oscillator type and wave, envelopes ...) go to its processor.
        if (row.path.starts_with("@plug/")) {
            EXPECT_EQ(target, layerModule) << row.synthId;
            ++converted;
        }
    }
    // Keeps the branch above from passing unnoticed: if no path had the prefix any more, the loop
    // alone would still succeed.
    EXPECT_EQ(converted, 50);
}

TEST_F(SynthellePlugTest, TheStateRoundTripsBehindItsHeader) {
    controller->setNormalizedValue(kFilterCutoff, 0.3);
    controller->setNormalizedValue(kPolyphony, controller->plainToNormalized(kPolyphony, 16.0));
    const std::vector<uint8_t> bytes = state();
    ASSERT_GT(bytes.size(), 16u);
    // Three little-endian words; the first is the version, 0x28400000.
    const uint8_t header[] = {0x00, 0x00, 0x40, 0x28, 0x01, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x7F};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12), std::vector<uint8_t>(std::begin(header), std::end(header)));
    // The fourth word, at offset 12, is the size of what follows. It does not count the 16 header
    // bytes.
    EXPECT_EQ(uint32_t(bytes[12]) | uint32_t(bytes[13]) << 8 | uint32_t(bytes[14]) << 16 | uint32_t(bytes[15]) << 24,
              bytes.size() - 16);

    // A second controller that shares nothing with the first, so the values it shows after the
    // restore can only come from the bytes. The fixture does not know it, so it is terminated and
    // released by hand.
    auto* target = new SynthellePlugController;
    target->initialize(nullptr);
    // Makes sure that the default is not 0.3 already, or the check after the restore would prove
    // nothing.
    EXPECT_NE(target->layerDoc()->normalizedValue(int32_t(kFilterCutoff)), 0.3);
    ASSERT_EQ(restore(*target, bytes), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(target->normalizedValue(kFilterCutoff), 0.3);
    EXPECT_NEAR(target->normalizedToPlain(kPolyphony, target->normalizedValue(kPolyphony)), 16.0, 1e-9);
    // A restore has to put the bank's program back into slot 0, not just load it into the bank.
    EXPECT_EQ(target->instanceDoc()->getSlot(0)->getProgram(), target->instanceDoc()->getBank()->getProgram(0));
    target->terminate();
    target->release();
}

TEST_F(SynthellePlugTest, BadStatesAreRefusedAndLeaveTheParametersAndTheProgram) {
    controller->setNormalizedValue(kFilterCutoff, 0.3);
    const std::vector<uint8_t> good = state();
    // The live value is moved away from the saved 0.3, so a refused state that had been applied in
    // part would show as 0.3.
    controller->setNormalizedValue(kFilterCutoff, 0.6);
    Sonvar::IProgramDoc* program = slot()->getProgram();
    ASSERT_NE(program, nullptr);

    // Each case overwrites one word at offset "at" and then cuts the bytes to "keep". The cases
    // that only cut write the version word back unchanged.
    struct Case {
        const char* what;
        size_t at;
        uint32_t word;
        size_t keep;
        Brimvale::tresult answer;
    };
    const size_t all = good.size();
    // The size limits are tested at their edges: 16 MiB + 1 is one byte over the limit, and all -
    // 16 + 1 claims one byte more than follows the header.
    const Case refused[] = {
        {"size 0", 12, 0, all, -1},
        {"size past 16 MiB", 12, 16 * 1024 * 1024 + 1, all, -1},
        {"size of 256 MiB", 12, 0x10000000, all, -1},
        {"size past the bytes", 12, uint32_t(all - 16 + 1), all, -1},
        {"cut short", 0, 0x28400000, all - 1, -1},
        {"header cut short", 0, 0x28400000, 10, -1},
        {"an archive that does not read", 20, 0xDEADBEEF, all, -1},
    };
    for (const Case& c : refused) {
        std::vector<uint8_t> bytes = good;
        // The word is written before the bytes are cut, while the buffer still has its full
        // length. After the resize to 10 bytes not every offset would be valid.
        putWord(bytes, c.at, c.word);
        // The archive case spoils two words, offsets 20 to 27, and leaves the first four bytes of
        // the payload as they were. The header stays correct, so the refusal comes from reading
        // the archive.
        if (c.at == 20) putWord(bytes, 24, 0xDEADBEEF);
        bytes.resize(c.keep);
        EXPECT_EQ(restore(*controller, bytes), c.answer) << c.what;
        EXPECT_DOUBLE_EQ(controller->normalizedValue(kFilterCutoff), 0.6) << c.what;
        // The pointer is compared, so the slot must hold the very same program and not an equal
        // copy.
        EXPECT_EQ(slot()->getProgram(), program) << c.what << ": the program plays again";
    }
    // Versions up to 0x27FFFFFF carry the size as the third word.
    std::vector<uint8_t> old = good;
    // Dropping bytes 8 to 11 moves the size from offset 12 to offset 8 and makes the header 12
    // bytes long, as the older layout has it. The payload stays the same.
    old.erase(old.begin() + 8, old.begin() + 12);
    putWord(old, 0, 0x08007FFF);
    // Too old a version answers 1, while damaged bytes answer -1. 0x08007FFF is the last version
    // refused and 0x08008000 the first one read.
    EXPECT_EQ(restore(*controller, old), 1) << "a version before the oldest";
    EXPECT_DOUBLE_EQ(controller->normalizedValue(kFilterCutoff), 0.6);
    putWord(old, 0, 0x08008000);
    EXPECT_EQ(restore(*controller, old), Brimvale::kResultOk);
    EXPECT_DOUBLE_EQ(controller->normalizedValue(kFilterCutoff), 0.3);
}

TEST_F(SynthellePlugTest, ASecondInitializeKeepsTheTreeAndMakesANewLayerDocument) {
    Sonvar::InstanceDoc* tree = controller->instanceDoc();
    // Kept only to compare addresses later. It must not be read through after terminate().
    Sonvar::VintarroDoc* layer = controller->layerDoc();
    ASSERT_NE(tree, nullptr);
    // terminate() drops the assignments and the object context but not the document tree, which is
    // why code after it may still ask for instanceDoc().
    controller->terminate();
    EXPECT_EQ(controller->assignments(), nullptr);
    EXPECT_EQ(controller->objectContext(), nullptr);
    EXPECT_EQ(controller->instanceDoc(), tree);
    // The second initialize() finds the tree and reuses it, while the layer document and the
    // assignments are built again. Pointers to the layer document must be fetched anew.
    controller->initialize(nullptr);
    EXPECT_EQ(controller->instanceDoc(), tree);
    EXPECT_NE(controller->layerDoc(), layer);
    EXPECT_NE(controller->assignments(), nullptr);
}

} // namespace

namespace {

// Three starts of the module in one process: what one start makes is gone at its exit, and the
// next start makes it afresh. Changing an arpeggio controller's polarity reads every matrix row,
// empty ones too.
TEST(SynthelleModuleRestartTest, EachStartOfTheModuleWorksOnWhatItMadeItself) {
    constexpr Kmx::ParamId kArpCtrl2Polarity = 1140;
    // The second and third rounds each begin after a full exit, so a pointer kept from an earlier
    // start would be used there.
    for (int start = 0; start < 3; ++start) {
        ASSERT_TRUE(Brimvale::Synthelle::audioFxInit()) << start;
        // Both objects are made after the init and released before the exit of the same round.
        // Nothing of them may outlive the start they belong to.
        auto* processor = new Sonvar::PlugProcessor(&Sonvar::synthModuleDescription());
        auto* controller = new SynthellePlugController;
        processor->initialize(nullptr);
        controller->initialize(nullptr);
        ASSERT_EQ(controller->connect(processor), Brimvale::kResultOk);
        EXPECT_EQ(controller->setNormalizedValue(kArpCtrl2Polarity, 1.0), Brimvale::kResultOk) << start;
        EXPECT_EQ(controller->normalizedValue(kArpCtrl2Polarity), 1.0) << start;
        controller->disconnect(processor);
        controller->terminate();
        processor->terminate();
        processor->release();
        controller->release();
        EXPECT_TRUE(Brimvale::Synthelle::audioFxExit()) << start;
    }
}

} // namespace
