/*
 * Tests the layers around the phaser algorithm. PhaserImp turns the host's tempo and a note value
 * into a sweep rate, PhaserKmx loads state and runs blocks through that implementation, and
 * PhaserController turns normalized values into text. Results are mostly read from the inner
 * algorithm through phaser(), so a value has to pass through the layer under test first.
 */
#include <gtest/gtest.h>

#include <string>

#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"
#include "brimvale/effects/pluginset/phaser/PhaserController.h"
#include "brimvale/effects/pluginset/phaser/PhaserImp.h"
#include "brimvale/effects/pluginset/phaser/PhaserKmx.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "tests/brimvale/effects/pluginset/EffectPluginHarness.h"

namespace {

using namespace Brimvale::PluginSet::PhaserPlugin;
using namespace Brimvale::Kmx;

// The tempo is filled in even when it is marked invalid, so a test can tell whether the flag or
// the number is obeyed.
ProcessContext tempoContext(double bpm, bool valid = true) {
    ProcessContext context;
    context.state = valid ? ProcessContext::kTempoValid : 0;
    context.tempo = bpm;
    return context;
}

std::unique_ptr<Algo32::PhaserImp> stereoImp() {
    auto imp = std::make_unique<Algo32::PhaserImp>(512, 48000.0);
    imp->setChannelCounts(2, 2, 0);
    return imp;
}

// At 120 bpm a quarter note lasts 0.5 s, so note 2 gives 2 Hz. The rows fit runs of six note
// lengths from 1/1 to 1/32: straight from 0, triplet from 6, dotted from 12. Note 8 is thus a
// quarter triplet, 2 x 1.5 = 3 Hz, and note 14 a dotted quarter, 2 / 1.5 = 1.333 Hz.
TEST(PhaserImp, TempoSyncTurnsNoteValuesIntoSweepRates) {
    struct Case {
        double note;
        float hz;
    } cases[] = {{2, 2.0f}, {0, 0.5f}, {8, 3.0f}, {14, 1.3333334f}, {5, 16.0f}};
    for (const Case& c : cases) {
        auto imp = stereoImp();
        imp->setParameter(kSyncNoteId, c.note);
        ProcessContext context = tempoContext(120.0);
        imp->setProcessContext(&context);
        EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), c.hz) << c.note;
    }
}

TEST(PhaserImp, HostRateWaitsWhileSyncedAndReturnsWhenSyncGoesOff) {
    auto imp = stereoImp();
    ProcessContext context = tempoContext(120.0);
    imp->setProcessContext(&context);
    EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), 0.5f);
    // The new rate is stored in the parameter entry but held back from the algorithm until sync is
    // switched off below.
    imp->setParameter(kRateId, 3.0);
    EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), 0.5f);
    EXPECT_EQ(imp->getParameterEntries()[1].value, 3.0);

    // No valid tempo: the last rate stays.
    imp->setParameter(kSyncNoteId, 2);
    // If the flag were ignored, 90 bpm with note 2 would give 1.5 Hz.
    ProcessContext invalid = tempoContext(90.0, false);
    imp->setProcessContext(&invalid);
    EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), 0.5f);
    // The same tempo again after a note change takes effect (the last tempo was cleared).
    imp->setProcessContext(&context);
    EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), 2.0f);

    imp->setParameter(kTempoSyncId, 0.0);
    EXPECT_FALSE(imp->isTempoSynced());
    EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), 3.0f);
    imp->setProcessContext(&context);
    EXPECT_FLOAT_EQ(imp->phaser().sweepRate(), 3.0f);
}

TEST(PhaserKmx, StateRecordsInAnyOrderLoadTheSameValuesAnd64BitIsRefused) {
    auto* host = new AudioHost();
    auto* phaser = new PhaserKmx();
    effecttest::prepare(*phaser, host, nullptr, 48000.0, 512, true);
    Brimvale::FDynamicMemoryStream stream;
    effecttest::writeState(stream, 3 * 144, {{15, 20.0}, {0, 80.0}, {7, 40.0}});
    ASSERT_EQ(phaser->setState(&stream), Brimvale::kResultOk);
    // Borrowed from the plug-in, so it is read only before terminate() and release(). The checks
    // below combine the three records: position 0.4 plus spread 0.2 gives 0.6 on channel 1.
    auto& imp = *dynamic_cast<Algo32::PhaserImp*>(phaser->algorithmAccessor()->algo32Accessor());
    EXPECT_FLOAT_EQ(imp.phaser().spread(), 0.2f);
    EXPECT_FLOAT_EQ(imp.phaser().dryTarget(0), 0.4f * 0.5f); // mix 80 %
    EXPECT_NEAR(imp.phaser().positionTarget(1), 0.6f, 1e-6f);
    EXPECT_EQ(phaser->canProcessSampleSize(kSample64), Brimvale::kResultFalse);
    EXPECT_EQ(phaser->getTailSamples(), 48000u);

    // A block with a side chain runs the envelope routine.
    effecttest::Block block(256, 0.1f, 2);
    for (auto& channel : block.side)
        std::fill(channel.begin(), channel.end(), 0.5f);
    EXPECT_EQ(phaser->process(block.data), Brimvale::kResultOk);
    EXPECT_GT(imp.phaser().envelopeAt(0, 255), 0.0f);
    phaser->terminate();
    phaser->release();
    host->release();
}

TEST(PhaserController, ListTextsFollowTheirRoundingRules) {
    auto* host = new AudioHost();
    // Where a module context is used, it must exist before the controller and go after it. The
    // host is released last because both were given a pointer to it.
    if constexpr (!kAppSide) initModuleContext(static_cast<IHostApplication*>(host));
    auto* controller = new PhaserController();
    controller->initialize(static_cast<IHostApplication*>(host));
    struct Case {
        uint32_t id;
        double normalized;
        // Switches flip at exactly 0.5. The note list has 18 entries, so entry n sits at n / 17
        // and 6 / 17 selects entry 6.
        const char* text;
    } cases[] = {{6, 0.5, "Manual"}, {6, 0.49, "Auto"}, {17, 6.0 / 17, "1 / 1 T"}, {17, 1.0, "1 / 32 D"},
                 {16, 0.7, "On"},    {0, 0.5, "50 %"},  {1, 0.0, "0.0 Hz"}};
    for (const Case& c : cases) {
        char16_t text[128] = {};
        EXPECT_EQ(controller->valueToText(c.id, c.normalized, text), Brimvale::kResultOk);
        std::string narrow;
        for (const char16_t* t = text; *t != 0; ++t)
            narrow.push_back(char(*t));
        EXPECT_EQ(narrow, c.text) << c.id << " " << c.normalized;
    }
    EXPECT_EQ(controller->createView(PhaserController::kViewName), nullptr);
    EXPECT_EQ(controller->firstPageIds(), (std::vector<int32_t>{1, 5, 0}));
    controller->terminate();
    controller->release();
    if constexpr (!kAppSide) exitModuleContext();
    host->release();
}

} // namespace
