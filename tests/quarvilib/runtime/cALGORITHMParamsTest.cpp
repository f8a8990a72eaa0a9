// The parameter list read from the parameter XML, and parameter updates, drags and stepping.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::TestAlgorithm;

namespace {

// Records how often, and for which setup, the algorithm reports a modified preset. lastSetup
// starts at -1, so a report that never came cannot be mistaken for one about setup 0.
class PresetModifiedCounter final : public qr::ZCAlgorithmListener {
public:
    void PresetModified(qr::EPluginSetup setup) override {
        ++count;
        lastSetup = setup;
    }
    int count = 0;
    int lastSetup = -1;
};

class cALGORITHMParamsTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // The XML is read when PrepareParameterVec or FinishCreate runs, so a test calls this first.
    // The text is pasted in unescaped, so the caller must pass well-formed elements.
    void writeParameters(const std::string& parameters) {
        writeParamXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ParamXML>" + parameters + "</ParamXML>");
    }
    /** The fixture's parameters (Gain -24..24 dB first), finished, with a preset listener. */
    TestAlgorithm& finished() {
        // The listener joins after FinishCreate, so nothing reported during creation is counted. A
        // test that calls this in a loop attaches the same modified_ to each new algorithm, and
        // its count then runs on across them.
        TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        algorithm.Broadcaster().AddListener(&modified_);
        return algorithm;
    }
    std::vector<std::string> names(TestAlgorithm& algorithm) {
        std::vector<std::string> result;
        // Copying each name into a std::string makes the vectors compare by text and not by the
        // fixed-string type.
        for (const qr::sCONTROL_PARAM& param : algorithm.Params()) result.emplace_back(param.m_sName.c_str());
        return result;
    }

    PresetModifiedCounter modified_;
};

// The scale used when a test does not care about it: states 0 to 1000 map to 0 to 10.
constexpr const char* kLinear = "<Scale><Minimum>0</Minimum><Maximum>10</Maximum><ScaleType>linear</ScaleType></Scale>";

// Passing an empty string for the children, and not omitting it, gives an element without a scale
// of its own. The inheritance test needs that for its child parameter.
std::string Parameter(const std::string& attributes, const std::string& children = kLinear) {
    return "<Parameter " + attributes + ">" + children + "</Parameter>";
}

// Parameter list.

TEST_F(cALGORITHMParamsTest, ArraysExpandIntoNumberedParametersWithOneRecordEach) {
    // The sizes cover each case: 3 gives Gain_0 to Gain_2, 1 still gets a number (Solo_0), while 0
    // and a missing attribute both give the plain name. With the second Gain of 2 the list has 3 +
    // 1 + 1 + 1 + 2 = 8 entries.
    writeParameters(Parameter(R"(Name="Gain" ParamArraySize="3")") + Parameter(R"(Name="Solo" ParamArraySize="1")") +
                  Parameter(R"(Name="Mix" ParamArraySize="0")") + Parameter(R"(Name="Out")") +
                  Parameter(R"(Name="Gain" ParamArraySize="2")"));
    TestAlgorithm& algorithm = make();
    ASSERT_EQ(algorithm.PrepareParameterVec(), 0);
    EXPECT_EQ(names(algorithm), (std::vector<std::string>{"Gain_0", "Gain_1", "Gain_2", "Solo_0", "Mix", "Out",
                                                          "Gain_0", "Gain_1"}));
    const qr::ParamArraysMap& arrays = algorithm.GetParamArrays();
    // Plain parameters get no array record, and the second Gain shares a key with the first, so
    // two records remain for five elements.
    ASSERT_EQ(arrays.size(), 2u);
    const qr::ZSParamArrayInfo& gain = arrays.at(qr::ZTRegistryName("Gain"));
    // The second Gain begins at index 6 with 2 elements, so 0 and 3 here prove that it did not
    // overwrite the record.
    EXPECT_EQ(gain.m_nFirstIndex, 0u);
    EXPECT_EQ(gain.m_nElements, 3u); // the first array of a name is kept
    EXPECT_STREQ(gain.m_sName.c_str(), "Gain");
    const qr::ZSParamArrayInfo& solo = arrays.at(qr::ZTRegistryName("Solo"));
    // Solo follows the three Gain elements. The index counts expanded parameters, not XML
    // elements, which would give 1.
    EXPECT_EQ(solo.m_nFirstIndex, 3u);
    EXPECT_EQ(solo.m_nElements, 1u);
}

TEST_F(cALGORITHMParamsTest, ParentSettingsAreInheritedAndOtherSystemsDropped) {
    // Both the range and the flag differ from what kLinear gives, so each inherited setting can be
    // recognised in the child.
    const std::string parentScale =
        "<Scale><Minimum>-5</Minimum><Maximum>5</Maximum><ScaleType>linear</ScaleType></Scale>"
        "<Flags><AlwaysUpdate/></Flags>";
    writeParameters(Parameter(R"(Name="Base")", parentScale) + Parameter(R"(Name="Mac" OS="macOS")") +
                  Parameter(R"(Name="Mine" OS="iOS")") + Parameter(R"(Name="Child" Parent="Base")", "") +
                  Parameter(R"(Name="Orphan" Parent="Nobody")"));
    TestAlgorithm& algorithm = make();
    ASSERT_EQ(algorithm.PrepareParameterVec(), 0);
    // The macOS parameter leaves no gap: Mine moves up to index 1 and Child to index 2, which the
    // lookups below depend on.
    ASSERT_EQ(names(algorithm), (std::vector<std::string>{"Base", "Mine", "Child", "Orphan"}));
    const qr::sCONTROL_PARAM& child = algorithm.Params()[2];
    EXPECT_TRUE(child.GetFlags().test(qr::eFlagAlwaysUpdate));
    // State 1000 is the top of the state range, so the result is the scale's maximum: 5 from the
    // parent, where kLinear would give 10.
    EXPECT_DOUBLE_EQ(child.ScaleFunc(1000, &child.fScale), 5.0);
    // An unknown parent does not drop the parameter. It stays in the list with what it declares
    // itself.
    EXPECT_FALSE(algorithm.Params()[3].GetFlags().test(qr::eFlagAlwaysUpdate));
}

TEST_F(cALGORITHMParamsTest, CountingAndAFilledTable) {
    // Four elements of A plus B make five. The unrelated element is skipped without an error.
    writeParameters(Parameter(R"(Name="A" ParamArraySize="4")") + Parameter(R"(Name="B")") + "<Other/>");
    TestAlgorithm& algorithm = make();
    ASSERT_EQ(algorithm.PrepareParameterVec(), 0);
    EXPECT_EQ(algorithm.GetNumParams(), 5u);
    // A second read appends after the parameters already there and reports the mismatch.
    EXPECT_EQ(algorithm.PrepareParameterVec(), -1);
    // The call that returned -1 has still changed the table: 5 entries plus 5 more. A caller
    // cannot take the error to mean that nothing happened.
    EXPECT_EQ(algorithm.GetNumParams(), 10u);
}

TEST_F(cALGORITHMParamsTest, AMissingParameterXMLLeavesTheTableEmpty) {
    // The file goes before the algorithm is made, and the read must then return an error and not
    // pass as a valid empty list.
    std::filesystem::remove(bundle_ / "TheResources" / "ParamXML" / "1000.xml");
    TestAlgorithm& missing = make();
    EXPECT_NE(missing.PrepareParameterVec(), 0);
    EXPECT_EQ(missing.GetNumParams(), 0u);
}

TEST_F(cALGORITHMParamsTest, AHookReplacesAFrameworkDisplayFunction) {
    writeParameters(Parameter(R"(Name="Gain")", std::string(kLinear) + "<DisplayFunction>DisplayFloat2</DisplayFunction>"));
    TestAlgorithm& algorithm = make();
    // The hook has to be set before PrepareParameterVec, which calls it once the framework's
    // functions are in the map and before the parameters take theirs from it. That order lets a
    // replacement reach the parameter.
    algorithm.onDisplayFunctions = [](qr::DisplayFunctionsMap& map) {
        EXPECT_EQ(map.count(qr::ZTRegistryName("DisplayFloat2")), 1u);
        qr::DisplayFunctionProxy replaced;
        replaced.m_Function = [](double, double, qr::ZCFixedStringBase& text) { text = "hooked"; };
        map[qr::ZTRegistryName("DisplayFloat2")] = replaced;
    };
    ASSERT_EQ(algorithm.PrepareParameterVec(), 0);
    qr::ZCFixedString<127> text;
    // The arguments are state, real-world value and output text. The replacement ignores both
    // numbers, so the fixed word shows which function the parameter holds.
    algorithm.Params()[0].GetDisplayFunc()(0, 1.5, text);
    EXPECT_STREQ(text.c_str(), "hooked");
    // The same PrepareParameterVec call also fills the draw-class and extension factories.
    EXPECT_EQ(algorithm.GetDrawClassFactoryMap().count(qr::ZTRegistryName("GraphData_double")), 1u);
    EXPECT_EQ(algorithm.GetParamExtensionFactoryMap().count(qr::ZTRegistryName("Meter")), 1u);
}

// Updates.

TEST_F(cALGORITHMParamsTest, StatesOutsideTheScaleAreIgnored) {
    TestAlgorithm& algorithm = finished();
    // Each value lies half a unit outside 0 to 1000. An update with such a state is dropped whole,
    // not moved to the nearest end.
    for (const double state : {1000.5, -0.5}) {
        EXPECT_EQ(algorithm.UpdateParamState(0, state, true), nullptr);
        EXPECT_EQ(algorithm.updateParamCalls, 0);
    }
    // The conversions do clamp, unlike the update: 100 dB gives the top state 1000, -100 dB gives
    // 0, and state 2000 gives 24 dB.
    EXPECT_DOUBLE_EQ(algorithm.RealWorldToState(0, 100.0), 1000.0);
    EXPECT_DOUBLE_EQ(algorithm.RealWorldToState(0, -100.0), 0.0);
    EXPECT_DOUBLE_EQ(algorithm.StateToRealWorld(0, 2000.0), 24.0);
}

TEST_F(cALGORITHMParamsTest, ARepeatedStateIsIgnoredUnlessFlagsOrADragSaySo) {
    struct Case {
        const char* name;
        int flagBit;
        bool forceUpdate;
        bool finishedDrag;
        int calls;
    };
    // The last number is the total of hook calls after sending state 750 twice. The first send
    // counts in each case, so 2 means the repeat was let through. A flagBit of -1 sets no flag.
    const Case cases[] = {
        {"plain", -1, false, false, 1},
        {"AlwaysUpdate", qr::eFlagAlwaysUpdate, false, false, 2},
        {"DisplayOnlyParam", qr::eFlagDisplayOnlyParam, false, false, 2},
        {"always-update byte", -1, true, false, 2},
        {"DontUpdateWhileDrag after a drag", qr::eFlagDontUpdateWhileDrag, false, true, 2},
        {"DontUpdateWhileDrag without a drag", qr::eFlagDontUpdateWhileDrag, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestAlgorithm& algorithm = finished();
        qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
        // The enumerators are bit positions, so they are shifted into a mask. SetFlags replaces
        // the whole set and does not add to it.
        if (c.flagBit >= 0) gain.SetFlags(qr::ZTParamFlags(1u << c.flagBit));
        gain.m_bForceUpdate = c.forceUpdate;
        EXPECT_EQ(algorithm.UpdateParamState(0, 750, false), nullptr);
        if (c.finishedDrag) {
            // The drag goes away and returns to 750, so the state equals the last update again.
            // The finished drag alone must make the next update count.
            algorithm.DragParam(0, 800);
            algorithm.DragParam(0, 750);
            algorithm.FinishDragParam(0);
        }
        algorithm.UpdateParamState(0, 750, false);
        EXPECT_EQ(algorithm.updateParamCalls, c.calls);
        // 750 of 1000 along -24 to 24 dB is -24 + 0.75 * 48 = 12.
        EXPECT_DOUBLE_EQ(algorithm.GetParamRealWorld(0), 12.0);
    }
}

TEST_F(cALGORITHMParamsTest, ChangesMarkThePresetAndTellTheHost) {
    TestAlgorithm& algorithm = finished();
    algorithm.UpdateParamState(0, 250, true);
    EXPECT_EQ(modified_.count, 1);
    EXPECT_EQ(modified_.lastSetup, 0);
    EXPECT_EQ(algorithm.AutomationManager().Notifications(), 1u);
    // The third argument decides whether the host is notified: with false the preset is still
    // marked, but the automation count stays at 1.
    algorithm.UpdateParamState(0, 300, false);
    EXPECT_EQ(algorithm.AutomationManager().Notifications(), 1u);
    for (const int bit : {qr::eFlagDisplayOnlyParam, qr::eFlagDontSaveToPreset}) {
        algorithm.GetParam(0).SetFlags(qr::ZTParamFlags(1u << bit));
        // Taking the state from the bit number gives the two passes different values, so the
        // second is not dropped as a repeat.
        algorithm.UpdateParamState(0, bit * 10.0, false);
    }
    // Both flagged updates reached the hook, which makes four calls, but neither marked the
    // preset.
    EXPECT_EQ(modified_.count, 2);
    EXPECT_EQ(algorithm.updateParamCalls, 4);
}

// A staircase scale: a stretch of 100 states shares one value, so 200 up to just below 300 all
// give 2.
double Flat(double state, const qr::sSCALE_INFO*) {
    return std::floor(state / 100.0);
}
// Maps a step back to the first state of its stretch, for example 2 to 200.
double FlatInverse(double realWorld, const qr::sSCALE_INFO*) {
    return realWorld * 100.0;
}
// Squeezes the whole state range into 1e-11, so that even a large move hardly changes the
// real-world value.
double Tiny(double state, const qr::sSCALE_INFO*) {
    return state * 1e-14;
}

TEST_F(cALGORITHMParamsTest, AMoveBelowTheThresholdCallsNoHookAndMarksNothing) {
    TestAlgorithm& algorithm = finished();
    qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
    // The fields are written directly so that state, value and refresh level start from known
    // zeros without an update of their own.
    gain.ScaleFunc = Tiny;
    gain.dState[0] = 0;
    gain.dRealWorld[0] = 0;
    gain.ToUpdate = 0;
    // State 900 gives a real-world value of 9e-12, too small a change to count. The new state is
    // stored and the display refreshed all the same, but the hook and the preset listener hear
    // nothing.
    EXPECT_EQ(algorithm.UpdateParamState(0, 900, true), nullptr);
    EXPECT_EQ(algorithm.updateParamCalls, 0);
    EXPECT_EQ(modified_.count, 0);
    EXPECT_EQ(gain.ToUpdate, qr::cALGORITHM::kDisplayRefreshLevel);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 900.0);
}

TEST_F(cALGORITHMParamsTest, CommonParametersChangeBothSetups) {
    TestAlgorithm& algorithm = finished();
    algorithm.UpdateParamState(0, 250, false);
    // Without the flag the update stays in setup 0. This check gives the change to 400 in setup 1
    // below its meaning.
    EXPECT_NE(algorithm.GetParam(0).dState[1], 250.0);
    algorithm.GetParam(0).SetFlags(qr::ZTParamFlags(1u << qr::eFlagSetupsCommon));
    algorithm.UpdateParamState(0, 400, false);
    EXPECT_DOUBLE_EQ(algorithm.GetParam(0).dState[1], 400.0);
    EXPECT_DOUBLE_EQ(algorithm.GetParam(0).dRealWorld[1], algorithm.GetParam(0).dRealWorld[0]);
}

TEST_F(cALGORITHMParamsTest, HooksRunUnderTheParameterLock) {
    TestAlgorithm& algorithm = finished();
    // Starts as true so that the test fails if the hook never runs.
    bool otherThreadGotLock = true;
    algorithm.onUpdateParam = [&](unsigned long) {
        // The attempt is made on another thread, because a lock that lets its owner in again would
        // tell nothing on this one. The join keeps the hook, and with it the lock, in place until
        // the attempt is over.
        std::thread other([&] {
            otherThreadGotLock = algorithm.ParamLock().tryobtain();
            if (otherThreadGotLock) algorithm.ParamLock().release();
        });
        other.join();
    };
    algorithm.UpdateParamState(0, 100, false);
    EXPECT_EQ(algorithm.updateParamCalls, 1);
    EXPECT_FALSE(otherThreadGotLock);
}

TEST_F(cALGORITHMParamsTest, RealWorldUpdatesSetTheStateAndLimitRequests) {
    TestAlgorithm& algorithm = finished();
    algorithm.UpdateParamRealWorld(0, 6.0);
    // (6 + 24) / 48 of the range is 0.625, so state 625.
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 625.0);
    EXPECT_EQ(algorithm.UpdateParamRealWorld(0, 6.0), nullptr);
    EXPECT_EQ(algorithm.updateParamCalls, 1);
    EXPECT_EQ(algorithm.AutomationManager().Notifications(), 0u);
    // The request clamps 99 to the 24 dB maximum and tells the host, which the plain update above
    // did not.
    algorithm.UpdateParamRequestRealWorld(0, 99.0);
    EXPECT_DOUBLE_EQ(algorithm.GetParamRealWorld(0), 24.0);
    EXPECT_EQ(algorithm.AutomationManager().Notifications(), 1u);
    // The first update and the request count; the repeated 6 dB does not.
    EXPECT_EQ(modified_.count, 2);
}

TEST_F(cALGORITHMParamsTest, DragsMoveTheStateWithoutTheHookAndRememberTheStart) {
    TestAlgorithm& algorithm = finished();
    algorithm.UpdateParamState(0, 500, false);
    algorithm.DragParam(0, 600);
    algorithm.DragParam(0, 700);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 700.0);
    EXPECT_EQ(algorithm.updateParamCalls, 1);
    // The start was taken at the first drag, at 500 or 0 dB, and the second drag to 700 did not
    // move it. Finishing the drag puts kNoDrag back.
    EXPECT_DOUBLE_EQ(algorithm.GetParam(0).m_dDragStartState, 500.0);
    EXPECT_DOUBLE_EQ(algorithm.GetParam(0).m_dDragStartRealWorld, 0.0);
    algorithm.FinishDragParam(0);
    EXPECT_DOUBLE_EQ(algorithm.GetParam(0).m_dDragStartState, qr::sCONTROL_PARAM::kNoDrag);
    algorithm.GetParam(0).SetFlags(qr::ZTParamFlags(1u << qr::eFlagDisplayOnlyParam));
    algorithm.DragParam(0, 100);
    // A display-only parameter ignores the drag and keeps the 700 that the finished drag left.
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 700.0);
}

TEST_F(cALGORITHMParamsTest, ANameFindsItsFirstParameter) {
    TestAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.GetParamIDFromName("Mix"), 2);
    // The search is case-sensitive, and an unknown name and a null name both give -1. An index
    // past the end reads as state 0 and is no error.
    EXPECT_EQ(algorithm.GetParamIDFromName("mix"), -1);
    EXPECT_EQ(algorithm.GetParamIDFromName(nullptr), -1);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(99), 0.0);
}

// Stepping.

TEST_F(cALGORITHMParamsTest, DiscreteSteppingWrapsUnlessNotCyclic) {
    struct Case {
        double state, delta;
        bool notCyclic;
        double offset;
    };
    TestAlgorithm& algorithm = finished();
    qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
    // Three states 500 apart lie at 0, 500 and 1000.
    gain.ParamType = qr::eParamTypeDiscrete;
    gain.m_nStatesNum = 3;
    gain.m_dStateStep = 500;
    // The result is an offset from the current state, not the new state. Stepping up from 1000
    // wraps to 0, so it is -1000; with NotCyclic it is 0. A delta of 0 moves nowhere.
    const Case cases[] = {{1000, 1, false, -1000}, {1000, 1, true, 0}, {0, -1, false, 1000},
                          {0, -1, true, 0},        {500, 1, false, 500}, {500, 0, false, 0}};
    for (const Case& c : cases) {
        gain.SetFlags(qr::ZTParamFlags(c.notCyclic ? 1u << qr::eFlagNotCyclic : 0u));
        gain.dState[0] = c.state;
        EXPECT_DOUBLE_EQ(algorithm.OffsetToNextDifferentState(0, c.delta), c.offset) << c.state << " " << c.delta;
    }
}

// Reports every parameter as linked, so the linked branch of the stepping can be reached without
// building a group.
class EverythingLinked final : public qr::ZCLinkGroups {
public:
    explicit EverythingLinked(std::vector<qr::sCONTROL_PARAM>& params) : ZCLinkGroups(params, kSetupA) {}
    bool IsParamInLinkedMode(unsigned long) const override { return true; }

private:
    static constexpr int kSetupA = 0;
};

TEST_F(cALGORITHMParamsTest, LinkedDiscreteSteppingStopsAtTheEnds) {
    TestAlgorithm& algorithm = make();
    // FinishCreate is what creates the link groups, so the factory must be in place before it.
    algorithm.makeLinkGroups = [](std::vector<qr::sCONTROL_PARAM>& params) {
        return std::make_unique<EverythingLinked>(params);
    };
    algorithm.FinishCreate();
    qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
    gain.ParamType = qr::eParamTypeDiscrete;
    gain.m_nStatesNum = 3;
    gain.m_dStateStep = 500;
    gain.dState[0] = 1000;
    // Where an unlinked cyclic parameter would wrap with -1000, a linked one stays. Downwards it
    // moves one step as usual.
    EXPECT_DOUBLE_EQ(algorithm.OffsetToNextDifferentState(0, 1), 0.0);
    EXPECT_DOUBLE_EQ(algorithm.OffsetToNextDifferentState(0, -1), -500.0);
}

TEST_F(cALGORITHMParamsTest, ContinuousSteppingSkipsFlatStretches) {
    struct Case {
        double state, delta, offset;
    };
    TestAlgorithm& algorithm = finished();
    qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
    gain.ScaleFunc = Flat;
    gain.InverseScaleFunc = FlatInverse;
    gain.m_dStateStep = 10;
    // From 250 the value 2 becomes 1, and the result lands on 100, where FlatInverse puts 1, not
    // on 190, the first step of 10 that reads differently. From 50 no lower value exists, so the
    // move ends at state 0.
    const Case cases[] = {{0, 1, 100}, {950, 1, 50}, {250, -1, -150}, {50, -1, -50}};
    for (const Case& c : cases) {
        gain.dState[0] = c.state;
        // The state is written directly, so its real-world value has to be brought along by hand.
        gain.dRealWorld[0] = Flat(c.state, nullptr);
        EXPECT_DOUBLE_EQ(algorithm.OffsetToNextDifferentState(0, c.delta), c.offset) << c.state << " " << c.delta;
    }
    gain.SetFlags(qr::ZTParamFlags(1u << qr::eFlagCyclicContinuous));
    // The range wraps at 1000: 900 + 200 = 1100 becomes 100, and 100 - 200 = -100 becomes 900.
    // Without a parameter the state comes back unchanged.
    EXPECT_DOUBLE_EQ(qr::cALGORITHM::GetParamNextState(&gain, 900, 200), 100.0);
    EXPECT_DOUBLE_EQ(qr::cALGORITHM::GetParamNextState(&gain, 100, -200), 900.0);
    EXPECT_DOUBLE_EQ(qr::cALGORITHM::GetParamNextState(nullptr, 100, -200), 100.0);
}

TEST_F(cALGORITHMParamsTest, TogglesWrapOrClampOntoTheirStates) {
    struct Case {
        double proposed;
        bool notCyclic;
        double expected;
    };
    TestAlgorithm& algorithm = finished();
    algorithm.GetParam(0).m_nStatesNum = 4;
    // Toggle states are counted 0 to 3 here, not on the 0 to 1000 scale. A proposal of 4 becomes 0
    // by wrapping, or 3 when NotCyclic clamps it.
    const Case cases[] = {{-1, false, 3}, {-1, true, 0}, {4, false, 0}, {4, true, 3}, {2, false, 2}};
    for (const Case& c : cases) {
        algorithm.GetParam(0).SetFlags(qr::ZTParamFlags(c.notCyclic ? 1u << qr::eFlagNotCyclic : 0u));
        double state = c.proposed;
        EXPECT_EQ(algorithm.GetPluginInfo_GetNextToggleState(0, state), 0);
        EXPECT_DOUBLE_EQ(state, c.expected) << c.proposed << " " << c.notCyclic;
    }
}

TEST_F(cALGORITHMParamsTest, BypassChangesOnlyOnANewValue) {
    TestAlgorithm& algorithm = finished();
    // Setting the value already held returns 0 too, so the result does not tell whether anything
    // changed.
    EXPECT_EQ(algorithm.SetBypass(false), 0);
    EXPECT_FALSE(algorithm.GetBypass());
    EXPECT_EQ(algorithm.SetBypass(true), 0);
    EXPECT_TRUE(algorithm.GetBypass());
}

} // namespace

namespace {

class cALGORITHMDSPStateTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // Binds the host's callback but runs neither InitProcessCode nor InitData. With stateChain
    // set, calls such as SetMute have a chain to send.
    TestAlgorithm& bound() {
        TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        EXPECT_EQ(algorithm.SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host_.RefCon()), 0);
        algorithm.stateChain = true;
        return algorithm;
    }
    tonaro::testing::TestProcessHost host_{8, 4};
};

TEST_F(cALGORITHMDSPStateTest, MuteDelayAndInitialisationSendTheirChainsAndFreeThem) {
    TestAlgorithm& algorithm = bound();
    EXPECT_EQ(algorithm.SetMute(true), 0);
    EXPECT_FLOAT_EQ(host_.StateFloat(0), 0.25f);
    EXPECT_EQ(algorithm.SetDelay(64), 0);
    EXPECT_EQ(host_.StateInt(2), 64);
    // One real-time execution for the mute and one for the delay. ResetAudioBuffers below goes
    // through stand-by, and so is counted apart.
    EXPECT_EQ(host_.Count(qr::ZPAPI_PROCESS_MEMORY::kExecuteRealTime), 2);
    EXPECT_EQ(algorithm.InitAlg(false), 0);
    EXPECT_EQ(host_.StateInt(1), 0); // made and freed, not sent
    EXPECT_EQ(algorithm.ResetAudioBuffers(), 0);
    EXPECT_EQ(host_.StateInt(1), 7);
    EXPECT_EQ(host_.Count(qr::ZPAPI_PROCESS_MEMORY::kExecuteStandBy), 1);
    EXPECT_EQ(host_.liveBuffers, 0);
    algorithm.stateChain = false;
    // Without a chain the call still succeeds, and the real-time count stays at 2.
    EXPECT_EQ(algorithm.SetMute(false), 0);
    EXPECT_EQ(host_.Count(qr::ZPAPI_PROCESS_MEMORY::kExecuteRealTime), 2);
}

TEST_F(cALGORITHMDSPStateTest, LargeWritesAreSplitIntoPiecesAndARefusedPieceIsReported) {
    tonaro::testing::TestProcessHost host(8, 4, 12);
    qr::ZTResContainerType* none = nullptr;
    TestAlgorithm algorithm(none);
    ASSERT_EQ(algorithm.SetExecCallBack(tonaro::testing::TestProcessHost::Callback, host.RefCon()), 0);
    qr::ProcessMemory::sEXT_BUFF external;
    external.Offset = 2;
    // Ten words in pieces of at most 4 make three sends of 4, 4 and 2. The external's offset of 2
    // shifts them all, so the last lands in word 11 and fX needs at least twelve words.
    const int32_t values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(algorithm.SendFreeAndSplitIntoSmallBuffers(qr::ZPAPI_PROCESS_MEMORY::kXExternalSpace, 10, &external,
                                                         values, 0, 4),
              0);
    EXPECT_EQ(host.Count(qr::ZPAPI_PROCESS_MEMORY::kExecuteStandBy), 3);
    for (int word = 0; word < 10; ++word) {
        int32_t written = 0;
        std::memcpy(&written, host.fX.data() + 4 * (word + 2), 4);
        EXPECT_EQ(written, word + 1) << word;
    }
    EXPECT_EQ(host.liveBuffers, 0);
    // With no buffer to be had, no piece can go out, and the failure must reach the caller as -1.
    host.refused.insert(qr::ZPAPI_PROCESS_MEMORY::kNewBuffer);
    EXPECT_EQ(algorithm.SendFreeAndSplitIntoSmallBuffers(qr::ZPAPI_PROCESS_MEMORY::kXExternalSpace, 10, &external,
                                                         values, 0, 4),
              -1);
}

TEST_F(cALGORITHMDSPStateTest, AResetStateIsClampedAndApplied) {
    TestAlgorithm& algorithm = bound();
    double state = 1200;
    EXPECT_EQ(algorithm.SetParamResetState(0, state), nullptr);
    // The limited value is written back through the reference. Unlike UpdateParamState, which
    // drops a state outside the range, this call pulls 1200 down to 1000, applies it and tells the
    // host.
    EXPECT_DOUBLE_EQ(state, 1000.0);
    EXPECT_DOUBLE_EQ(algorithm.GetParamResetState(0), 1000.0);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 1000.0);
    EXPECT_EQ(algorithm.AutomationManager().Notifications(), 1u);
}

TEST_F(cALGORITHMDSPStateTest, ScalingRederivesOneSetup) {
    TestAlgorithm& algorithm = bound();
    qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
    gain.dState[1] = 1000;
    gain.dRealWorld[1] = 0;
    gain.ToUpdate = 0;
    // Derives the real-world value from the state for setup 1: state 1000 replaces the stale 0
    // with 24 dB.
    algorithm.ScaleAllParams(1);
    EXPECT_DOUBLE_EQ(gain.dRealWorld[1], 24.0);
    EXPECT_EQ(gain.ToUpdate, 0); // not the active setup
    gain.dRealWorld[0] = -24;
    // The other direction, from value to state. The argument -1 reaches the active setup, so -24
    // dB becomes state 0 and the display is marked for a refresh.
    algorithm.UnscaleAllParams(-1);
    EXPECT_DOUBLE_EQ(gain.dState[0], 0.0);
    EXPECT_EQ(gain.ToUpdate, qr::cALGORITHM::kDisplayRefreshLevel);
    gain.SetDisplayFunc([](double, double realWorld, qr::ZCFixedStringBase& text) { text << int(realWorld); });
    qr::ZCFixedString<127> text;
    algorithm.TranslateParam(0, 750, text);
    EXPECT_STREQ(text.c_str(), "12");
}

} // namespace
