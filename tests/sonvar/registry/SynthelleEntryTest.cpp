// The synth library's build of the plug-in SDK comes first (see the entry header).
#include "sonvar/registry/SynthelleEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brimvale/sdk/host/AudioFx.h"
#include "brimvale/sdk/host/AudioHost.h"
#include "brimvale/sdk/host/AudioPlatform.h"
#include "brimvale/sdk/host/IIdleHandler.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "sonvar/assignments/ObjectPaths.h"
#include "sonvar/core/ParameterTypeFloat.h"
#include "sonvar/registry/OscillatorParameterTables.h"
#include "sonvar/registry/StartupProcedures.h"
#include "sonvar/registry/SynthPluginFactory.h"
#include "tests/support/FreshProcess.h"

namespace {

namespace Entry = Brimvale::Synthelle;
using Brimvale::Kmx::AudioHost;
using Brimvale::Kmx::AudioPlatform;

// Takes a snapshot of the process-wide run log by index, so procedures that run later show only in
// a new call. The names come back in the order they ran.
std::vector<std::string> proceduresRun() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Sonvar::startupProceduresRun(); ++i)
        names.emplace_back(Sonvar::startupProcedureRunAt(i));
    return names;
}

// Compared element by element with the log, so a procedure that runs out of turn fails a test just
// as a missing one does.
const std::vector<std::string> kInitOrder = {"KmxHostContext", "InitSynthelle", "Sonvar3FilterBase",
                                             "MultiPointEnvelope", "TransferFunctions"};

// The cases of the procedures run in a process of their own: the procedure lists are the process's.

void initRunsTheProceduresOnceAndExitReleasesTheSingletons() {
    Entry::audioFxIdle(); // before init: nothing to call
    EXPECT_EQ(AudioPlatform::instance(), nullptr);

    ASSERT_TRUE(Entry::audioFxInit());
    EXPECT_EQ(proceduresRun(), kInitOrder);
    AudioPlatform* platform = AudioPlatform::instance();
    AudioHost* host = AudioHost::instance();
    ASSERT_NE(platform, nullptr);
    ASSERT_NE(host, nullptr);
    // The count is kept as a baseline because only "at least 1" is asserted for it. The later
    // checks are relative: a second init must give users + 1, and one exit must bring it back to
    // users.
    const int32_t users = Brimvale::Kmx::moduleUseCount();
    EXPECT_GE(users, 1);
    // The cast gives null if row 3 has another parameter type, and the assertion then stops the
    // case before the format and step are read.
    const auto* waveform = dynamic_cast<const Sonvar::ParameterTypeFloat*>(Sonvar::oscParameterTable().find(3)->type);
    ASSERT_NE(waveform, nullptr);
    EXPECT_EQ(waveform->format(), u"%.1f");
    EXPECT_EQ(waveform->step(), 0.5f);
    EXPECT_TRUE(Sonvar::printLayersByIndex()) << "the product's switches: layers printed by index";

    ASSERT_TRUE(Entry::audioFxInit()); // a second start: one more context user, nothing run
    EXPECT_EQ(proceduresRun().size(), kInitOrder.size());
    EXPECT_EQ(AudioPlatform::instance(), platform);
    EXPECT_EQ(Brimvale::Kmx::moduleUseCount(), users + 1);

    // The factory of a creation lives only for the creation; one still held goes at exit.
    Brimvale::Kmx::CPluginFactory* held = Sonvar::synthPluginFactory();
    // The factory is asked for here and deliberately not given back, so the exit below meets one
    // that is still held.
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(Entry::audioFxExit());
    // Exit procedures are logged in the same list as the init ones, so seven names are expected:
    // the five of init, then the two of exit in this order.
    std::vector<std::string> expected = kInitOrder;
    expected.insert(expected.end(), {"s_DefaultRow", "PluginFactory"});
    EXPECT_EQ(proceduresRun(), expected);
    EXPECT_EQ(Sonvar::existingSynthPluginFactory(), nullptr);
    EXPECT_EQ(AudioPlatform::instance(), nullptr);
    EXPECT_EQ(AudioHost::instance(), nullptr);
    // Two inits and one exit leave users + 1 - 1. Since users is at least 1, the singletons went
    // although the count had not reached zero: the first exit releases them however many inits
    // came before it.
    EXPECT_EQ(Brimvale::Kmx::moduleUseCount(), users);
    Entry::audioFxIdle(); // after exit: nothing to call

    ASSERT_TRUE(Entry::audioFxInit()); // new singletons, no procedure again
    EXPECT_NE(AudioPlatform::instance(), nullptr);
    // The log still has the same seven names after the third init, although the platform and host
    // were made anew. Singletons belong to a start of the module, the init procedures to the
    // process.
    EXPECT_EQ(proceduresRun(), expected);
    EXPECT_TRUE(Entry::audioFxExit());
    EXPECT_EQ(proceduresRun(), expected); // the exit list went with the first exit
}

TEST(SynthelleEntryTest, InitRunsTheProceduresOnceAndExitReleasesTheSingletons) {
    tonaro::testing::inAFreshProcess(initRunsTheProceduresOnceAndExitReleasesTheSingletons);
}

// Needs a process of its own because an early exit has a lasting effect: after it, no later init
// and exit pair in that process runs the exit procedures.
TEST(SynthelleEntryBeforeInitTest, ExitWithoutInitRunsNoExitProcedure) {
    tonaro::testing::inAFreshProcess([] {
        EXPECT_TRUE(Entry::audioFxExit());
        EXPECT_TRUE(proceduresRun().empty());
        ASSERT_TRUE(Entry::audioFxInit());
        EXPECT_EQ(proceduresRun(), kInitOrder);
        EXPECT_TRUE(Entry::audioFxExit());
        EXPECT_EQ(proceduresRun(), kInitOrder); // the exit list was dropped unrun
    });
}

// Creation answers with an object for each name in the table, even a wrong or null one. Whether a
// synth stands behind it has to be asked with isLoaded().
TEST(SynthelleEntryEffectTest, OnlyTheExactClassNameLoadsTheSynth) {
    ASSERT_TRUE(Entry::audioFxInit());
    const struct {
        // The names differ from the right one by case, by a trailing blank, by being empty and by
        // being null, so a comparison that folds case, trims or reads through null would show.
        const char* name;
        bool loads;
    } cases[] = {{"Synthelle", true}, {"synthelle", false}, {"Synthelle ", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        Entry::IAudioFx* fx = Entry::audioFxCreateEffect(c.name);
        ASSERT_NE(fx, nullptr) << (c.name ? c.name : "null");
        // The entry returns the plain interface, while the loaded flag is read from the host class
        // behind it, hence the cast.
        auto* host = dynamic_cast<Brimvale::Kmx::AudioFx*>(fx);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->isLoaded(), c.loads) << (c.name ? c.name : "null");
        // An effect without a synth stays callable: it reports no parameters and refuses
        // activation with 0. It is deleted below like a loaded one.
        if (!c.loads) {
            EXPECT_EQ(fx->parameterCount(), 0);
            EXPECT_EQ(fx->activate(), 0);
        }
        EXPECT_EQ(Sonvar::existingSynthPluginFactory(), nullptr); // released after loading
        Entry::audioFxDeleteEffect(fx);
    }
    // Deleting a null effect is accepted and does nothing that the rest of this case would notice.
    Entry::audioFxDeleteEffect(nullptr);

    // A loaded synth keeps what is set, activates, renders and idles.
    Entry::IAudioFx* fx = Entry::audioFxCreateEffect("Synthelle");
    ASSERT_EQ(fx->activate(), 1);
    constexpr uint32_t kFilterCutoff = 66;
    EXPECT_EQ(fx->queueParameterChange(kFilterCutoff, -1, 0.625), 1);
    // 0.625 is 5/8 and so exact in binary.
    EXPECT_DOUBLE_EQ(fx->normalizedValue(kFilterCutoff), 0.625);
    ASSERT_NE(fx->valueText(kFilterCutoff, 0.625), nullptr);
    EXPECT_STRNE(fx->valueText(kFilterCutoff, 0.625), "");
    // Inputs and outputs point at the same two arrays, so the block is processed in place.
    float left[64] = {}, right[64] = {};
    float* outputs[] = {left, right};
    float* inputs[] = {left, right};
    EXPECT_EQ(fx->process(inputs, 2, outputs, 2, 64), 1);
    // One idle handler is registered while the synth is active. It must be gone after shutdown(),
    // before the effect is deleted, or the platform would keep a pointer to a dead object.
    EXPECT_EQ(AudioPlatform::instance()->handlerCount(), 1u);
    Entry::audioFxIdle();
    EXPECT_EQ(fx->shutdown(), 1);
    EXPECT_EQ(AudioPlatform::instance()->handlerCount(), 0u);
    Entry::audioFxDeleteEffect(fx);
    EXPECT_TRUE(Entry::audioFxExit());
}

} // namespace

namespace {

/** An idle handler that calls back into the entry once, from inside its idle pass. */
class ReenteringIdleHandler final : public Brimvale::Kmx::IIdleHandler {
public:
    // The out pointer is cleared before the refusal, so a caller that ignores the result does not
    // go on with an uninitialised pointer. The caller must pass a valid address.
    Brimvale::tresult findInterface(const Brimvale::FUID&, void** obj) override {
        *obj = nullptr;
        return Brimvale::kNoInterface;
    }
    // Constant counts: the handler is a local variable in the test, so reference counting must
    // never lead to its deletion.
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }
    // The flag is set before the nested call. Were it set afterwards, a nested pass that reached
    // this handler again would recurse without end.
    void onIdle() override {
        if (entered_) return;
        entered_ = true;
        Entry::audioFxIdle();
    }

private:
    bool entered_ = false;
};

// GoogleTest runs suites whose names end in DeathTest before the others. In a debug build the
// statement must end its process with a message that matches "overlap". With NDEBUG the statement
// simply runs through, which is why the handler is also removed before it goes out of scope.
TEST(SynthelleEntryDeathTest, OverlappingEntryCallsStopADebugBuild) {
    EXPECT_DEBUG_DEATH(
        {
            Entry::audioFxInit();
            ReenteringIdleHandler handler;
            AudioPlatform::instance()->addIdleHandler(&handler);
            Entry::audioFxIdle();
            AudioPlatform::instance()->removeIdleHandler(&handler);
        },
        "overlap");
}

} // namespace
