// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brimvale/base/FMemoryStream.h"
#include "sonvar/assignments/ModulationMatrixDoc.h"
#include "sonvar/assignments/ModulationMatrixRowDoc.h"
#include "sonvar/core/Engine.h"
#include "sonvar/core/PlugProcessor.h"
#include "sonvar/documents/BankDoc.h"
#include "sonvar/documents/BusDoc.h"
#include "sonvar/documents/DocumentEditOwner.h"
#include "sonvar/documents/EffectModuleDoc.h"
#include "sonvar/documents/InstanceDoc.h"
#include "sonvar/documents/MidiModuleDoc.h"
#include "sonvar/documents/ProgramDoc.h"
#include "sonvar/documents/ZoneDoc.h"
#include "sonvar/registry/SynthModuleDescription.h"
#include "sonvar/registry/SynthParameterIds.h"
#include "sonvar/registry/SynthellePlugController.h"
#include "sonvar/registry/VintarroController.h"
#include "sonvar/registry/VintarroDoc.h"
#include "sonvar/registry/VintarroDocumentEdits.h"

namespace {

using namespace Sonvar;
using Brimvale::Kmx::ParamId;

// text8() may be null, and building a std::string from null is undefined, so that case becomes an
// empty name.
std::string nameOf(IObjectDoc* doc) {
    Brimvale::String text(doc->getName());
    return text.text8() != nullptr ? text.text8() : "";
}

// An empty result stands for a failed read as well as for an empty text. Tests that need to tell
// them apart must compare with a text that is not empty.
std::string textOf(ModulationMatrixRowDoc& row, int32_t id) {
    Brimvale::String text;
    if (row.getParamString(id, text) != 0 || text.text8() == nullptr) return {};
    return text.text8();
}

/** The plug controller with its tree, connected to a plug processor so that forwarded changes
    show in the engine's queue. */
class VintarroControllerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Brimvale::Synthelle::audioFxInit()); }
    static void TearDownTestSuite() { Brimvale::Synthelle::audioFxExit(); }
    // Both sides are initialised before they are connected. The result of connect() is not checked
    // here.
    VintarroControllerTest() {
        plug->initialize(nullptr);
        processor->initialize(nullptr);
        plug->connect(processor);
    }
    // The controller and processor are parted before either is terminated, and released only after
    // both have been.
    ~VintarroControllerTest() override {
        plug->disconnect(processor);
        plug->terminate();
        processor->terminate();
        processor->release();
        plug->release();
    }
    VintarroController& controller() { return *plug->layerDoc()->controller(); }
    IProgramDoc* program() { return plug->instanceDoc()->getBank()->getProgram(0); }
    IBusDoc* bus() { return program()->getBus(0); }
    // Asking for a row creates it if it is not there, so merely looking at a row can change the
    // matrix.
    ModulationMatrixRowDoc& row(int32_t r) {
        return *static_cast<ZoneDoc*>(program()->getZone(0))->getModulationMatrix()->getOrCreateRow(r);
    }
    // The current length of the engine's queue. The tests compare it before and after a call, as
    // its absolute value depends on what connecting has queued.
    uint32_t queued() { return processor->getEngine()->incomingQueue().size(); }
    /** The normalised row "Source" value of a plain source number. */
    double rowSource(int32_t plain) { return row(0).getModuleController()->plainToNormalized(0x10001, plain); }
    std::vector<std::string> insertNames() {
        std::vector<std::string> names;
        for (int32_t i = 0; i < bus()->getInsertCount(); ++i) names.push_back(nameOf(bus()->getInsert(i)));
        return names;
    }
    /** A packed order of kinds, position 0 first. */
    static double order(VintarroController& c, std::vector<int32_t> kinds) {
        // Three bits per position, so a kind must lie between 0 and 7. {4, 7, 3, 1, 2, 5, 6} packs
        // to 4 + 56 + 192 + 512 + 8192 + 163840 + 1572864 = 1745660. Seven kinds need 21 bits.
        int32_t packed = 0;
        for (size_t i = 0; i < kinds.size(); ++i) packed |= kinds[i] << (3 * i);
        return c.plainToNormalized(ParamId(SynthParam::kEffectOrder), packed);
    }

    SynthellePlugController* plug = new SynthellePlugController;
    PlugProcessor* processor = new PlugProcessor(&synthModuleDescription());
};

TEST_F(VintarroControllerTest, HostChangesAreForwardedOnlyWhenTheyChangeAndMatrixOnesNever) {
    constexpr int32_t kFilterCutoff = 66, kMod3Dest = 832;
    const uint32_t before = queued();
    EXPECT_EQ(controller().setParameter(kFilterCutoff, VintarroController::kHostSide, 0.3), 0);
    EXPECT_EQ(queued(), before + 1);
    // The same value again returns 0 like a real change; only the queue shows that nothing was
    // sent.
    EXPECT_EQ(controller().setParameter(kFilterCutoff, VintarroController::kHostSide, 0.3), 0);
    EXPECT_EQ(queued(), before + 1) << "unchanged: not forwarded";
    EXPECT_EQ(controller().setParameter(kFilterCutoff, 0, 0.4), 0);
    EXPECT_EQ(queued(), before + 1) << "the engine side converts on the controller";

    // The row's own conversion supplies the normalised value, so the synth parameter and the row
    // can be compared directly.
    const double destination = row(2).getModuleController()->plainToNormalized(0xA0001, 5);
    EXPECT_EQ(controller().setParameter(kMod3Dest, VintarroController::kHostSide, destination), 0);
    EXPECT_DOUBLE_EQ(row(2).normalizedValue(0xA0001), destination) << "row 2's destination";
    // The row already holds the next value: a changed synth value that is not forwarded queues
    // nothing at all.
    const double other = row(3).getModuleController()->plainToNormalized(0xA0001, 7);
    Sonvar::DocumentEditOwner owner(&row(3));
    // Row 3 is written directly first. The parameter set below, kMod3Dest + 10, is the destination
    // of that row, so it will find its value already there.
    row(3).setNormalizedValue(&owner, 0xA0001, 0, other);
    // Taken after the direct write, which may itself have queued something.
    const uint32_t rowsWritten = queued();
    EXPECT_EQ(controller().setParameter(kMod3Dest + 10, VintarroController::kHostSide, other), 0);
    EXPECT_EQ(queued(), rowsWritten) << "a matrix parameter is never forwarded";
}

TEST_F(VintarroControllerTest, MatrixSourcesTakeModulesTextsAndTheirDefaultPolarity) {
    constexpr int32_t kMod1Source = 810, kMod1SrcNE = 813;
    // Synth source 1 is mono LFO 1: a module source with its reference, bipolar.
    controller().setParameter(kMod1Source, VintarroController::kHostSide, rowSource(1));
    // The synth's source numbers are not the row's: synth source 1 is stored in the row as source
    // 19, a module source that needs a reference text to say which module.
    EXPECT_EQ(row(0).getParamPlain(0x10001), 19.0);
    auto* lfo = dynamic_cast<IModulationSource*>(program()->getMidiModule(1));
    ASSERT_NE(lfo, nullptr);
    // The expected text is built from the module itself, so the check does not depend on how a
    // reference is spelled.
    Brimvale::String reference = formatSourceRef(lfo, 0);
    EXPECT_EQ(textOf(row(0), 0x10002), reference.text8());
    EXPECT_EQ(row(0).getParamPlain(0x10003), 1.0) << "Bipolar";

    // A MIDI controller source: the number goes into "Info" as 110 + n; unipolar.
    controller().setParameter(kMod1Source, VintarroController::kHostSide, rowSource(17));
    // This source keeps its number in the row, unlike source 1, which became 19. The polarity
    // changes from bipolar to unipolar with the source, without being set.
    EXPECT_EQ(row(0).getParamPlain(0x10001), 17.0);
    EXPECT_EQ(row(0).getParamPlain(0x10003), 0.0) << "Unipolar";
    const double two = controller().plainToNormalized(ParamId(kMod1SrcNE), 2);
    controller().setParameter(kMod1SrcNE, VintarroController::kHostSide, two);
    EXPECT_EQ(textOf(row(0), 0x10002), "112");
    // Source 3: the number writes nothing.
    controller().setParameter(kMod1Source, VintarroController::kHostSide, rowSource(3));
    // Read after the source has changed, since a change of source may rewrite this text. The
    // number 5 would have given "115" had it been written.
    const std::string info = textOf(row(0), 0x10002);
    controller().setParameter(kMod1SrcNE, VintarroController::kHostSide, controller().plainToNormalized(ParamId(kMod1SrcNE), 5));
    EXPECT_EQ(textOf(row(0), 0x10002), info);
}

TEST_F(VintarroControllerTest, ArpeggioControllersWriteTheirRowsThePhrasePlayerAndPolarities) {
    // Rows 24..26 take controllers 110..112 from the program tree.
    EXPECT_EQ(textOf(row(25), 0x10002), "111");
    controller().setParameter(1140, VintarroController::kHostSide, 1.0); // ArpCtrl2Polarity: bipolar
    EXPECT_EQ(row(25).getParamPlain(0x10003), 1.0);
    EXPECT_EQ(row(24).getParamPlain(0x10003), 0.0) << "another controller's row";
    controller().setParameter(1143, VintarroController::kHostSide, 1.0); // ArpCtrl2On
    // The on switch goes to the phrase player, MIDI module 0, as its parameter 128, and not to a
    // matrix row as the polarity does.
    EXPECT_EQ(dynamic_cast<ParameterProxyImp*>(program()->getMidiModule(0))->normalizedValue(128), 1.0);
    const double destination = row(26).getModuleController()->plainToNormalized(0xA0001, 3);
    controller().setParameter(1135, VintarroController::kHostSide, destination); // ArpCtrl3Dest
    EXPECT_DOUBLE_EQ(row(26).normalizedValue(0xA0001), destination);
}

TEST_F(VintarroControllerTest, TheEffectOrderReordersByNameOnlyForAnArrangementOfThePresentInserts) {
    // Kind n is the n-th name here: 1 is "Mod", 4 "Resonator" and 7 "EQ". The kinds {4, 7, 3, ...}
    // therefore begin with Resonator, EQ, Phaser.
    const std::vector<std::string> built = {"Mod", "Vintage Ensemble", "Phaser", "Resonator", "Delay", "Reverb", "EQ"};
    ASSERT_EQ(insertNames(), built);
    struct Case {
        const char* what;
        std::vector<int32_t> kinds;
        std::vector<std::string> after;
    };
    const std::vector<std::string> reordered = {"Resonator", "EQ", "Phaser", "Mod", "Vintage Ensemble", "Delay", "Reverb"};
    // The cases build on each other: the first reorders the inserts, the next three must leave
    // that arrangement alone, and the last brings the built order back. Changing their sequence
    // changes what each one shows.
    const Case cases[] = {
        {"the default order", {4, 7, 3, 1, 2, 5, 6}, reordered},
        {"the current order", {4, 7, 3, 1, 2, 5, 6}, reordered},
        {"a kind twice", {1, 1, 3, 4, 5, 6, 7}, reordered},
        {"an empty field", {1, 2, 3, 4, 5, 6, 0}, reordered},
        {"back to the built order", {1, 2, 3, 4, 5, 6, 7}, built},
    };
    for (const Case& c : cases) {
        controller().setParameter(SynthParam::kEffectOrder, VintarroController::kHostSide, order(controller(), c.kinds));
        EXPECT_EQ(insertNames(), c.after) << c.what;
    }
    // Two inserts of one kind: the order stays whatever is asked.
    bus()->getInsert(6)->setName(Brimvale::String("Delay"));
    const std::vector<std::string> twoDelays = {"Mod", "Vintage Ensemble", "Phaser", "Resonator", "Delay", "Reverb", "Delay"};
    controller().setParameter(SynthParam::kEffectOrder, VintarroController::kHostSide, order(controller(), {4, 7, 3, 1, 2, 5, 6}));
    EXPECT_EQ(insertNames(), twoDelays);
}

TEST_F(VintarroControllerTest, LegacyLfoSyncBecomesTheNewSyncModeAndRetrigger) {
    struct Case {
        double enable, mode;
        int32_t syncMode, retrigger;
    };
    // With enable at 0 both results are 0, whatever the mode says. With it at 1, modes 1 and 2
    // give sync mode 1 and pass through as the retrigger, while mode 0 gives sync mode 2 and no
    // retrigger.
    const Case cases[] = {{0, 1, 0, 0}, {1, 1, 1, 1}, {1, 2, 1, 2}, {1, 0, 2, 0}};
    VintarroController& c = controller();
    c.setLegacyLfoSync(true);
    for (const Case& k : cases) {
        // The new parameters, 140 and 141, are read only after both old ones are set, because the
        // result depends on the pair.
        c.setParameter(116, 0, c.plainToNormalized(116, k.enable));
        c.setParameter(117, 0, c.plainToNormalized(117, k.mode));
        EXPECT_EQ(c.normalizedToPlain(140, c.normalizedValue(140)), k.syncMode) << k.enable << "/" << k.mode;
        EXPECT_EQ(c.normalizedToPlain(141, c.normalizedValue(141)), k.retrigger) << k.enable << "/" << k.mode;
    }
    c.setLegacyLfoSync(false);
    // The last case left sync mode at 2, and enable 0 would turn it into 0 if it were still
    // converted. That is what makes the unchanged 2 below meaningful.
    c.setParameter(116, 0, 0.0);
    EXPECT_EQ(c.normalizedToPlain(140, c.normalizedValue(140)), 2) << "without the flag nothing is converted";
}

TEST_F(VintarroControllerTest, ArpeggioDataIsThePhrasePlayersAndTheEngineReadsBack) {
    auto* phrase = dynamic_cast<ParameterProxyImp*>(program()->getMidiModule(0));
    Brimvale::FMemoryStream mine, theirs;
    // The controller's id and the phrase player's 105 must give the same bytes, since both stand
    // for one piece of data.
    ASSERT_EQ(controller().getParamDataAt(SynthParam::kArpUserName, &mine, 0), 0);
    ASSERT_EQ(phrase->getParamData(105, &theirs), 0);
    EXPECT_EQ(std::vector<uint8_t>(mine.getData(), mine.getData() + mine.getSize()),
              std::vector<uint8_t>(theirs.getData(), theirs.getData() + theirs.getSize()));
    // 66 is a plain value parameter, so asking for its data fails with -1.
    EXPECT_EQ(controller().getParamDataAt(66, &mine, 0), -1) << "no data parameter";

    // The read-back takes the documents' values without forwarding.
    applyEffectOrder(*bus(), 7 | 6 << 3 | 5 << 6 | 4 << 9 | 3 << 12 | 2 << 15 | 1 << 18);
    ParameterProxyImp* proxy = phrase;
    Sonvar::DocumentEditOwner owner(program()->getMidiModule(0));
    // Set on the phrase player itself, again past the controller. Its parameter 151 is what the
    // controller shows as 1144.
    proxy->setNormalizedValue(&owner, 151, 0, 1.0);
    const uint32_t before = queued();
    plug->layerDoc()->syncFromEngine();
    // The packed order passes through a normalised double, so it is rounded to the nearest whole
    // number before it is compared. An error of one would already name another order.
    EXPECT_EQ(std::lround(controller().normalizedToPlain(ParamId(SynthParam::kEffectOrder),
                                                         controller().normalizedValue(ParamId(SynthParam::kEffectOrder)))),
              7 | 6 << 3 | 5 << 6 | 4 << 9 | 3 << 12 | 2 << 15 | 1 << 18);
    EXPECT_EQ(controller().normalizedValue(1144), 1.0) << "ArpCtrl3On";
    EXPECT_EQ(queued(), before);

    // Pushing every value writes the documents again: the effect order comes back.
    plug->layerDoc()->pushAllToEngine();
    // "EQ" is kind 7, the first kind in the order that was read back.
    EXPECT_EQ(nameOf(bus()->getInsert(0)), "EQ");
}

} // namespace
