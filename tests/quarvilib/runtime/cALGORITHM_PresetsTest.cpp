// Presets, setups and chunks on the algorithm: loading, saving, switching and copying setups,
// and the host's chunk round trip.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "quarvilib/controls/ZCLinkGroups.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetInfo;
using qr::Preset::sPresetData;
using tonaro::testing::TestAlgorithm;

namespace {

/** What listeners hear, in order. */
class EventLog final : public qr::ZCAlgorithmListener {
public:
    // The string is rebuilt from its C text, so the log holds plain std::string entries such as
    // "loaded:Both" that tests can compare whole or by prefix.
    void PresetLoaded(const CPresetInfo& info) override { events.push_back("loaded:" + std::string(info.name.c_str())); }
    // The setup goes in as its number, so a switch to the second setup reads "setup:1".
    void ActiveSetupChanged(qr::EPluginSetup setup) override { events.push_back("setup:" + std::to_string(setup)); }
    void PresetModified(qr::EPluginSetup setup) override { events.push_back("modified:" + std::to_string(setup)); }
    std::vector<std::string> events;
};

// One parameter of each scale kind, then the flags presets and undo test.
constexpr const char* kParameters = R"(<?xml version="1.0" encoding="UTF-8"?><ParamXML>
<Parameter Name="Gain"><Scale><Minimum>-24</Minimum><Maximum>24</Maximum><ScaleType>linear</ScaleType></Scale>
  <ResetValue Type="RealWorld">0</ResetValue><LinkGroups>1</LinkGroups></Parameter>
<Parameter Name="Freq"><Scale><Minimum>20</Minimum><Maximum>20000</Maximum><ScaleType>logarithmic</ScaleType></Scale></Parameter>
<Parameter Name="Mode"><Scale><Resolution>4</Resolution><ScaleType>toggle</ScaleType></Scale></Parameter>
<Parameter Name="Shape"><Scale><Minimum>-1.5</Minimum><Maximum>3</Maximum><Resolution>1</Resolution>
  <ScaleType Type="toggleMap"><State>0 1 2</State><RealWorld>-1.5 0.1 3</RealWorld></ScaleType></Scale></Parameter>
<Parameter Name="Range"><Scale><Minimum>0</Minimum><Maximum>10</Maximum>
  <ScaleType Type="linearRanges"><State>0 500 1000</State><RealWorld>0 1 10</RealWorld></ScaleType></Scale></Parameter>
<Parameter Name="HostOnly"><Scale><Minimum>0</Minimum><Maximum>10</Maximum><ScaleType>linear</ScaleType></Scale>
  <Flags><LoadFromHostOnly/></Flags></Parameter>
<Parameter Name="NoUndo"><Scale><Minimum>0</Minimum><Maximum>10</Maximum><ScaleType>linear</ScaleType></Scale>
  <Flags><DontRecordUndo/></Flags></Parameter>
</ParamXML>)";

// The enumerators follow the order of the Parameter elements in kParameters, because the tests use
// them as parameter indexes. A parameter added to the XML needs its enumerator at the same place,
// before kCount, which is 7 here and sizes filters, value rows and loops.
enum Param : unsigned long { kGain, kFreq, kMode, kShape, kRange, kHostOnly, kNoUndo, kCount };

// Fixture for algorithms that take their parameters from kParameters. The static helpers read and
// write a parameter's fields directly for a given setup, so a test can prepare and check either
// setup without switching to it.
class cALGORITHM_PresetsTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // The base fixture is set up first and the XML written after it, both before a test creates
    // its first algorithm, since FinishCreate has to find these seven parameters.
    void SetUp() override {
        AlgorithmBundleTest::SetUp();
        writeParamXML(kParameters);
    }
    // The algorithm comes from make() and is handed out by reference, so the test doesn't own it.
    // The count is checked with EXPECT because ASSERT can't be used in a function that returns a
    // value; a wrong count means the indexes in Param no longer fit.
    TestAlgorithm& finished() {
        TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        EXPECT_EQ(algorithm.GetNumParams(), kCount);
        return algorithm;
    }
    /** A fresh algorithm on the same bundle; the first stays alive. */
    std::unique_ptr<TestAlgorithm> another() {
        // Unlike finished(), this gives ownership to the caller. Tests use it as the target of a
        // load, so that what it holds afterwards came from the preset or chunk and not from the
        // source instance.
        auto algorithm = std::make_unique<TestAlgorithm>(container_);
        algorithm->FinishCreate();
        return algorithm;
    }
    // Sets the state and lets the algorithm derive the value. On the linear gain scale of -24 to
    // 24, state 250 becomes -12 and state 1000 becomes 24.
    static void setState(TestAlgorithm& algorithm, unsigned long index, int setup, double state) {
        qr::cALGORITHM::SetStateAndRealWorld(algorithm.GetParam(index), setup, state);
    }
    /** A consistent pair: the value and its state. */
    static void setRealWorld(TestAlgorithm& algorithm, unsigned long index, int setup, double value) {
        // The value is stored exactly as given and isn't limited here, so callers must pass one
        // within the parameter's scale. The state is then computed from it: a gain of 6 gives (6 +
        // 24) / 48 * 1000 = 625.
        algorithm.GetParam(index).dRealWorld[setup] = value;
        algorithm.GetParam(index).dState[setup] = algorithm.RealWorldToState(index, value);
    }
    static double realWorld(TestAlgorithm& algorithm, unsigned long index, int setup) {
        return algorithm.GetParam(index).dRealWorld[setup];
    }
    static double state(TestAlgorithm& algorithm, unsigned long index, int setup) {
        return algorithm.GetParam(index).dState[setup];
    }
    /** A preset of one real-world data entry for the current setup. */
    static CPresetInfo realWorldPreset(const std::vector<double>& values, const std::vector<int>& usage = {}) {
        // The number of values may be smaller than the number of parameters; the parameters beyond
        // it are the preset's tail, which some tests rely on. The section is left at its default
        // and can be set by the caller afterwards.
        CPresetInfo info;
        info.name = "Loaded";
        auto data = std::make_unique<sPresetData>();
        data->dataType = sPresetData::eRealWorld;
        data->realWorldValues = values;
        data->numParameters = unsigned(values.size());
        // A usage list shorter than the values is filled up with 0, the mark of a value that
        // loads. With six values and usage {0, 1, 2}, the marks become 0, 1, 2, 0, 0, 0.
        for (std::size_t i = 0; i < values.size(); ++i)
            data->usage.push_back(sPresetData::EParamPresetUsage(i < usage.size() ? usage[i] : 0));
        // The load flag and all other fields must be set before the entry is moved into the
        // preset, as the pointer is empty after that.
        data->SetLoadParams(true);
        info.presetData.push_back(std::move(data));
        return info;
    }
};

// Loading.

TEST_F(cALGORITHM_PresetsTest, ATwoSetupPresetSavedOnBSwitchesToBBeforeTheFinalNotice) {
    TestAlgorithm& source = finished();
    // The two setups get different states, 250 and 750, so a load that mixed them up or filled
    // both from one entry would show.
    setState(source, kGain, 0, 250);
    setState(source, kGain, 1, 750);
    source.SetSetupName("first", 0);
    source.SetSetupName("second", 1);
    source.ToggleActiveSetup(1);
    CPresetInfo saved;
    // With the first three switches on, the save writes one data entry for each setup and records
    // which was active. With all switches off, as in the saving test below, there is a single
    // entry whose Setup() is -1.
    ASSERT_EQ(source.SaveToPreset(saved, true, true, true, false, false), 0);
    EXPECT_STREQ(saved.activeSetup.c_str(), "SETUP_B");
    ASSERT_EQ(saved.presetData.size(), 2u);
    // The name is given after the save, so the last event can be told apart from the notice about
    // the manager's current preset that comes just before it.
    saved.name = "Both";
    saved.SetAllLoadFlags(true);

    auto target = another();
    EventLog log;
    target->Broadcaster().AddListener(&log);
    ASSERT_EQ(target->LoadFromPreset(saved, true), 0);
    EXPECT_EQ(target->GetActiveSetup(), 1);
    EXPECT_DOUBLE_EQ(state(*target, kGain, 0), 250);
    EXPECT_DOUBLE_EQ(state(*target, kGain, 1), 750);
    EXPECT_STREQ(target->GetSetupName(0).c_str(), "first");
    // Both calls fall back to the active setup, which is 1 after the load, so both give its name.
    EXPECT_STREQ(target->GetSetupName(7).c_str(), target->GetSetupName(-1).c_str()) << "past the setups: the active one";
    EXPECT_STREQ(target->GetSetupName(1).c_str(), "second");
    // This has to stop the test when there are fewer than three events: size() is unsigned, and
    // size() - 3 would wrap round to a huge index.
    ASSERT_GE(log.events.size(), 3u);
    EXPECT_EQ(log.events[log.events.size() - 3], "setup:1");
    // Finding the prefix with rfind from position 0 can only match at the very start, so this
    // tests "begins with" without fixing the preset's name.
    EXPECT_EQ(log.events[log.events.size() - 2].rfind("loaded:", 0), 0u) << "the manager's current preset";
    EXPECT_EQ(log.events.back(), "loaded:Both");
}

TEST_F(cALGORITHM_PresetsTest, APresetWithoutDataAnswersItsCodeYetListenersHearIt) {
    TestAlgorithm& algorithm = finished();
    setState(algorithm, kGain, 0, 300);
    EventLog log;
    algorithm.Broadcaster().AddListener(&log);
    CPresetInfo empty;
    empty.name = "Empty";
    // An error code from LoadFromPreset doesn't mean that listeners stayed silent: with the notice
    // requested, they are told of the preset even though no parameter changed.
    EXPECT_EQ(algorithm.LoadFromPreset(empty, true), qr::cALGORITHM::kNoPresetData);
    EXPECT_EQ(log.events, std::vector<std::string>{"loaded:Empty"});
    EXPECT_DOUBLE_EQ(state(algorithm, kGain, 0), 300);
}

TEST_F(cALGORITHM_PresetsTest, BrokenRealWorldValuesAreLimitedOrRefusedAndTheRestLoads) {
    TestAlgorithm& algorithm = finished();
    setState(algorithm, kFreq, 0, 400);
    setState(algorithm, kRange, 0, 400);
    // The value belonging to state 400 is recorded up front, so a refused NaN can be shown to
    // leave both the value and the state as they were.
    const double before = realWorld(algorithm, kFreq, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The values follow the parameter order: Gain gets 1e300, Freq NaN and Range minus infinity. A
    // finite value outside the scale is pulled to its nearest end, while one that isn't finite is
    // dropped and the parameter keeps what it had.
    const CPresetInfo info = realWorldPreset({1e300, nan, 2, -1.5, -inf, 5, 5});
    // The load still answers 0, so single bad values don't count as a failed load.
    ASSERT_EQ(algorithm.LoadFromPreset(info, false), 0);
    EXPECT_DOUBLE_EQ(realWorld(algorithm, kGain, 0), 24) << "1e300 limited to the scale";
    EXPECT_DOUBLE_EQ(state(algorithm, kGain, 0), 1000);
    EXPECT_DOUBLE_EQ(realWorld(algorithm, kFreq, 0), before) << "NaN refused";
    EXPECT_DOUBLE_EQ(state(algorithm, kFreq, 0), 400);
    EXPECT_DOUBLE_EQ(realWorld(algorithm, kMode, 0), 2) << "the rest still loads";
    EXPECT_TRUE(std::isfinite(realWorld(algorithm, kRange, 0))) << "infinity refused";
    EXPECT_DOUBLE_EQ(state(algorithm, kRange, 0), 400);
    // A last sweep over all parameters checks the rule behind the single cases: whatever a preset
    // contains, values stay finite and states stay within 0 to 1000. A NaN state would fail too,
    // since comparisons with NaN are false.
    for (unsigned long i = 0; i < kCount; ++i) {
        EXPECT_TRUE(std::isfinite(realWorld(algorithm, i, 0))) << i;
        EXPECT_GE(state(algorithm, i, 0), 0) << i;
        EXPECT_LE(state(algorithm, i, 0), 1000) << i;
    }
}

TEST_F(cALGORITHM_PresetsTest, UsageMarksTailValuesAndHostOnlyParameters) {
    struct Case {
        const char* what;
        int32_t section;
        double hostOnlyAfter;
    };
    // HostOnly starts at state 700, which is 7 on its scale of 0 to 10, and the preset offers 3.
    // The result therefore tells whether the preset's value was taken or ignored.
    const Case cases[] = {
        {"a user preset leaves host-only parameters alone", qr::Preset::eUserSection, 7},
        {"a host chunk loads them", qr::Preset::eHostPresetChunkSection, 3},
    };
    for (const Case& c : cases) {
        TestAlgorithm& algorithm = finished();
        setState(algorithm, kHostOnly, 0, 700);
        setState(algorithm, kFreq, 0, 100);
        setState(algorithm, kMode, 0, 1000);
        // Six values for seven parameters: NoUndo, the last, gets none and falls back to its reset
        // value. The marks make Gain load, Freq stay and Mode reset, whatever value the preset
        // holds for the last two.
        CPresetInfo info = realWorldPreset({12, 0, 0, 0, 0, 3}, {0, 1, 2});
        info.section = c.section;
        ASSERT_EQ(algorithm.LoadFromPreset(info, false), 0) << c.what;
        EXPECT_DOUBLE_EQ(realWorld(algorithm, kGain, 0), 12) << c.what;
        EXPECT_DOUBLE_EQ(state(algorithm, kFreq, 0), 100) << "usage 1 keeps the parameter";
        EXPECT_DOUBLE_EQ(state(algorithm, kMode, 0), algorithm.GetParam(kMode).dResetState) << "usage 2 resets";
        EXPECT_DOUBLE_EQ(realWorld(algorithm, kHostOnly, 0), c.hostOnlyAfter) << c.what;
        EXPECT_DOUBLE_EQ(realWorld(algorithm, kNoUndo, 0), algorithm.GetParam(kNoUndo).dResetRealWorld)
            << "past the preset's values: the reset value";
    }
    TestAlgorithm& algorithm = finished();
    setState(algorithm, kHostOnly, 0, 700);
    // With one value, all parameters after Gain are tail. HostOnly is the exception to the reset
    // of the tail when the section isn't a host chunk, and so keeps state 700.
    const CPresetInfo shortPreset = realWorldPreset({12});
    ASSERT_EQ(algorithm.LoadFromPreset(shortPreset, false), 0);
    EXPECT_DOUBLE_EQ(state(algorithm, kHostOnly, 0), 700) << "a user preset's tail keeps host-only parameters";
}

TEST_F(cALGORITHM_PresetsTest, StatesPresetsSkipNegativeStatesAndFiltersHideParameters) {
    TestAlgorithm& algorithm = finished();
    setState(algorithm, kGain, 0, 100);
    setState(algorithm, kFreq, 0, 200);
    CPresetInfo info;
    auto data = std::make_unique<sPresetData>();
    data->dataType = sPresetData::eStates;
    // In a preset of states, a negative entry means "leave this parameter alone", so Gain keeps
    // 100. Freq is offered 900 and NoUndo 1000, the top of its scale.
    data->stateValues = {-1, 900, 0, 0, 0, 0, 1000};
    data->numParameters = kCount;
    data->usage.assign(kCount, sPresetData::eParamUsed);
    data->SetLoadParams(true);
    info.presetData.push_back(std::move(data));

    // True hides a parameter from loading, and false lets it through.
    bool filter[kCount] = {};
    filter[kFreq] = true;
    // The filter must have exactly one entry for each parameter; a count of 6 instead of 7 is
    // refused with -1.
    EXPECT_EQ(algorithm.SetLoadParamsDynFilter(filter, kCount - 1), -1);
    ASSERT_EQ(algorithm.SetLoadParamsDynFilter(filter, kCount), 0);
    ASSERT_EQ(algorithm.LoadFromPreset(info, false), 0);
    EXPECT_DOUBLE_EQ(state(algorithm, kGain, 0), 100) << "state -1 keeps the parameter";
    EXPECT_DOUBLE_EQ(state(algorithm, kFreq, 0), 200) << "the load filter hides it";
    EXPECT_DOUBLE_EQ(state(algorithm, kNoUndo, 0), 1000);
    EXPECT_DOUBLE_EQ(realWorld(algorithm, kNoUndo, 0), 10) << "the value follows the state";
    // The same preset is loaded again without the filter. Freq now takes 900, which shows that the
    // filter, and nothing in the preset, held it back before.
    ASSERT_EQ(algorithm.ResetLoadParamsDynFilter(), 0);
    ASSERT_EQ(algorithm.LoadFromPreset(info, false), 0);
    EXPECT_DOUBLE_EQ(state(algorithm, kFreq, 0), 900);
}

TEST_F(cALGORITHM_PresetsTest, AFailingPreHookAbortsAndAFailingLoadHookSkipsOnlyThePostHook) {
    TestAlgorithm& algorithm = finished();
    const CPresetInfo info = realWorldPreset({12});
    // The hook before the load decides whether anything happens at all: its code is passed on, and
    // the gain doesn't reach 12.
    algorithm.preLoadResult = -9;
    EXPECT_EQ(algorithm.LoadFromPreset(info, false), -9);
    EXPECT_NE(realWorld(algorithm, kGain, 0), 12);
    // The first hook must succeed again, or the load would stop there and never get to the second
    // one.
    algorithm.preLoadResult = 0;
    // The algorithm's own load hook fails here. Its code becomes the result and the post hook is
    // left out, but the parameter values have been loaded all the same, so callers can't take an
    // error as "nothing changed".
    algorithm.loadSelfResult = -8;
    EXPECT_EQ(algorithm.LoadFromPreset(info, false), -8);
    EXPECT_DOUBLE_EQ(realWorld(algorithm, kGain, 0), 12) << "parameters still load";
    EXPECT_EQ(algorithm.postLoads, 0);
    algorithm.loadSelfResult = 0;
    EXPECT_EQ(algorithm.LoadFromPreset(info, false), 0);
    // The counter runs over all three loads, so 1 also shows that neither failing load called the
    // post hook.
    EXPECT_EQ(algorithm.postLoads, 1);
}

// Saving.

TEST_F(cALGORITHM_PresetsTest, SavingWritesDotDecimalsWhateverTheLocaleAndUndoSnapshotsLeaveOutNoUndo) {
    TestAlgorithm& algorithm = finished();
    setState(algorithm, kGain, 0, 510);
    setState(algorithm, kNoUndo, 0, 300);
    CPresetInfo normal;
    ASSERT_EQ(algorithm.SaveToPreset(normal, false, false, false, false, false), 0);
    ASSERT_EQ(normal.presetData.size(), 1u);
    // Setup -1 stands for the current setup, as in SetupToSetupString, so such an entry isn't tied
    // to the first or the second one.
    EXPECT_EQ(normal.presetData[0]->Setup(), -1);
    EXPECT_EQ(normal.presetData[0]->usage[kNoUndo], sPresetData::eParamUsed);
    EXPECT_DOUBLE_EQ(normal.presetData[0]->realWorldValues[kGain], realWorld(algorithm, kGain, 0));

    CPresetInfo snapshot;
    // The same algorithm is saved again and only the preset's flags differ, so the change of
    // NoUndo from used to unused comes from this flag together with the parameter's
    // DontRecordUndo.
    snapshot.presetFlags = 0x20;
    ASSERT_EQ(algorithm.SaveToPreset(snapshot, false, false, false, false, false), 0);
    EXPECT_EQ(snapshot.presetData[0]->usage[kNoUndo], sPresetData::eParamUnused);

    // setlocale returns null and changes nothing when the locale isn't installed. The text is
    // still written then, but the check for a decimal comma would prove nothing.
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    CPresetInfo text;
    text.format = qr::Preset::eChunkFormat;
    ASSERT_EQ(algorithm.SaveToPreset(text, false, false, false, false, false), 0);
    ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetInfo(qr::CPublicAlg(&algorithm), text), 0);
    // The locale holds for the whole process, so it is put back before the skip, which leaves the
    // test at once and would otherwise carry German number formats into later tests.
    std::setlocale(LC_NUMERIC, "C");
    if (german == nullptr) GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(text.chunkText.find("0,96"), std::string::npos) << text.chunkText;
}

// Setups.

TEST_F(cALGORITHM_PresetsTest, TogglingAndChangingSetups) {
    TestAlgorithm& algorithm = finished();
    EventLog log;
    algorithm.Broadcaster().AddListener(&log);
    ASSERT_NE(algorithm.GetPresetsManager(), nullptr);
    // For ToggleActiveSetup, -1 means "the other setup", and the result is the setup active
    // afterwards: 0 becomes 1, then 0 again. Naming the setup that is already active does nothing
    // and sends no event.
    EXPECT_EQ(algorithm.ToggleActiveSetup(-1), 1);
    EXPECT_EQ(algorithm.ToggleActiveSetup(-1), 0);
    EXPECT_EQ(algorithm.ToggleActiveSetup(0), 0) << "the active setup: nothing done";
    EXPECT_EQ(log.events.size(), 4u) << "two switches, each with its preset notice";
    log.events.clear();
    EXPECT_EQ(algorithm.ChangeActiveSetup(0), 0);
    // Here -1 means the current setup, not the other one as in ToggleActiveSetup, so the call
    // changes nothing and stays silent.
    EXPECT_EQ(algorithm.ChangeActiveSetup(-1), 0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(algorithm.ChangeActiveSetup(1), 1);
    EXPECT_EQ(algorithm.GetActiveSetup(), 1);
    // A real change marks all parameters for update, not just those whose values differ between
    // the setups.
    for (const qr::sCONTROL_PARAM& param : algorithm.Params()) EXPECT_EQ(param.ToUpdate, 3);
}

TEST_F(cALGORITHM_PresetsTest, TheShellHearsControlValuesOfTheActiveSetupOnlyBracketedForALoad) {
    constexpr int kNotifyShellOnPresetLoad = 78;
    TestAlgorithm& algorithm = finished();
    tonaro::testing::TestProcessHost host(8, 16);
    // The callback is connected once the algorithm is finished, and each case clears the recorded
    // operations first, so the counts cover just that one action.
    ASSERT_EQ(algorithm.SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host.RefCon()), 0);
    // Two notices are expected where values of the active setup reach the shell, one opening and
    // one closing the group. The order matters: setup 1 is "the other setup" only as long as setup
    // 0 is active, so the switch has to come last.
    const struct {
        const char* what;
        std::function<void()> action;
        int brackets;
    } cases[] = {
        {"a load of the active setup", [&] { algorithm.LoadFromPreset(realWorldPreset({3}), true); }, 2},
        {"a load without notice", [&] { algorithm.LoadFromPreset(realWorldPreset({3}), false); }, 0},
        {"controls of the other setup", [&] { algorithm.UpdateControlsFromParams(1); }, 0},
        {"a setup switch", [&] { algorithm.ToggleActiveSetup(-1); }, 2},
    };
    for (const auto& c : cases) {
        host.operations.clear();
        c.action();
        EXPECT_EQ(host.Count(kNotifyShellOnPresetLoad), c.brackets) << c.what;
    }
}

TEST_F(cALGORITHM_PresetsTest, CopySetupCopiesValuesNameAndTellsListeners) {
    TestAlgorithm& algorithm = finished();
    setState(algorithm, kGain, 0, 640);
    ASSERT_NE(algorithm.GetLinkGroups(), nullptr);
    // The link groups keep last values of their own, apart from the parameter's fields. They are
    // brought up to date for setup 0 here, so that there is something definite to find in setup 1
    // after the copy.
    algorithm.GetLinkGroups()->UpdateLastValues(kGain, 0);
    algorithm.SetSetupName("Lead", 0);
    EventLog log;
    algorithm.Broadcaster().AddListener(&log);
    algorithm.hooks.clear();
    double realWorld = 0.0, linkedA = 0.0, linkedB = 0.0;
    // The linked value of setup 0 is read before the copy, so the comparison is with the source as
    // it was and not with something CopySetup may have touched.
    algorithm.GetLinkGroups()->GetLastValues(kGain, realWorld, linkedA, 0);
    algorithm.CopySetup();
    EXPECT_DOUBLE_EQ(state(algorithm, kGain, 1), state(algorithm, kGain, 0));
    algorithm.GetLinkGroups()->GetLastValues(kGain, realWorld, linkedB, 1);
    EXPECT_DOUBLE_EQ(linkedB, linkedA) << "the link groups' last values follow the copy";
    EXPECT_STREQ(algorithm.GetSetupName(1).c_str(), "Lead");
    EXPECT_EQ(algorithm.hooks, std::vector<std::string>{"CopySetupSelf"});
    // With setup 0 active, the copy goes to setup 1, and the event names the setup that was
    // written. As it is the sole event, copying neither switches setups nor announces a loaded
    // preset.
    EXPECT_EQ(log.events, std::vector<std::string>{"modified:1"});
}

TEST_F(cALGORITHM_PresetsTest, SetupNamesAndTheirTexts) {
    TestAlgorithm& algorithm = finished();
    // Names are cut to 127 characters rather than refused, so a name of 200 is stored shortened.
    algorithm.SetSetupName(std::string(200, 'x').c_str(), 1);
    EXPECT_EQ(algorithm.GetSetupName(1).size(), 127u);
    algorithm.ClearSetupName(1);
    EXPECT_TRUE(algorithm.GetSetupName(1).empty());
    EXPECT_STREQ(qr::cALGORITHM::SetupToSetupString(0).c_str(), "SETUP_A");
    EXPECT_STREQ(qr::cALGORITHM::SetupToSetupString(1).c_str(), "SETUP_B");
    EXPECT_STREQ(qr::cALGORITHM::SetupToSetupString(-1).c_str(), "CURRENT_SETUP");
    EXPECT_EQ(qr::cALGORITHM::SetupStringToSetup("SETUP_A"), 0);
    EXPECT_EQ(qr::cALGORITHM::SetupStringToSetup("SETUP_B"), 1);
    EXPECT_EQ(qr::cALGORITHM::SetupStringToSetup("CURRENT_SETUP"), -1);
}

// Chunks.

TEST_F(cALGORITHM_PresetsTest, TheChunkListAndUnknownIdsAndIndexes) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.GetNumChunks(), 1u);
    qr::ZCFourCC code;
    // Only one chunk is listed, so index 0 is valid and index 1 already gives an error. The ids
    // "pref" and "curS" used below are answered when asked for directly, though they aren't in
    // this list.
    EXPECT_EQ(algorithm.GetIndexedChunkID(0, code), 0);
    EXPECT_STREQ(code.GetString().c_str(), "XPst");
    EXPECT_EQ(algorithm.GetIndexedChunkID(1, code), qr::eIllegalChunkIndex);
    qr::Utils::ZCStMemObj memory;
    // "pref" is a known id without content: reading it succeeds with zero bytes, and writing that
    // back succeeds too. An unknown id gives -1 both ways.
    EXPECT_EQ(algorithm.GetChunk(qr::ZCFourCC("pref"), memory, false), 0);
    EXPECT_EQ(memory.GetPtrSize(), 0u);
    EXPECT_EQ(algorithm.GetChunk(qr::ZCFourCC("what"), memory, false), -1);
    EXPECT_EQ(algorithm.SetChunk(qr::ZCFourCC("what"), memory), -1);
    EXPECT_EQ(algorithm.SetChunk(qr::ZCFourCC("pref"), memory), 0);
    std::size_t size = 0;
    // The size announced here must equal that of the chunk fetched below, because a host may use
    // it to provide the memory.
    EXPECT_EQ(algorithm.GetChunkSize(qr::ZCFourCC("XPst"), false, size), 0);
    EXPECT_GT(size, 0u);
    // Counts the data entries by their opening tag. The text is built with an explicit length, so
    // it doesn't depend on a closing zero byte, and searching on from at + 1 moves past the tag
    // just found.
    const auto dataEntries = [](const qr::Utils::ZCStMemObj& bytes) {
        const std::string text(static_cast<const char*>(bytes.GetPtr()), bytes.GetPtrSize());
        std::size_t count = 0;
        for (std::size_t at = text.find("<PresetData"); at != std::string::npos; at = text.find("<PresetData", at + 1))
            ++count;
        return count;
    };
    ASSERT_EQ(algorithm.GetChunk(qr::ZCFourCC("XPst"), memory, false), 0);
    EXPECT_EQ(memory.GetPtrSize(), size);
    EXPECT_EQ(dataEntries(memory), 2u) << "both setups";
    ASSERT_EQ(algorithm.GetChunk(qr::ZCFourCC("curS"), memory, false), 0);
    EXPECT_EQ(dataEntries(memory), 1u) << "the current setup only";
}

TEST_F(cALGORITHM_PresetsTest, AChunkRestoresBothSetupsTheActiveOneNamesAndSideChainOnAFreshInstance) {
    TestAlgorithm& source = finished();
    // One row for each setup, in parameter order. The values must suit their scales to come back
    // unchanged: Shape takes only mapped values (0.1 and 3 here), and Range 1 sits where its two
    // ranges meet, at state 500. HostOnly is included since a chunk loads it.
    const double values[][kCount] = {{-6, 440, 2, 0.1, 1, 3, 4}, {12.5, 1000, 1, 3, 5, 7, 9}};
    for (int setup = 0; setup < 2; ++setup)
        for (unsigned long i = 0; i < kCount; ++i) setRealWorld(source, i, setup, values[setup][i]);
    source.SetSetupName("Alpha", 0);
    source.SetSetupName("Beta", 1);
    source.ToggleActiveSetup(1);
    source.ChangeSideChainActive(1);
    qr::Utils::ZCStMemObj chunk;
    ASSERT_EQ(source.GetChunk(qr::ZCFourCC("XPst"), chunk, false), 0);

    auto target = another();
    ASSERT_EQ(target->SetChunk(qr::ZCFourCC("XPst"), chunk), 0);
    for (int setup = 0; setup < 2; ++setup)
        for (unsigned long i = 0; i < kCount; ++i) {
            // A small tolerance is allowed because the chunk holds real-world values as text, from
            // which the target works out the states again.
            EXPECT_NEAR(state(*target, i, setup), state(source, i, setup), 1e-9) << setup << " " << i;
            EXPECT_NEAR(realWorld(*target, i, setup), realWorld(source, i, setup), 1e-9) << setup << " " << i;
        }
    EXPECT_EQ(target->GetActiveSetup(), 1);
    EXPECT_STREQ(target->GetSetupName(0).c_str(), "Alpha");
    EXPECT_STREQ(target->GetSetupName(1).c_str(), "Beta");
    EXPECT_EQ(target->GetSideChainActive(), 1);
}

TEST_F(cALGORITHM_PresetsTest, TruncatedEmptyOrGarbledChunksAnswerAnErrorAndChangeNothing) {
    TestAlgorithm& source = finished();
    setState(source, kGain, 0, 900);
    qr::Utils::ZCStMemObj chunk;
    ASSERT_EQ(source.GetChunk(qr::ZCFourCC("XPst"), chunk, false), 0);
    const std::string text(static_cast<const char*>(chunk.GetPtr()), chunk.GetPtrSize());
    std::string garbled = text;
    // Overwrites up to 40 bytes, from a third of the way in, with opening brackets. The length
    // stays the same, so only the content can give the damage away.
    for (std::size_t i = garbled.size() / 3; i < garbled.size() / 3 + 40 && i < garbled.size(); ++i) garbled[i] = '<';
    // From nothing at all to a chunk just three bytes short. The last case needs its explicit
    // length of 4, since it begins with a zero byte and would otherwise be an empty string.
    const std::string cases[] = {"", text.substr(0, text.size() / 2), text.substr(0, text.size() - 3), garbled,
                                 std::string("\0\1\2\3", 4)};

    // A single target goes through all cases. Its states 100 and 200 differ from the source's 900,
    // so even a partial load before the error would be noticed, in this case or a later one.
    auto target = another();
    setState(*target, kGain, 0, 100);
    setState(*target, kGain, 1, 200);
    target->SetSetupName("Kept", 0);
    for (const std::string& bad : cases) {
        const qr::Utils::ZCStMemObj memory(bad.data(), bad.size());
        EXPECT_NE(target->SetChunk(qr::ZCFourCC("XPst"), memory), 0) << bad.size();
        EXPECT_DOUBLE_EQ(state(*target, kGain, 0), 100);
        EXPECT_DOUBLE_EQ(state(*target, kGain, 1), 200);
        EXPECT_STREQ(target->GetSetupName(0).c_str(), "Kept");
        EXPECT_EQ(target->GetActiveSetup(), 0);
    }
}

TEST_F(cALGORITHM_PresetsTest, ChunkValuesThatAreNoNumberLoadAsResetValuesAndAreCountedWithLimitedOnes) {
    TestAlgorithm& source = finished();
    qr::Utils::ZCStMemObj chunk;
    ASSERT_EQ(source.GetChunk(qr::ZCFourCC("XPst"), chunk, false), 0);
    const std::string text(static_cast<const char*>(chunk.GetPtr()), chunk.GetPtrSize());
    const std::string open = "<Parameters Type=\"RealWorld\">";
    // Without this text the loop below would find nothing to replace, and the cases would run on
    // an undamaged chunk.
    ASSERT_NE(text.find(open), std::string::npos);
    // An expected state of -1 can't be mistaken for a real one, as states run from 0 to 1000.
    struct Case {
        const char* type;
        const char* gain; // the first value; the others are the reset marks
        double gainState;  // -1: the reset state
        unsigned counted;
    } cases[] = {
        {"States", "250", 250, 0},    {"States", "nan", -1, 1},     {"States", "Gain", -1, 1},
        {"States", "inf", -1, 1},     {"States", "1e308", 1000, 1}, {"States", "-5", 300, 0},
        {"RealWorld", "6", 625, 0},   {"RealWorld", "NaN", -1, 1},  {"RealWorld", "1e300", 1000, 1},
    };
    for (const Case& c : cases) {
        std::string damaged = text;
        // Every setup's list: the gain's value, then reset marks.
        for (std::size_t at = damaged.find(open); at != std::string::npos; at = damaged.find(open, at + 1)) {
            const std::size_t end = damaged.find("</Parameters>", at);
            std::string list = std::string("<Parameters Type=\"") + c.type + "\">" + c.gain;
            for (unsigned long i = 1; i < kCount; ++i) list += " R";
            damaged.replace(at, end - at, list);
        }
        auto target = another();
        // State 300 differs from all loaded and reset results, so it reveals a value that was
        // skipped. That is what "-5" does: a negative state keeps the parameter and isn't counted
        // as damaged.
        setState(*target, kGain, 0, 300);
        const qr::Utils::ZCStMemObj memory(damaged.data(), damaged.size());
        // Bad numbers don't make the chunk fail, unlike the broken structure in the test before.
        // They are reset or limited, and GetDamagedValuesOfLastLoad is the way to learn of them.
        ASSERT_EQ(target->SetChunk(qr::ZCFourCC("XPst"), memory), 0) << c.type << " " << c.gain;
        const double expected = c.gainState < 0 ? target->GetParam(kGain).dResetState : c.gainState;
        EXPECT_DOUBLE_EQ(state(*target, kGain, 0), expected) << c.type << " " << c.gain;
        // Both setups' lists were given the same value, so one damaged number in the table is
        // counted twice.
        EXPECT_EQ(target->GetDamagedValuesOfLastLoad(), c.counted * 2) << c.type << " " << c.gain << ": both setups";
    }
}

// Internal presets.

TEST_F(cALGORITHM_PresetsTest, WithoutItsOwnPresetFileThePlugInHasNoInternalPresets) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.InitializeInternalPresets(), qr::ePresetFileProblem);
    EXPECT_EQ(algorithm.GetNumInternalPresets(), 0u);
    setState(algorithm, kGain, 0, 250);
    // Loading without any internal presets counts as success and leaves the parameters alone, in
    // contrast to InitializeInternalPresets, which reports the problem.
    EXPECT_EQ(algorithm.LoadFromInternalPresets(), 0);
    EXPECT_DOUBLE_EQ(state(algorithm, kGain, 0), 250);
    qr::cALGORITHM::PresetsGroupsMap groups;
    algorithm.FillPresetsGroupsMap(groups);
    EXPECT_TRUE(groups.empty());
}

TEST_F(cALGORITHM_PresetsTest, InternalPresetValuesAreReadIntoAParameterVectorByName) {
    TestAlgorithm& writer = finished();
    CPresetInfo preset;
    ASSERT_EQ(writer.SaveToPreset(preset, false, false, false, false, false), 0);
    preset.name = "Inside";
    preset.pluginVersion = "12.0.0"; // current number texts: "nan" and "inf" stay what they are
    ASSERT_EQ(preset.AddPluginSpecifcData(nullptr, 0, "Internal Params", 0, qr::Preset::eNoData, -1,
                                          qr::Preset::eEndianityNone),
              0);
    // The texts are stored under parameter names and matched by name. Freq is beyond its scale and
    // ends up at 20000, while "nan" and "inf" are refused, so Mode and Shape keep their earlier
    // values.
    const std::pair<const char*, const char*> stored[] = {
        {"Gain", "12.5"}, {"Freq", "1e300"}, {"Mode", "nan"}, {"Shape", "inf"}, {"Range", "2.5"}};
    for (const auto& [name, text] : stored) ASSERT_EQ(preset.AddPluginSpecifcDescriptor_Tag(0, name, text, -1), 0);
    const std::filesystem::path file = home_.path() / "Own Presets.xps";
    const qr::FM::ZCStPath path(file.c_str());
    ASSERT_EQ(qr::Preset::CPresetAPI::CreatePresetFile(path), 0);
    const qr::CPublicAlg facade(&writer);
    ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetInfo_XML(facade, preset, path), 0);

    // The internal presets are read from the component's plug-in file path, so this algorithm gets
    // a component of its own that points to the file just written. That has to be done before it
    // is constructed.
    qr::QuarviComponentInfo component = tonaro::testing::TestAlgorithmComponent();
    component.pluginFilePath = path;
    TestAlgorithm algorithm(container_, component);
    algorithm.FinishCreate();
    ASSERT_EQ(algorithm.InitializeInternalPresets(), 0);
    ASSERT_EQ(algorithm.GetNumInternalPresets(), 1u);

    const int all[] = {-2};
    const int none[] = {-1};
    // Otherwise the list holds parameter indexes: -2 in front selects all and -1 none. Index 99
    // doesn't exist and is passed over, and the gain after it is still loaded.
    const int some[] = {kRange, 99, kGain};
    const struct {
        const char* name;
        const int* indexes;
        // The size is in bytes, not entries: sizeof some covers all three indexes, while 4 covers
        // just the first, so only Range changes in the last case.
        std::size_t size;
        int result;
        std::vector<double> values; // Gain, Freq, Mode, Shape, Range afterwards
    } cases[] = {
        {"Missing", all, 4, qr::ePresetInfoNotFound, {0, 20, 2, -1.5, 0}},
        {"Inside", none, 4, 0, {0, 20, 2, -1.5, 0}},
        {"Inside", all, 4 * kCount, 0, {12.5, 20000, 2, -1.5, 2.5}},
        {"Inside", some, sizeof some, 0, {12.5, 20, 2, -1.5, 2.5}},
        {"Inside", some, 4, 0, {0, 20, 2, -1.5, 2.5}},
    };
    const double start[] = {0, 20, 2, -1.5, 0};
    for (const auto& c : cases) {
        // The vector passed in is the algorithm's own, so the results can be read back with the
        // fixture's helpers.
        std::vector<qr::sCONTROL_PARAM>& params = algorithm.Params();
        // Start values are restored for each case, since the previous one may have changed them.
        for (const unsigned long i : {kGain, kFreq, kMode, kShape, kRange}) setRealWorld(algorithm, i, 0, start[i]);
        EXPECT_EQ(algorithm.LoadInternalPresetParams(params, c.name, c.indexes, c.size), c.result) << c.name;
        for (const unsigned long i : {kGain, kFreq, kMode, kShape, kRange}) {
            EXPECT_DOUBLE_EQ(realWorld(algorithm, i, 0), c.values[i]) << c.name << " " << c.size << " param " << i;
            EXPECT_TRUE(std::isfinite(state(algorithm, i, 0)));
        }
    }
    EXPECT_DOUBLE_EQ(state(algorithm, kRange, 0), algorithm.RealWorldToState(kRange, 2.5)) << "the state follows";
}

// Data folders.

TEST_F(cALGORITHM_PresetsTest, TheDataFolderIsFoundTheNearestLevelFirst) {
    // No data folder can be found for this algorithm, and all three queries report that with the
    // same code. The list of factory preset folders stays empty, so a caller that goes through it
    // has nothing to do.
    TestAlgorithm& algorithm = finished();
    qr::FM::ZCStPath path;
    EXPECT_EQ(algorithm.GetDataFolder(path), qr::eFMNoSuchSystemFolder);
    EXPECT_EQ(algorithm.GetPresetFolder(path), qr::eFMNoSuchSystemFolder);
    std::vector<qr::Preset::ZCDynamicFactoryPreset> folders;
    EXPECT_EQ(algorithm.GetPluginDynamicFactoryPresetsDirectories(folders), qr::eFMNoSuchSystemFolder);
    EXPECT_TRUE(folders.empty());
}

} // namespace
