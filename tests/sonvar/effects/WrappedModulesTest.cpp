// The three wrapped modules (EQ, multi delay, phaser): their parameter lists, the controller
// wrapper, and what each adds to the frame.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>

#include "brimvale/base/FDynamicMemoryStream.h"
#include "brimvale/effects/pluginset/eq/HighEndEQTable.h"
#include "brimvale/effects/pluginset/phaser/PhaserAlgo.h"
#include "brimvale/effects/pluginset/phaser/PhaserTable.h"
#include "brimvale/sdk/kmx/ModuleContext.h"
#include "sonvar/core/ParameterTypeLR.h"
#include "sonvar/core/ParameterTypeStringList.h"
#include "sonvar/effects/ParameterTypeHighEndEqFreq.h"
#include "sonvar/effects/WrappedEffectModules.h"
#include "sonvar/registry/StartupTables.h"
#include "tests/sonvar/effects/EffectModuleTesting.h"

namespace {

namespace Kmx = Brimvale::Kmx;
// The id of the Enable entry, which each of the three lists holds exactly once with flags 0 and a
// default of 1.0. It is the last entry of the delay and phaser lists, but in the EQ list the
// meters follow it.
constexpr int32_t kEnable = 0x7F02;

// An expected entry. Position and id are given separately because they can differ: entry 19 of the
// EQ list has id 38.
struct Row {
    int32_t index;
    int32_t id;
    const char16_t* title;
    const char16_t* shortTitle;
    double defaultNormalized;
    int32_t unitId;
    int32_t flags;
};

// Compares only the entries named in the rows, so positions left out, such as 4 in the EQ list,
// are not looked at. The search for Enable at the end does go through the whole list.
void expectRows(const Sonvar::WrappedModuleParameters& list, std::initializer_list<Row> rows, const char* module) {
    for (const Row& r : rows) {
        // A failed ASSERT leaves this helper but not the test that called it. It keeps the line
        // below from reading past the end of the list.
        ASSERT_LT(r.index, list.count()) << module;
        const Sonvar::ParameterDef& e = list.entries()[r.index];
        EXPECT_EQ(e.id, r.id) << module << " #" << r.index;
        EXPECT_EQ(e.title, std::u16string(r.title)) << module << " #" << r.index;
        EXPECT_EQ(e.shortTitle, std::u16string(r.shortTitle)) << module << " #" << r.index;
        // The stored name is the record's name: the short title, but "bypass" for the bypass.
        const std::u16string key = (r.flags & 0x10000) != 0 ? u"bypass" : r.shortTitle;
        // The key is a narrow string and the title text is UTF-16, so the key is widened character
        // by character. That is a true conversion for plain ASCII names only.
        EXPECT_EQ(std::u16string(e.key, e.key + std::char_traits<char>::length(e.key)), key) << module;
        // The expected defaults are written with six decimals, which puts them at most 5e-7 off.
        // The tolerance leaves room for that and still tells neighbouring settings apart.
        EXPECT_NEAR(e.defaultNormalized, r.defaultNormalized, 5e-6) << module << " #" << r.index;
        EXPECT_EQ(e.unitId, r.unitId) << module << " #" << r.index;
        EXPECT_EQ(e.flags, r.flags) << module << " #" << r.index;
    }
    int32_t enables = 0;
    for (int32_t i = 0; i < list.count(); ++i) enables += list.entries()[i].id == kEnable ? 1 : 0;
    EXPECT_EQ(enables, 1) << module;
}

/** A module's controller made and initialised with a started module context. */
template <class Controller> struct ControllerRig {
    // The order matters: the host exists first, the module context is started with it, and only
    // then is the controller made and initialised.
    ControllerRig() : host(new Kmx::AudioHost) {
        Kmx::initModuleContext(static_cast<Kmx::IHostApplication*>(host));
        // createInstance returns an FUnknown pointer. The cast goes down through IEditController,
        // the interface by which the controller is handed out, before it reaches the concrete
        // class.
        controller = static_cast<Controller*>(static_cast<Kmx::IEditController*>(Controller::createInstance(nullptr)));
        initialized = controller->initialize(static_cast<Kmx::IHostApplication*>(host));
    }
    // Takes everything down in the reverse order of the constructor. The host goes last because
    // both the module context and the controller were given it.
    ~ControllerRig() {
        controller->terminate();
        controller->release();
        Kmx::exitModuleContext();
        host->release();
    }
    Kmx::AudioHost* host;
    Controller* controller = nullptr;
    // A constructor cannot return the result of initialize, so it is kept here for the test to
    // check. It holds -1 until the call has been made.
    Brimvale::tresult initialized = -1;
};

// Gives the text a list entry's type shows for a normalised value. The buffer starts as zeros, so
// it reads as an empty string if the type writes nothing.
std::u16string text(const Sonvar::ParameterDef* def, double normalized) {
    char16_t buffer[64] = {};
    def->type->toString(normalized, buffer, 64);
    return buffer;
}

TEST(WrappedModulesTest, TheEQListAsItsFactoryBuildsIt) {
    // Creating the factory is what builds the list. The factory itself can go at once, because the
    // list outlives it.
    Sonvar::createEQModuleFactory()->release();
    const Sonvar::WrappedModuleParameters& list = Sonvar::eqModuleParameters();
    EXPECT_EQ(list.count(), 41);
    expectRows(list,
               {{0, 0, u"Low On", u"on1l", 1.0, 1, 0x1},
                {1, 1, u"Low Freq", u"freqlfl", 0.281062, 1, 0x1},
                {2, 2, u"Low Gain", u"gainlfl", 0.5, 1, 0x1},
                {3, 3, u"Low Q", u"qlfl", 0.052632, 1, 0x1},
                {5, 5, u"Low Mid Freq", u"freqp1l", 0.5, 2, 0x1},
                {9, 9, u"High Mid Freq", u"freqp2l", 0.72658, 3, 0x1},
                {12, 12, u"High On", u"on4l", 1.0, 4, 0x1},
                {13, 13, u"High Freq", u"freqhfl", 0.852495, 4, 0x1},
                {16, 16, u"OutputL", u"outputl", 0.5, 0, 0x40000001},
                {17, 17, u"LFTypeL", u"lftype", 0.0, 1, 0x40000001},
                {19, 38, u"AutoGain", u"autogain", 0.0, 0, 0x40000001},
                {20, 58, u"Invert1", u"invert1", 0.0, 0, 0x40000000},
                {24, 41, u"Bypass", u"Bypass", 0.0, 0, 0x10000},
                {25, 68, u"Reset", u"reset", 0.0, 0, 0x40000000},
                {26, 63, u"Show Spectrum", u"showSpectrum", 0.0, 0, 0x40000000},
                {27, kEnable, u"Enable", u"Enable", 1.0, 0, 0},
                {28, 42, u"OutVu 1", u"outputGain0", 0.952381, 5, 0xA00002},
                {34, 48, u"OutVu 7", u"outputGain6", 0.952381, 5, 0x40A00002},
                {40, 57, u"OutVu Max", u"maxOutputGain", 0.952381, 5, 0xA00002}},
               "EQ");
    EXPECT_EQ(text(Sonvar::findEQParameterDef(1), list.entries()[1].defaultNormalized), u"100");
    // The gains run from -12 to 12, so 0.75 is -12 + 0.75 * 24 = 6.0.
    EXPECT_EQ(text(Sonvar::findEQParameterDef(10), 0.75), u"6.0");
    EXPECT_EQ(Sonvar::findEQParameterDef(99), nullptr);
    // The four band-frequency types are four objects.
    std::set<const Sonvar::ParameterType*> types;
    for (int32_t id : {1, 5, 9, 13}) {
        const Sonvar::ParameterType* type = Sonvar::findEQParameterDef(id)->type;
        EXPECT_NE(dynamic_cast<const Sonvar::ParameterTypeHighEndEqFreq*>(type), nullptr) << id;
        types.insert(type);
    }
    // The set holds addresses, so two bands sharing one type object would bring the size below
    // four.
    EXPECT_EQ(types.size(), 4u);
    // Building again (a second registration) keeps the entries controllers point into.
    const Sonvar::ParameterDef* entries = list.entries();
    // Taken before the second registration so that the addresses can be compared afterwards. Equal
    // contents would not be enough, since a controller holding a pointer into a moved list would
    // be left with a dangling one.
    const Sonvar::ParameterType* lowFrequency = Sonvar::findEQParameterDef(1)->type;
    Sonvar::createEQModuleFactory()->release();
    EXPECT_EQ(list.entries(), entries);
    EXPECT_EQ(Sonvar::findEQParameterDef(1)->type, lowFrequency);
    // A second build that appended instead of recognising the finished list would show up as a
    // larger count.
    EXPECT_EQ(list.count(), 41);
}

TEST(WrappedModulesTest, TheBandFrequencyCurve) {
    Sonvar::ParameterTypeHighEndEqFreq type;
    // The curve is 20 + 19980 * n^e, with e chosen so that the middle is 1000 Hz: 0.5^e = 980 /
    // 19980 gives e = 4.349631. The other way, 100 Hz is (80 / 19980)^(1 / e) = 0.281062, the
    // default of Low Freq.
    EXPECT_NEAR(Sonvar::ParameterTypeHighEndEqFreq::curveExponent(), 4.349631, 1e-6);
    const struct {
        double hz;
        double normalized;
    } rows[] = {{1000.0, 0.5}, {20.0, 0.0}, {20000.0, 1.0}, {25000.0, 1.0}, {100.0, 0.281062}};
    // 25000 Hz lies above the range and is held at 1.0 instead of running past it.
    for (const auto& r : rows) EXPECT_NEAR(type.toNormalized(r.hz), r.normalized, 1e-6) << r.hz;
    EXPECT_NEAR(type.toPlain(0.5), 1000.0, 1000.0 * 1e-6);
    // createValue hands over a new object that the test owns, hence the release at the end.
    Brimvale::Binding::Value* value = type.createValue();
    auto* frequency = dynamic_cast<Sonvar::HighEndEqFreqValue*>(value);
    ASSERT_NE(frequency, nullptr);
    frequency->setNormalized(0.5f);
    // The value object works in float, so the tolerance is wider here than for the double
    // conversions above.
    EXPECT_NEAR(frequency->getValue(), 1000.0f, 0.01f);
    EXPECT_FLOAT_EQ(frequency->getNormalized(), 0.5f);
    value->release();
}

// The checks read the plug-in's own record table, not the module's list. The factory is created
// here as well, so the test also holds when it is run alone.
TEST(WrappedModulesTest, TheEQRecordChangesReachTheSynthSideRecords) {
    Sonvar::createEQModuleFactory()->release();
    namespace EQ = Brimvale::PluginSet::HighendEQPlugin;
    // Each of the four bands takes four records, in the order on, frequency, gain, Q. Gains are
    // therefore at 2, 6, 10 and 14, and the switches at 0, 4, 8 and 12.
    for (int32_t index : {2, 6, 10, 14}) {
        EXPECT_EQ(EQ::kEQTable[index].minimum, -12.0) << index;
        EXPECT_EQ(EQ::kEQTable[index].maximum, 12.0) << index;
    }
    for (int32_t index : {0, 4, 8, 12}) EXPECT_EQ(EQ::kEQTable[index].defaultValue, 1.0) << index;
}

TEST(WrappedModulesTest, TheEQProcessorSendsNoMeters) {
    auto* host = new Kmx::AudioHost;
    auto* eq = static_cast<Sonvar::HHighEndEQKmx*>(
        static_cast<Kmx::IAudioProcessor*>(Sonvar::HHighEndEQKmx::createInstance(nullptr)));
    EXPECT_EQ(eq->initialize(static_cast<Kmx::IHostApplication*>(host)), 0);
    auto* plugin = static_cast<Brimvale::PluginSet::HighendEQPlugin::HighEndEQKmx*>(eq->plugin());
    // Read after initialize, so this is the state in which the wrapper leaves its plug-in before
    // any audio runs.
    EXPECT_FALSE(plugin->metersOn());
    eq->terminate();
    eq->release();
    host->release();
}

TEST(WrappedModulesTest, TheMultiDelayListAndItsBalanceType) {
    Sonvar::createMultiDelayModuleFactory()->release();
    const Sonvar::WrappedModuleParameters& list = Sonvar::multiDelayModuleParameters();
    EXPECT_EQ(list.count(), 12);
    expectRows(list,
               {{0, 20, u"Tempo Sync", u"temposync1", 1.0, 1, 0x1},
                {1, 18, u"Sync Note", u"syncnote1", 0.473684, 1, 0x1},
                {2, 28, u"Low Freq", u"multifilterL", 0.040404, 2, 0x1},
                {3, 29, u"High Freq", u"multifilterH", 0.736842, 2, 0x1},
                {4, 30, u"Mix", u"Mix", 0.5, 1, 0x1},
                {5, 22, u"Bypass", u"Bypass", 0.0, 0, 0x10000},
                {6, 23, u"Feedback", u"feedbackoverall", 0.5, 1, 0x1},
                {7, 24, u"Feedback L/R", u"feedbackLR", 0.5, 1, 0x1},
                {8, 25, u"Time", u"delaytimeoverall", 0.099982, 1, 0x1},
                {9, 26, u"Time L/R", u"delayLR", 0.5, 1, 0x1},
                {10, 27, u"Mode", u"delaymode", 0.0, 1, 0x1},
                {11, kEnable, u"Enable", u"Enable", 1.0, 0, 0}},
               "multi delay");
    // Time L/R runs from -1 for left to 1 for right, so the default 0.5 is -1 + 0.5 * 2 = 0 and
    // reads as "C".
    const Sonvar::ParameterDef* balance = Sonvar::findMultiDelayParameterDef(26);
    ASSERT_NE(dynamic_cast<const Sonvar::ParameterTypeLR*>(balance->type), nullptr);
    EXPECT_DOUBLE_EQ(balance->type->toPlain(0.5), 0.0);
    EXPECT_DOUBLE_EQ(balance->type->toNormalized(-1.0), 0.0);
    EXPECT_DOUBLE_EQ(balance->type->toNormalized(1.0), 1.0);
    EXPECT_EQ(text(balance, 0.5), u"C");
    const Sonvar::ParameterDef* time = Sonvar::findMultiDelayParameterDef(25);
    EXPECT_NEAR(time->type->toPlain(0.0), 0.1, 1e-9);
    EXPECT_NEAR(time->type->toPlain(1.0), 5000.0, 1e-9);
    EXPECT_EQ(text(Sonvar::findMultiDelayParameterDef(30), 0.5), u"50");
}

TEST(WrappedModulesTest, ThePhaserRateBeforeAnyControllerPassesUnchanged) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, before any controller
    // The statement runs in a child process that answers through its exit code: 0 only if the rate
    // index is still -1 and both conversions return their input exactly. What it does to static
    // state does not reach the other tests.
    EXPECT_EXIT(
        {
            Sonvar::createPhaserModuleFactory()->release();
            const bool unchanged = Sonvar::phaserRateIndex() == -1 && Sonvar::phaserRateToPlugin(1, 0.5) == 0.5 &&
                                   Sonvar::phaserRateToEngine(1, 0.099099) == 0.099099;
            std::exit(unchanged ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(WrappedModulesTest, ThePhaserListItsRateBothWaysAndItsRecords) {
    Sonvar::createPhaserModuleFactory()->release();
    namespace Phaser = Brimvale::PluginSet::PhaserPlugin;
    EXPECT_FLOAT_EQ(Phaser::Algo32::phaserMixRampTime, 0.1f);
    EXPECT_EQ(Phaser::kPhaserTable[1].maximum, 10.0);
    EXPECT_STREQ(Phaser::kPhaserTable[1].format, "%.2f");
    EXPECT_EQ(Phaser::kPhaserTable[2].defaultValue, 0.0);
    EXPECT_EQ(Phaser::kPhaserTable[10].defaultValue, 50.0);

    // The tests on the plug-in's records above need only the factory. From here on a controller
    // exists, and that is what makes the rate conversion work.
    ControllerRig<Sonvar::HPhaserController> rig;
    EXPECT_EQ(rig.controller->parameterCount(), 13);
    const Sonvar::WrappedModuleParameters& list = Sonvar::phaserModuleParameters();
    expectRows(list,
               {{0, 0, u"Mix", u"mix", 0.5, 0, 0x1},
                {1, 1, u"Rate", u"rate", 0.5, 1, 0x1},
                {2, 16, u"Tempo Sync", u"temposync", 0.0, 0, 0x1},
                {3, 17, u"Sync Note", u"syncnote", 0.0, 4, 0x1},
                {4, 2, u"Depth", u"width", 0.5, 1, 0x1},
                {5, 3, u"Low Cut", u"filterL", 0.040404, 2, 0x1},
                {6, 4, u"High Cut", u"filterH", 0.574468, 2, 0x1},
                {8, 6, u"Mod Mode", u"modmode", 0.0, 0, 0x40000001},
                {9, 7, u"Mod Manual", u"modall", 0.0, 3, 0x40000001},
                {10, 15, u"Phase", u"spatial", 0.5, 0, 0x1},
                {11, 18, u"Bypass", u"Bypass", 0.0, 0, 0x10000},
                {12, kEnable, u"Enable", u"Enable", 1.0, 0, 0}},
               "phaser");
    // The position of Rate in the list. Before any controller is made this is -1, and the rate
    // then passes through unconverted.
    EXPECT_EQ(Sonvar::phaserRateIndex(), 1);
    const struct {
        double engine;
        double plugin;
    } rates[] = {{0.5, 0.099099}, {0.0, 0.0}, {1.0, 1.0}};
    // The ends agree on both scales, but the engine's middle is only 0.099099 on the plug-in's
    // scale. Converting back stretches that part of the range, so the rounding of the six-decimal
    // figures grows and the second tolerance is wider.
    for (const auto& r : rates) {
        EXPECT_NEAR(rig.controller->toPluginValue(1, r.engine), r.plugin, 1e-6) << r.engine;
        EXPECT_NEAR(rig.controller->toEngineValue(1, r.plugin), r.engine, 1e-5) << r.plugin;
    }
    auto* processor = static_cast<Sonvar::HPhaserKmx*>(
        static_cast<Kmx::IAudioProcessor*>(Sonvar::HPhaserKmx::createInstance(nullptr)));
    // The processor converts exactly as the controller does, and can do so without having been
    // initialised. If the two differed, a rate set in the controller would sound different from
    // what it shows.
    EXPECT_NEAR(processor->toPluginValue(1, 0.5), 0.099099, 1e-6);
    EXPECT_EQ(processor->toPluginValue(15, 0.25), 0.25); // "Phase" is the plug-in's spatial scale
    processor->release();
    const Sonvar::ParameterDef* phase = list.findParameterDef(15);
    EXPECT_EQ(text(phase, 0.25), u"45");
    EXPECT_EQ(phase->type->unit(), u"°");
}

TEST(WrappedModulesTest, TheControllerFillsItsListsFromThePluginAndGuardsItsRange) {
    Sonvar::createMultiDelayModuleFactory()->release();
    ControllerRig<Sonvar::HMultiDelayController> rig;
    ASSERT_EQ(rig.initialized, 0);
    // Sync Note and Mode are lists whose texts come from the plug-in, so they have items only once
    // a controller has been initialised. The assertion on the rig's result above guards that.
    for (int32_t id : {18, 27}) {
        auto* list = dynamic_cast<const Sonvar::ParameterTypeStringList*>(Sonvar::findMultiDelayParameterDef(id)->type);
        ASSERT_NE(list, nullptr) << id;
        EXPECT_GT(list->itemCount(), 1) << id;
    }
    EXPECT_FALSE(Sonvar::multiDelayModuleParameters().hasPendingListTypes());
    Kmx::ParameterInfo info{};
    EXPECT_EQ(rig.controller->parameterCount(), 12);
    // Twelve parameters make 0 to 11 the valid range, so -1 and 12 are its two nearest neighbours
    // outside. Position 11 is the last entry, Enable.
    EXPECT_EQ(rig.controller->describeParameter(-1, info), -1);
    EXPECT_EQ(rig.controller->describeParameter(12, info), -1);
    EXPECT_EQ(rig.controller->describeParameter(11, info), 0);
    EXPECT_EQ(info.id, uint32_t(kEnable));
    // Values reach the plug-in controller first; Enable stays the engine's.
    EXPECT_EQ(rig.controller->setNormalizedValue(23, 0.75), 0);
    // The value is read back from both sides, so neither the plug-in's controller nor the wrapper
    // can lag behind the other.
    EXPECT_DOUBLE_EQ(rig.controller->plugin()->normalizedValue(23), 0.75);
    EXPECT_DOUBLE_EQ(rig.controller->normalizedValue(23), 0.75);
    EXPECT_EQ(rig.controller->setNormalizedValue(kEnable, 0.0), 0);
    EXPECT_DOUBLE_EQ(rig.controller->normalizedValue(kEnable), 0.0);
    // A processor's plug-in takes values only from its blocks' changes: the engine queues them.
    EXPECT_EQ(rig.controller->sendAllValues(nullptr), -1);
}

/** A controller wrapper whose plug-in controller is missing. */
class BareController final : public Sonvar::InternalKMX3EditWrapperBase {
public:
    // Hands the base a list and no plug-in controller. The base receives the list by reference, so
    // the list must outlive the controller, as the order of declaration in the test below ensures.
    explicit BareController(Sonvar::WrappedModuleParameters& list) : InternalKMX3EditWrapperBase(list) {}
};

TEST(WrappedModulesTest, AControllerWithoutItsPluginRefusesEveryForwardingOperation) {
    Sonvar::WrappedModuleParameters list;
    auto* controller = new BareController(list);
    Brimvale::FDynamicMemoryStream stream;
    EXPECT_EQ(controller->pluginPeerInterface(), nullptr);
    EXPECT_EQ(controller->pluginQuery(), -1);
    EXPECT_EQ(controller->initialize(nullptr), -1);
    EXPECT_EQ(controller->loadState(&stream), -1);
    EXPECT_EQ(controller->saveState(&stream), -1);
    EXPECT_EQ(controller->loadPluginState(&stream), -1);
    EXPECT_EQ(controller->setEditHandler(nullptr), -1);
    EXPECT_EQ(controller->notify(nullptr), -1);
    // A view is returned as a pointer, so the refusal is null here and not -1.
    EXPECT_EQ(controller->createView("editor"), nullptr);
    EXPECT_EQ(controller->setNormalizedValueAt(3, 0, 0.5), -1);
    // The controller wrapper refuses to end without its plug-in, whereas the processor wrapper
    // answers the same call with 0.
    EXPECT_EQ(controller->terminate(), -1);
    controller->release();
}

} // namespace

namespace {

TEST(WrappedModulesTest, EachWrappedModuleOwnsOneListAndLockFromStartUp) {
    Sonvar::buildStartupTables();
    Sonvar::WrappedModuleParameters* lists[3] = {&Sonvar::eqModuleParameters(), &Sonvar::multiDelayModuleParameters(),
                                                 &Sonvar::phaserModuleParameters()};
    // Asking a second time must give the same object. An accessor that built a new list on each
    // call would fail here.
    EXPECT_EQ(lists[0], &Sonvar::eqModuleParameters());
    EXPECT_EQ(lists[1], &Sonvar::multiDelayModuleParameters());
    EXPECT_EQ(lists[2], &Sonvar::phaserModuleParameters());
    std::set<const void*> distinct;
    for (Sonvar::WrappedModuleParameters* list : lists) {
        distinct.insert(list);
        distinct.insert(&list->lock());
    }
    // Three lists and three locks make six addresses. Because the set holds bare addresses, a lock
    // lying at the very start of its list would share the list's address and lower the count.
    EXPECT_EQ(distinct.size(), 6u);
}

TEST(WrappedModulesTest, ControllersMadeOnTwoThreadsAtOnceShareOneList) {
    Sonvar::createPhaserModuleFactory()->release(); // as the engine makes it before any controller
    auto* host = new Kmx::AudioHost;
    // The module context is started before the threads, so the two of them race only in making the
    // controllers.
    Kmx::initModuleContext(static_cast<Kmx::IHostApplication*>(host));
    Brimvale::FUnknown* made[2] = {};
    // Each thread writes a slot of its own, and both are joined before the slots are read, so the
    // test itself needs no lock.
    std::thread first([&] { made[0] = Sonvar::HPhaserController::createInstance(nullptr); });
    std::thread second([&] { made[1] = Sonvar::HPhaserController::createInstance(nullptr); });
    first.join();
    second.join();
    const Sonvar::WrappedModuleParameters& list = Sonvar::phaserModuleParameters();
    int32_t enables = 0;
    for (int32_t i = 0; i < list.count(); ++i) enables += list.entries()[i].id == kEnable ? 1 : 0;
    // If both threads had completed the list, Enable would be in it twice.
    EXPECT_EQ(enables, 1);
    for (Brimvale::FUnknown* controller : made) {
        ASSERT_NE(controller, nullptr);
        auto* wrapper = static_cast<Sonvar::HPhaserController*>(static_cast<Kmx::IEditController*>(controller));
        EXPECT_EQ(wrapper->parameterCount(), list.count());
        // Compares addresses: both controllers refer to the module's one list and not to copies of
        // it.
        EXPECT_EQ(&wrapper->parameters(), &list);
        controller->release();
    }
    // The controllers were released in the loop above, so nothing made under the module context is
    // left when it ends. The host follows last.
    Kmx::exitModuleContext();
    host->release();
}

} // namespace
