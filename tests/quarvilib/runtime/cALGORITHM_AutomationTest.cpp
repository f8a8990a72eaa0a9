// The algorithm's automation controls, controls bound to parameter arrays, GUI map, link groups,
// host track data, EQ curve, graph stream and listeners.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/runtime/CountingReporter.h"
#include "tests/quarvilib/runtime/HookRecordingAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::HookRecordingAlgorithm;
using tonaro::testing::RecordingGUI;
using tonaro::testing::CountingReporter;
using tonaro::testing::TestProcessHost;

namespace {

/** The host callback with the automation messages (value, touch, release) recorded before the
    test host answers. */
struct RecordingHost {
    // The expected lists compare these records field by field. {16, 40, 250.0} reads as operation
    // 16 with 40 as its first callback argument and 250 as the reported value.
    struct Call {
        int selector;
        intptr_t first;
        double value; // selector 16: the reported value; else the second argument
    };
    static int Callback(int operation, int64_t refCon, void* a, void* b, void* c) {
        auto* self = reinterpret_cast<RecordingHost*>(refCon);
        // These three operations are answered here and do not reach the wrapped test host.
        // Operation 16 passes a pointer to a double, which is read while the call is still
        // running. The other two carry a plain integer in the pointer argument itself.
        if (operation == 16 || operation == 17 || operation == 18) {
            const double value = operation == 16 ? *static_cast<double*>(b) : double(reinterpret_cast<intptr_t>(b));
            self->calls.push_back({operation, reinterpret_cast<intptr_t>(a), value});
            return self->answer;
        }
        // The wrapped host gets its own reference value. The one passed in points to this struct,
        // not to the TestProcessHost inside it.
        return TestProcessHost::Callback(operation, self->host.RefCon(), a, b, c);
    }
    // The algorithm keeps this address for its callbacks, so the struct must stay in place for as
    // long as the algorithm can call the host.
    int64_t RefCon() { return reinterpret_cast<int64_t>(this); }

    TestProcessHost host{8, 16};
    std::vector<Call> calls;
    int answer = 0;
};

// The vector comparisons in the gesture test need this operator. The doubles are compared exactly,
// which works because the expected states, such as 250.0, are whole numbers that are reported
// without arithmetic.
bool operator==(const RecordingHost::Call& a, const RecordingHost::Call& b) {
    return a.selector == b.selector && a.first == b.first && a.value == b.value;
}

// Fixture for tests that need a complete algorithm. A test first writes its own parameters if it
// wants any, then calls finished(), and then adds controls, because addControl() uses the
// algorithm that finished() creates. Controls are indexed in the order they are added, starting at
// 0.
class cALGORITHM_AutomationTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    // The algorithm was built on container_, so it is destroyed before the base fixture's teardown
    // runs.
    void TearDown() override {
        recording_.reset();
        AlgorithmBundleTest::TearDown();
    }
    // The text goes inside the root element, so callers pass just the Parameter elements. It has
    // to be written before finished() opens the container. A test that changes the parameters
    // later must close the container and set container_ to null first.
    void writeParameters(const std::string& parameters) {
        writeParamXML("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ParamXML>" + parameters + "</ParamXML>");
    }
    /** A finished algorithm bound to the recording host. */
    HookRecordingAlgorithm& finished() {
        // An open container is reused. Setting container_ to null is what makes a later call open
        // the bundle again.
        if (container_ == nullptr)
            EXPECT_EQ(qr::RM::OpenResContainer(qr::FM::ZCStPath(bundle_.c_str()), 0, container_, 0), 0);
        // When an earlier algorithm is still held, the new one is constructed before the old one
        // is destroyed. A test that closes the container in between therefore resets recording_
        // itself.
        recording_ = std::make_unique<HookRecordingAlgorithm>(container_);
        // Creation is completed before the recording host is bound, so nothing that happens during
        // creation can appear in host_.calls.
        recording_->FinishCreate();
        recording_->SetExecCallBack(&RecordingHost::Callback, host_.RefCon());
        return *recording_;
    }
    /** An automation control of the algorithm with registrations to `params` (the first the lead). */
    qr::ZCAutomationControl& addControl(const char* name, std::vector<int32_t> params, bool automatable = true) {
        // An empty params list is allowed and gives a control without a lead parameter.
        auto control = std::make_unique<qr::ZCAutomationControl>(recording_.get(), name);
        for (const int32_t param : params) control->AddRegistration(qr::ZCParamRegistrationData(param));
        control->ControlFlags().set(qr::ZCBaseControl::Automatable, automatable);
        // The reference is taken before the pointer is moved away. The control itself stays at the
        // same heap address, now owned by the manager.
        qr::ZCAutomationControl& added = *control;
        recording_->AutomationManager().AddNewAutomationControl(std::move(control));
        return added;
    }

    // Declared before recording_ and therefore destroyed after it, since the algorithm holds this
    // object's address as its callback reference value.
    RecordingHost host_;
    std::unique_ptr<HookRecordingAlgorithm> recording_;
};

// The fixture's parameters: Gain (-24..24, link group 1), Level (0..1, meter), Mix (0..100, graph).

TEST_F(cALGORITHM_AutomationTest, ControlConversionsReadTheLeadParameterAndRefuseMissingControls) {
    HookRecordingAlgorithm& algorithm = finished();
    addControl("Gain", {0});
    addControl("Nothing", {});
    struct Case {
        unsigned long control;
        int code;
        long lead;
        double stateOfZeroDecibels;
        double realWorldOfState250;
    };
    // A value that none of the conversions below would produce, so an output that still holds it
    // was not written.
    const double untouched = -7.0;
    // Control 0 leads with Gain: 0.0 lies halfway between -24 and 24, so its state is 500, and
    // state 250 gives -24 + 48 * 0.25 = -12. Control 1 exists without registrations: the calls
    // succeed, the lead is -1 and the conversions write nothing. Control 2 does not exist: the
    // calls are refused and even the lead keeps its old value.
    for (const Case& c : {Case{0, 0, 0, 500.0, -12.0}, Case{1, 0, -1, untouched, untouched},
                          Case{2, qr::cALGORITHM::kOutOfRangeNumber, -7, untouched, untouched}}) {
        long lead = long(untouched);
        double state = untouched;
        double realWorld = untouched;
        EXPECT_EQ(algorithm.ControlLeadParamID(c.control, lead), c.code);
        EXPECT_EQ(lead, c.lead);
        EXPECT_EQ(algorithm.ControlStateFromRealWorldValue(c.control, 0.0, state), c.code);
        EXPECT_DOUBLE_EQ(state, c.stateOfZeroDecibels);
        EXPECT_EQ(algorithm.ControlRealWorldValueFromState(c.control, 250.0, realWorld), c.code);
        EXPECT_DOUBLE_EQ(realWorld, c.realWorldOfState250);
    }
    double state = untouched;
    EXPECT_EQ(algorithm.ControlStateFromRealWorldValue(0, 99.0, state), 0);
    EXPECT_DOUBLE_EQ(state, 1000.0); // clamped to the scale
    algorithm.UpdateParamState(0, 750.0, false);
    EXPECT_EQ(algorithm.GetControlState(0, state), 0);
    EXPECT_DOUBLE_EQ(state, 750.0);
    // Unlike the two conversions above, reading the state of a control without a lead does write
    // its output: the 750 from the previous call is replaced by 0.
    EXPECT_EQ(algorithm.GetControlState(1, state), 0);
    EXPECT_DOUBLE_EQ(state, 0.0);
    EXPECT_EQ(algorithm.GetControlState(5, state), qr::cALGORITHM::kOutOfRangeNumber);
}

TEST_F(cALGORITHM_AutomationTest, PerControlOperationsAnswerTheirCodesForMissingControls) {
    HookRecordingAlgorithm& algorithm = finished();
    // The name is longer than the buffers it passes through below, so each cut becomes visible.
    // Parameter 0 is the lead and parameter 2 follows it.
    addControl(std::string(70, 'K').c_str(), {0, 2});
    EXPECT_EQ(algorithm.GetNumAutomationControllers(), 1u);
    EXPECT_EQ(algorithm.GetNumRegisteredParamsForControl(0), 2);
    EXPECT_EQ(algorithm.GetNumRegisteredParamsForControl(1), qr::cALGORITHM::kControlOutOfRange);
    // The text goes to the lead parameter's value string, and that parameter is marked for a
    // display refresh.
    EXPECT_EQ(algorithm.SetAutomatableControlStr("typed", 0), 0);
    EXPECT_STREQ(algorithm.GetParam(0).mValueString.c_str(), "typed");
    EXPECT_EQ(algorithm.GetParam(0).ToUpdate, qr::cALGORITHM::kDisplayRefreshLevel);
    EXPECT_EQ(algorithm.SetAutomatableControlStr("typed", 1), -1);

    // A missing control is reported even though no GUI has been set yet, so this code does not
    // depend on the GUI lookup.
    EXPECT_EQ(algorithm.SetControlHighlightInfo(1, "Primary", 1, 2), qr::cALGORITHM::kNoSuchControl);
    // This GUI writes to the algorithm's own log, which is where the highlight call is checked.
    RecordingGUI primary(container_, "Primary", algorithm.log);
    algorithm.SetGUIPointer("Primary", &primary);
    EXPECT_EQ(algorithm.SetControlHighlightInfo(0, "Primary", 1, 2), 7);
    // The name of 70 characters arrives here cut to 63.
    EXPECT_EQ(algorithm.log.back(), "highlight " + std::string(63, 'K') + " 1 2");
    // With an existing control but an unknown GUI name, the answer is the null pointer code
    // instead.
    EXPECT_EQ(algorithm.SetControlHighlightInfo(0, "Elsewhere", 1, 2), qr::cALGORITHM::kMemNullPointer);

    // Eight bytes leave room for seven characters and the terminating zero.
    char name[8];
    EXPECT_STREQ(algorithm.GetControlNameOfLength(0, sizeof name, name), "KKKKKKK");
    EXPECT_EQ(algorithm.GetControlNameOfLength(3, sizeof name, name), nullptr);
    EXPECT_EQ(algorithm.GetAutomationControlIndexByName(std::string(70, 'K').c_str()), 0);
    EXPECT_EQ(algorithm.GetAutomationControlByLeadParamID(0), algorithm.GetAutomationControl(0));
    // Parameter 2 is registered with the control, but not as its lead, so the lookup does not find
    // it.
    EXPECT_EQ(algorithm.GetAutomationControlByLeadParamID(2), nullptr);
    EXPECT_EQ(algorithm.SetAutomationRefCons(0, 11, 22), 0);
    int64_t a = 0, b = 0;
    algorithm.GetAutomationRefCons(0, a, b);
    EXPECT_EQ(std::pair(a, b), std::pair(int64_t(11), int64_t(22)));
    EXPECT_EQ(algorithm.SetAutomationRefCons(4, 1, 2), qr::ZCAutomationManager::kBadControlIndex);
    // This getter returns the value itself and has no way to report an error: a missing control
    // reads as 0.
    EXPECT_EQ(algorithm.GetAutomationRefCon2(4), 0);
    qr::ControllerAutomationInfoVer11 info;
    // The index is an input that selects the control. The version the struct starts with is
    // accepted, while the 10 set further down is refused.
    info.controlIndex = 0;
    EXPECT_EQ(algorithm.GetControlAutomationInfo(&info), 0);
    EXPECT_EQ(info.refCon2, 22);
    EXPECT_EQ(info.automatable, 1);
    info.version = 10;
    EXPECT_EQ(algorithm.GetControlAutomationInfo(&info), qr::ZCAutomationControl::kUnsupportedInfoVersion);
    // The GUI is a local object and the algorithm lives on until TearDown, so the algorithm has to
    // let go of the pointer before the test body ends.
    algorithm.SetGUIPointer("Primary", nullptr);
}

TEST_F(cALGORITHM_AutomationTest, AHostValueMovesEveryRegisteredParameterByTheLeadsOffset) {
    HookRecordingAlgorithm& algorithm = finished();
    addControl("Pair", {0, 2});
    algorithm.UpdateParamState(0, 100.0, false);
    algorithm.UpdateParamState(2, 300.0, false);
    // The lead goes from 100 to 600, a move of 500, and the follower makes the same move from 300
    // to 800. It does not take over the lead's value.
    ASSERT_EQ(algorithm.SetControllerValue(0, 600.0), 0);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(0), 600.0);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(2), 800.0);
    // The lead moves by another 300, which would take the follower to 1100, past the top of the
    // state range.
    ASSERT_EQ(algorithm.SetControllerValue(0, 900.0), 0);
    EXPECT_DOUBLE_EQ(algorithm.GetParamState(2), 1000.0); // the follower is clamped
    EXPECT_TRUE(host_.calls.empty());                     // the host set it: nothing is reported back
}

TEST_F(cALGORITHM_AutomationTest, GesturesReachTheHostOnlyForPublishedControlsInOrder) {
    HookRecordingAlgorithm& algorithm = finished();
    addControl("Gain", {0});
    // This control is not automatable. It shows below which operations look at that flag and which
    // do not.
    addControl("Level", {1}, false);
    algorithm.UpdateParamState(0, 250.0, false);
    algorithm.NotifyAutomation(0);
    EXPECT_TRUE(host_.calls.empty()); // no reference values yet

    // The second reference value is the one the host sees: 40 and 41 come back as the first
    // argument of each recorded call.
    algorithm.SetAutomationRefCons(0, 1, 40);
    algorithm.SetAutomationRefCons(1, 1, 41);
    algorithm.NotifyAutomation(0);
    using Call = RecordingHost::Call;
    // One notification is a complete gesture: touch, then the current state, then release. The
    // value is reported as a state from 0 to 1000, not in the parameter's own unit.
    EXPECT_EQ(host_.calls, (std::vector<Call>{{17, 40, 0}, {16, 40, 250.0}, {18, 40, 0}}));

    host_.calls.clear();
    algorithm.Touch(0);
    algorithm.Touch(0); // a touch is pending: not sent twice
    algorithm.Release(0);
    // No touch is pending any more, so this second release is not sent either.
    algorithm.Release(0);
    EXPECT_EQ(host_.calls, (std::vector<Call>{{17, 40, 0}, {18, 40, 0}}));

    host_.calls.clear();
    algorithm.NotifyAutomationAllParams(); // the level control is not automatable
    EXPECT_EQ(host_.calls, (std::vector<Call>{{17, 40, 0}, {16, 40, 250.0}, {18, 40, 0}}));

    host_.calls.clear();
    // Touching and releasing everything does include the control that is not automatable, which is
    // why 41 appears in the list. The touches of both controls are sent before the first release,
    // and no values are sent.
    algorithm.TouchAllPararms();
    algorithm.ReleaseAllParams();
    EXPECT_EQ(host_.calls, (std::vector<Call>{{17, 40, 0}, {17, 41, 0}, {18, 40, 0}, {18, 41, 0}}));

    host_.calls.clear();
    // A change that comes through a link sends the bare value, without a touch and release around
    // it.
    algorithm.OnLinkedParamValueModified(0);
    EXPECT_EQ(host_.calls, (std::vector<Call>{{16, 40, 250.0}}));
}

TEST_F(cALGORITHM_AutomationTest, ResetStateAndToggleStepsByControlReadTheLead) {
    HookRecordingAlgorithm& algorithm = finished();
    addControl("Mode", {0});
    algorithm.GetParam(0).m_nStatesNum = 4;
    // The control has no reset state of its own in this test: the value is set on parameter 0 and
    // read back through the control that leads with it.
    algorithm.GetParam(0).dResetState = 333.0;
    EXPECT_DOUBLE_EQ(algorithm.GetAutomationControlResetState(0), 333.0);
    // A missing control gives 0 here, because this getter returns the state directly. The toggle
    // query below returns a code and can refuse.
    EXPECT_DOUBLE_EQ(algorithm.GetAutomationControlResetState(3), 0.0);
    // Starts at a value outside the state range, to show that the call writes its output.
    double state = -1;
    EXPECT_EQ(algorithm.GetPluginInfo_GetNextToggleStateByControlID(0, state), 0);
    EXPECT_DOUBLE_EQ(state, 3.0);
    EXPECT_EQ(algorithm.GetPluginInfo_GetNextToggleStateByControlID(9, state), qr::cALGORITHM::kOutOfRangeNumber);
}

// Controls made from a control batch.

class BatchRegistrationTest : public cALGORITHM_AutomationTest {
protected:
    void SetUp() override {
        cALGORITHM_AutomationTest::SetUp();
        // "Out" comes first and takes index 0, so the four elements of the "Gain" array take the
        // indices 1 to 4. The tests below rely on this layout.
        const std::string scale = "<Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale>";
        writeParameters("<Parameter Name=\"Out\">" + scale + "</Parameter><Parameter Name=\"Gain\" ParamArraySize=\"4\">" +
                        scale + "</Parameter>");
    }
    /** A control with one placeholder for `array`; `images` with their step when given. */
    std::unique_ptr<qr::ZCGUIControl> templateControl(const char* array, int32_t step = 0,
                                                      std::vector<int16_t> images = {}) {
        // The registration made here names an array and no parameter. Which element it stands for
        // is decided when the control is registered with the algorithm.
        auto control = std::make_unique<qr::ZCGUIControl>();
        // A controller placeholder, as "UpdateGraphics" reads it: bound, it is entered with the algorithm.
        qr::ZCParamRegistrationData placeholder(nullptr, qr::ZCFixedString<127>(array), true, qr::ZCRegisterInfo(false));
        placeholder.SetImageIDStep(step);
        placeholder.ImageResIDs() = images;
        control->AddRegistration(placeholder);
        return control;
    }
};

TEST_F(BatchRegistrationTest, EachInstanceBindsItsControlsToItsOwnArrayElementAndOffsetsItsImages) {
    HookRecordingAlgorithm& algorithm = finished();
    const unsigned long first = algorithm.GetParamArrays().at(qr::ZTRegistryName("Gain")).m_nFirstIndex;
    ASSERT_EQ(first, 1u);
    // The counters live across all instances and hold how many elements of each array have been
    // handed out. The map inside the loop starts empty for each instance, so controls of the same
    // instance can share an element.
    qr::cALGORITHM::ArrayCounters counters;
    // Keeps the controls alive past their loop pass, since the algorithm enters them by address.
    std::vector<std::unique_ptr<qr::ZCGUIControl>> made;
    for (unsigned k = 0; k < 4; ++k) {
        qr::cALGORITHM::ControlsByName instance;
        made.push_back(templateControl("Gain", 10, {100, 101}));
        made.push_back(templateControl("Gain"));
        // The references point to the controls on the heap, not to the vector's slots, so they
        // remain valid when the vector grows in later passes.
        qr::ZCGUIControl& knob = *made[made.size() - 2];
        qr::ZCGUIControl& field = *made.back();
        // The knob is the first control of this instance for "Gain", so it takes the next free
        // element and moves the counter on. The field finds the knob in the instance map and
        // shares its element.
        EXPECT_EQ(algorithm.RegisterParamFromBatchControl(k, 0, {k}, instance, counters, &knob), 0);
        EXPECT_EQ(algorithm.RegisterParamFromBatchControl(k, 0, {k}, instance, counters, &field), 0);
        EXPECT_EQ(knob.GetLeadParamID(), int32_t(first + k));
        EXPECT_EQ(field.GetLeadParamID(), int32_t(first + k)); // joins the knob's parameter
        // Each image ID moves by the step times the instance number: instance 2 turns 100 and 101
        // into 120 and 121.
        EXPECT_EQ(knob.GetRegistrations()[0].ImageResIDs(), (std::vector<int16_t>{int16_t(100 + 10 * k), int16_t(101 + 10 * k)}));
        // Once bound, the registration refers to a concrete parameter and no longer counts as an
        // array placeholder.
        EXPECT_FALSE(knob.GetRegistrations()[0].IsParamArrayRegData());
        EXPECT_TRUE(algorithm.ControllerExists(first + k, 0, &knob));
        EXPECT_TRUE(algorithm.ControllerExists(first + k, 0, &field));
        EXPECT_EQ(algorithm.GetParam(first + k).m_SubViewRegistration[0], k);
    }
    // Eight controls were registered, but the counter went up once per instance.
    EXPECT_EQ(counters[qr::ZTRegistryName("Gain")], 4u);
    qr::cALGORITHM::ControlsByName fifth;
    auto extra = templateControl("Gain");
    // The four elements are used up, so a fifth instance is refused.
    EXPECT_EQ(algorithm.RegisterParamFromBatchControl(4, 0, {4}, fifth, counters, extra.get()), -1);
    auto unknown = templateControl("Nope");
    EXPECT_EQ(algorithm.RegisterParamFromBatchControl(0, 0, {0}, fifth, counters, unknown.get()), -1);
    qr::ZCGUIControl none;
    // A control without registrations has nothing to bind, and that counts as success, unlike the
    // unknown array name above.
    EXPECT_EQ(algorithm.RegisterParamFromBatchControl(0, 0, {0}, fifth, counters, &none), 0);
}

TEST_F(BatchRegistrationTest, TheFirstSubViewLocationIsKeptUnlessTheLeadRegistersLater) {
    HookRecordingAlgorithm& algorithm = finished();
    auto first = templateControl("Gain");
    auto second = templateControl("Gain");
    second->AddRegistration(qr::ZCParamRegistrationData(0)); // lead stays the placeholder
    // From here the lead is the second registration, parameter 0. The array placeholder is still
    // present, but as a follower.
    second->SetLeadRegistrationIndex(1);
    EXPECT_EQ(algorithm.RegisterSubViewControl(1, "Gain", 3, 4, {7, 8}, first.get()), 0);
    // The call succeeds, but this control does not lead with "Gain", so the location stored by the
    // first control stays in place: 3 and {7, 8} instead of 5 and {9}.
    EXPECT_EQ(algorithm.RegisterSubViewControl(1, "Gain", 5, 6, {9}, second.get()), 0);
    EXPECT_EQ(algorithm.GetParam(1).m_SubViewRegistration[0], 3u);
    EXPECT_EQ(algorithm.GetParam(1).m_SubViewControls, (std::vector<uint64_t>{7, 8}));
    auto lead = templateControl("Gain");
    // This control does lead with the array element, so its location replaces the stored one.
    EXPECT_EQ(algorithm.RegisterSubViewControl(1, "Gain", 5, 6, {9}, lead.get()), 0);
    EXPECT_EQ(algorithm.GetParam(1).m_SubViewRegistration[1], 6u);
    EXPECT_EQ(algorithm.RegisterSubViewControl(2, "Other", 1, 1, {}, lead.get()), -1);

    // Starts at a value that neither lookup returns, so both results below are known to have been
    // written.
    long param = 5;
    const qr::ZSParamArrayInfo& array = algorithm.GetParamArrays().at(qr::ZTRegistryName("Gain"));
    EXPECT_EQ(algorithm.GetCorrespondingParamID(lead.get(), array, param), 0);
    EXPECT_EQ(param, 1);
    // Parameter 0 lies outside the array's indices 1 to 4. The lookup refuses it and also sets the
    // output to -1.
    qr::ZCGUIControl outside;
    outside.AddRegistration(qr::ZCParamRegistrationData(0));
    EXPECT_EQ(algorithm.GetCorrespondingParamID(&outside, array, param), -1);
    EXPECT_EQ(param, -1);
}

// GUI map.

TEST_F(cALGORITHM_AutomationTest, ThePrimaryGUIIsStoredByNameAndCarriesTheHTMLPanels) {
    HookRecordingAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.ShowAllHTMLs(), qr::cALGORITHM::kNoPrimaryGUI);
    // A log of the test's own, because it is read after the algorithm, and the log inside it, are
    // gone.
    std::vector<std::string> guiLog;
    RecordingGUI primary(container_, "Primary", guiLog);
    RecordingGUI other(container_, "Other", guiLog);
    // Any name may be stored, but the answer is 1 for a GUI other than "Primary" and 0 for the
    // primary one. The window operations look for the primary GUI, so the next call still fails.
    EXPECT_EQ(algorithm.SetGUIPointer("Other", &other), 1);
    EXPECT_EQ(algorithm.HideAllChildWindows(), qr::cALGORITHM::kNoPrimaryGUI);
    EXPECT_EQ(algorithm.SetGUIPointer("Primary", &primary), 0);
    EXPECT_EQ(algorithm.GetGUIPtr("Primary"), &primary);
    EXPECT_EQ(algorithm.GetGUIPtr("Other"), &other);
    EXPECT_EQ(algorithm.GetGUIPtr("Third"), nullptr);
    // The primary GUI is found now but has no HTML manager yet, which gives a different code from
    // having no primary GUI.
    EXPECT_EQ(algorithm.ShowAllHTMLs(), qr::cALGORITHM::kMemNullPointer);
    primary.SetHtmlManager(std::make_unique<qr::ZCHtmlManager>(&algorithm, &primary));
    auto* panel = new qr::ZCHTMLBase(&primary);
    primary.GetHtmlManager()->AddHTMLWindow(panel);
    struct HiddenPanels final : qr::ZCHtmlCallBacks {
        void HTMLWasHidden(int index) override { hidden.push_back(index); }
        std::vector<int> hidden;
    } observer;
    primary.GetHtmlManager()->SetCallBacks(&observer);
    EXPECT_EQ(algorithm.ShowAllChildWindows(), 0);
    EXPECT_EQ(algorithm.HideAllHTMLs(), 0);
    // Just the showing leaves a script on the panel. The hiding is seen through the callback, with
    // the panel's index 0.
    EXPECT_EQ(panel->GetPushedScripts(), std::vector<std::string>{"PVMToBrowser( {\"action\":\"showHtml\"} );"});
    EXPECT_EQ(observer.hidden, std::vector<int>{0});
    // The observer is destroyed before the GUI that owns the manager, so the manager must drop its
    // pointer first.
    primary.GetHtmlManager()->SetCallBacks(nullptr);
    // The GUIs here belong to the test: the algorithm's end disposes none of them.
    recording_.reset();
    EXPECT_EQ(guiLog, (std::vector<std::string>{"made Primary", "made Other"}));
}

TEST_F(cALGORITHM_AutomationTest, AdditionalGUIsAreMadeOncePerNameAndDisposedBeforeDeletion) {
    HookRecordingAlgorithm& algorithm = finished();
    EXPECT_EQ(algorithm.CreateGuiAndAddToMap(container_, 1200, "Meters"), 0);
    // The name is already taken: the call answers 0 but makes nothing, so no "init 1300" appears
    // in the log.
    EXPECT_EQ(algorithm.CreateGuiAndAddToMap(container_, 1300, "Meters"), 0);
    EXPECT_EQ(algorithm.CreateGuiAndAddToMap(container_, 1400, "Keys"), 0);
    EXPECT_EQ(algorithm.GetGUIPtr("Meters")->GetAlgorithm(), &algorithm);
    EXPECT_EQ(algorithm.DisposeGuiAndRemoveFromMap("Meters"), 0);
    // Disposing a name that is no longer in the map also answers 0, and it adds nothing to the
    // log.
    EXPECT_EQ(algorithm.DisposeGuiAndRemoveFromMap("Meters"), 0);
    EXPECT_EQ(algorithm.GetGUIPtr("Meters"), nullptr);
    // Clears what is left in the map. "Meters" is already gone, so "Keys" is the one GUI disposed
    // here.
    EXPECT_EQ(algorithm.DisposeAdditionalGUIs(), 0);
    // Each GUI is initialized before it is finished, and disposed before it is deleted. Swapping
    // either pair changes this list.
    EXPECT_EQ(algorithm.log, (std::vector<std::string>{"made Meters", "init 1200", "finish", "made Keys", "init 1400",
                                                        "finish", "dispose Meters", "deleted Meters", "dispose Keys",
                                                        "deleted Keys"}));
    EXPECT_EQ(algorithm.GetScreenIndexForPoint({10, 10}), -1); // no screens here
    // The skin name is cut to 31 characters, as the size below shows.
    algorithm.SetDefaultSkin(std::string(40, 's').c_str());
    EXPECT_EQ(algorithm.GetDefaultSkin().size(), 31u);
    EXPECT_EQ(algorithm.GetMenuCustomization().fontSize, qr::cALGORITHM::kMenuCustomizationID);
}

TEST_F(cALGORITHM_AutomationTest, TextTypedIntoAControlBecomesAStateOnlyForTextEntryControls) {
    HookRecordingAlgorithm& algorithm = finished();
    addControl("Gain", {0});
    RecordingGUI primary(container_, "Primary", algorithm.log);
    algorithm.SetGUIPointer("Primary", &primary);
    qr::ZCGUIControl shown;
    // The shown control is found by the automation control's name, so both have to be called
    // "Gain".
    shown.SetName("Gain");
    primary.controls.push_back(&shown);

    double state = 123.0;
    EXPECT_EQ(algorithm.TranslateTextToControlState(0, "6", state, 0), 0);
    EXPECT_DOUBLE_EQ(state, 123.0); // no text entry on the shown control
    shown.ControlFlags().set(qr::ZCBaseControl::ReciveTextEntery);
    EXPECT_EQ(algorithm.TranslateTextToControlState(0, "6", state, 0), 1);
    // The text is read in the parameter's own unit: 6 lies 30 above the minimum of -24 on a range
    // of 48, and 30 / 48 * 1000 = 625.
    EXPECT_DOUBLE_EQ(state, 625.0);
    // Filled with the state of the real value 0, which is 500 on this scale and not state 0. The
    // unreadable text below must give the same state.
    double zero = -1.0;
    EXPECT_EQ(algorithm.TranslateTextToControlState(0, "0", zero, 0), 1);
    EXPECT_EQ(algorithm.TranslateTextToControlState(0, "loud", state, 0), 1);
    EXPECT_DOUBLE_EQ(state, zero); // a text that is no number reads as 0
    // The algorithm's own hook now answers with 2. That answer and its state are passed on, and
    // the text is not converted by the scale.
    algorithm.textToStateAnswer = 2;
    algorithm.textToState = 42.0;
    EXPECT_EQ(algorithm.TranslateTextToControlState(0, "x", state, 0), 2);
    EXPECT_DOUBLE_EQ(state, 42.0);
    algorithm.SetGUIPointer("Primary", nullptr);
}

// Host track data.

TEST_F(cALGORITHM_AutomationTest, TrackNamesLoseTheirLineBreaksAndRepeatsAreIgnored) {
    HookRecordingAlgorithm& algorithm = finished();
    struct Case {
        const char* text;
        const char* stored;
        std::size_t hooks;
    };
    // The pair "\r\n" becomes one space, while "\n\r" becomes two. The hook count shows what is a
    // repeat: the incoming text is compared with the stored name before its breaks are replaced.
    // The second case therefore calls the hook again, and the third, equal to the stored name,
    // does not.
    for (const Case& c : {Case{"Lead\r\nVox\nTake\r2", "Lead Vox Take 2", 1}, Case{"Lead\r\nVox\nTake\r2", "Lead Vox Take 2", 2},
                          Case{"Lead Vox Take 2", "Lead Vox Take 2", 2}, Case{"\n\r", "  ", 3}}) {
        EXPECT_EQ(algorithm.SetTrackName("track_name", c.text), 0);
        EXPECT_STREQ(algorithm.GetTrackName().c_str(), c.stored) << c.text;
        EXPECT_EQ(algorithm.trackNames.size(), c.hooks) << c.text;
    }
    // The stored name is limited to 63 characters.
    algorithm.SetTrackName("track_name", std::string(80, 'n').c_str());
    EXPECT_EQ(algorithm.GetTrackName().size(), 63u);

    EXPECT_EQ(algorithm.SetTrackVolume("track_volume", "0.5"), 0);
    // Volumes are compared as numbers, not as text: "0.50" equals the stored 0.5, so the hook is
    // not called a second time.
    EXPECT_EQ(algorithm.SetTrackVolume("track_volume", "0.50"), 0);
    EXPECT_EQ(algorithm.SetTrackVolume("track_volume", "-3"), 0);
    EXPECT_EQ(algorithm.volumes, (std::vector<double>{0.5, -3.0}));
    // The value is accepted but not kept, as the null answer to the next call shows.
    EXPECT_EQ(algorithm.SetGenericValue("any", "thing"), 0);
    EXPECT_EQ(algorithm.GetGenericValue("any"), nullptr);
}

// EQ curve and graph data.

TEST_F(cALGORITHM_AutomationTest, EqCurveDataNeedsAGraphAndALogarithmicScale) {
    // Three parameters, one for each outcome: index 0 has a graph on a linear scale, index 1 a
    // graph on a logarithmic scale, and index 2 a logarithmic scale without a graph.
    writeParameters(
        R"(<Parameter Name="Linear"><Scale><Minimum>20</Minimum><Maximum>20000</Maximum><ScaleType>linear</ScaleType></Scale>)"
        R"(<DrawClass Type="GraphData" DataType="Point"><DataSize>2</DataSize></DrawClass></Parameter>)"
        R"(<Parameter Name="Log"><Scale><Minimum>20</Minimum><Maximum>20000</Maximum><ScaleType>logarithmic</ScaleType></Scale>)"
        R"(<DrawClass Type="GraphData" DataType="Point"><DataSize>2</DataSize></DrawClass></Parameter>)"
        R"(<Parameter Name="Bare"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>logarithmic</ScaleType></Scale></Parameter>)");
    HookRecordingAlgorithm& algorithm = finished();
    algorithm.SetEqCurveGainMax(18.0f);
    // The two ends of the logarithmic scale, which correspond to the states 0 and 1000.
    const float frequencies[2] = {20.0f, 20000.0f};
    float gains[2] = {-99.0f, -99.0f};
    // No parameter has been chosen as the EQ graph yet. Choosing one without graph data gives the
    // same answer.
    EXPECT_EQ(algorithm.GetEqCurveData(frequencies, 2, gains), qr::cALGORITHM::kNotImplemented);
    algorithm.eqGraphParam = 2;
    EXPECT_EQ(algorithm.GetEqCurveData(frequencies, 2, gains), qr::cALGORITHM::kNotImplemented);
    algorithm.eqGraphParam = 0;
    EXPECT_EQ(algorithm.GetEqCurveData(frequencies, 2, gains), 0);
    EXPECT_EQ(gains[0], -99.0f); // linear: nothing written
    algorithm.eqGraphParam = 1;
    // The points are written straight into the parameter's graph buffer. Its DataSize is 2, so
    // index 1 is the last one that may be written.
    auto* points = static_cast<qr::ZCPoint2D<short>*>(algorithm.GetParamGraphData(1)->GetGraphData());
    points[0] = {10, 750};  // up to state 10: +half
    points[1] = {600, 250}; // up to state 600: -half; beyond: the middle
    // A point's y of 500 is the zero line and the distance from it is scaled by the maximum gain
    // of 18. Frequency 20 is state 0 and falls under the first point: (750 - 500) / 500 * 18 = 9.
    // Frequency 20000 is state 1000, past the last point at 600, so its gain is 0.
    EXPECT_EQ(algorithm.GetEqCurveData(frequencies, 2, gains), 0);
    EXPECT_FLOAT_EQ(gains[0], 9.0f);
    EXPECT_FLOAT_EQ(gains[1], 0.0f);
    EXPECT_EQ(algorithm.GetParamGraphSize(1), 2u);
    EXPECT_EQ(algorithm.GetParamGraphSize(2), 0u);
}

TEST_F(cALGORITHM_AutomationTest, GraphDataOfEveryControlGoesIntoOneStreamRecord) {
    writeParameters(
        R"(<Parameter Name="Curve"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale>)"
        R"(<DrawClass Type="GraphData" DataType="Point"><DataSize>3</DataSize></DrawClass></Parameter>)"
        R"(<Parameter Name="Plain"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale></Parameter>)");
    HookRecordingAlgorithm& algorithm = finished();
    // The controls are added in the opposite order to the parameters, so control 0 leads with
    // parameter 1. This shows that the stream names parameter IDs and not control indices.
    addControl("Plain", {1});
    addControl("Curve", {0});
    qr::qrGS::ZCGraphicStreamBinaryWriter writer(128);
    ASSERT_EQ(algorithm.GetGraphDataAsGraphicStream(writer), 0);
    const qr::Utils::ZCStMemObj& memory = writer.GetStreamMemObj();
    const auto* bytes = static_cast<const char*>(memory.GetPtr());
    // The stream is binary, so the string is built with an explicit length. Built from the pointer
    // alone it would end at the first zero byte.
    const std::string stream(bytes, memory.GetPtrSize());
    const auto& header = *reinterpret_cast<const qr::qrGS::SGSStream*>(bytes);
    EXPECT_EQ(header.header.command, qr::qrGS::Tag::kBeginStream);
    EXPECT_EQ(header.StreamSignature.version[0], qr::cALGORITHM::kGraphicStreamVersion);
    EXPECT_NE(stream.find("ParamID: 0"), std::string::npos);
    EXPECT_EQ(stream.find("ParamID: 1"), std::string::npos); // no graph data
    uint32_t last = 0;
    // The end command starts eight bytes before the end of the stream. It is copied out because
    // that position need not be aligned for a 32-bit read.
    std::memcpy(&last, bytes + stream.size() - 8, sizeof last);
    EXPECT_EQ(last, qr::qrGS::Tag::kEndStream);

    qr::qrGS::ZCGraphicStreamBinaryWriter single(128);
    // Control 1 is the one that leads with "Curve", so this stream does receive data.
    EXPECT_EQ(algorithm.GetGraphDataAsGraphicStreamForControl(1, single, 0), 0);
    EXPECT_GT(single.GetStreamMemObj().GetPtrSize(), 0u);
    qr::qrGS::ZCGraphicStreamBinaryWriter missing(128);
    // A missing control is not an error here: the call answers 0 and the stream stays empty.
    EXPECT_EQ(algorithm.GetGraphDataAsGraphicStreamForControl(7, missing), 0);
    EXPECT_EQ(missing.GetStreamMemObj().GetPtrSize(), 0u);
}

// Link groups.

TEST_F(cALGORITHM_AutomationTest, LinkGroupOperationsReachTheGroupsOnlyWhenThereAreSome) {
    HookRecordingAlgorithm& grouped = finished();
    ASSERT_NE(grouped.GetLinkGroups(), nullptr);
    EXPECT_EQ(grouped.GetParamLinkGroups(0), (std::vector<int32_t>{1}));
    // Starts as true, so the false below proves that the call wrote it. Parameter 0 belongs to
    // group 1, but the group is not active at the start.
    bool linked = true;
    grouped.GetParamLinkGroups(0, linked);
    EXPECT_FALSE(linked);
    grouped.SetNotifyOnLinkedParams(true);
    EXPECT_TRUE(grouped.GetNotifyOnLinkedParams());
    // The first algorithm has to end before the container it was built on is closed below. The
    // reference `grouped` must not be used after this.
    recording_.reset();

    writeParameters(R"(<Parameter Name="Solo"><Scale><Minimum>0</Minimum><Maximum>1</Maximum><ScaleType>linear</ScaleType></Scale></Parameter>)");
    qr::RM::CloseResContainer(container_);
    // Makes finished() open the bundle again, which is how the new parameter text takes effect.
    container_ = nullptr;
    HookRecordingAlgorithm& alone = finished();
    ASSERT_EQ(alone.GetLinkGroups(), nullptr);
    // There are no link groups to hold the setting, so it is dropped and reads back as false.
    alone.SetNotifyOnLinkedParams(true);
    EXPECT_FALSE(alone.GetNotifyOnLinkedParams());
    EXPECT_FALSE(alone.IsLinkGroupEnabled(0, 1));
    linked = true;
    alone.GetParamLinkGroups(0, linked);
    EXPECT_TRUE(linked); // unchanged
    // These three calls have no result to check. The test passes if they return normally without
    // any link groups.
    alone.LinkParams(0, true);
    alone.UpdateLinkGroupsLastValues(0, 0);
    alone.EqualizeAllAbsoluteControls(0);
}

// Listeners.

class OrderListener final : public qr::ZCAlgorithmListener {
public:
    // The log is shared by reference between listeners, so the order in which they are called can
    // be read from one list.
    OrderListener(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
    void PresetLoaded(const qr::Preset::CPresetInfo& info) override { note("loaded " + std::string(info.name.c_str())); }
    // The setup is printed as a number: setup A appears as 0 and setup B as 1.
    void PresetModified(qr::EPluginSetup setup) override { note("modified " + std::to_string(setup)); }
    void ActiveSetupChanged(qr::EPluginSetup setup) override { note("setup " + std::to_string(setup)); }
    void ActiveSideChainChanged(bool active) override { note(std::string("side ") + (active ? "on" : "off")); }
    // The variant without a title leaves its own text, which would show up in the log if the
    // broadcaster called it. The expected list does not contain it.
    void SetupTitleChanged(qr::EPluginSetup) override { note("title without text"); }
    void SetupTitleChangedWithString(qr::EPluginSetup setup, const qr::ZCFixedStringBase& title) override {
        note("title " + std::to_string(setup) + " " + title.c_str());
    }

private:
    void note(const std::string& text) { log_.push_back(name_ + ": " + text); }
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(ZCAlgorithmBroadcaster, EveryNotificationReachesTheListenersInTheirOrder) {
    std::vector<std::string> log;
    OrderListener first(log, "first");
    OrderListener second(log, "second");
    qr::ZCAlgorithmBroadcaster broadcaster;
    broadcaster.AddListener(&first);
    broadcaster.AddListener(&second);
    qr::Preset::CPresetInfo info;
    info.name = "Warm";
    broadcaster.PresetLoaded(info);
    broadcaster.PresetModified(qr::eSetupB);
    // The broadcaster's call with a title arrives at the listeners' SetupTitleChangedWithString.
    broadcaster.SetupTitleChanged(qr::eSetupA, qr::ZCFixedString<15>("Intro"));
    broadcaster.ActiveSetupChanged(qr::eSetupB);
    broadcaster.ActiveSideChainChanged(true);
    // After this the first listener hears nothing more, so "side off" is logged once.
    broadcaster.RemoveListener(&first);
    broadcaster.ActiveSideChainChanged(false);
    // A notification goes to both listeners, in the order they were added, before the next one
    // starts.
    EXPECT_EQ(log, (std::vector<std::string>{"first: loaded Warm", "second: loaded Warm", "first: modified 1",
                                             "second: modified 1", "first: title 0 Intro", "second: title 0 Intro",
                                             "first: setup 1", "second: setup 1", "first: side on", "second: side on",
                                             "second: side off"}));
}

// Delays, information defaults, native code and reporting.

TEST_F(cALGORITHM_AutomationTest, DelayInfoCarriesTheThroughDelayUnlessTheHookSaysOtherwise) {
    HookRecordingAlgorithm& algorithm = finished();
    algorithm.SetThroughDelay(64);
    // Three different values that must all be overwritten by the through delay of 64.
    qr::ZCDelayInfo info{1, 2, 3};
    EXPECT_EQ(algorithm.GetDelayInfo(info), 0);
    EXPECT_EQ((std::array<int32_t, 3>{info.throughDelay, info.inputDelay, info.outputDelay}),
              (std::array<int32_t, 3>{64, 64, 64}));
    // The hook now replaces the output delay with 10, and its own answer, 9, becomes the result of
    // the call. The other two delays stay at 64.
    algorithm.delayInfoOverride = 10;
    EXPECT_EQ(algorithm.GetDelayInfo(info), 9);
    EXPECT_EQ((std::array<int32_t, 3>{info.throughDelay, info.inputDelay, info.outputDelay}),
              (std::array<int32_t, 3>{64, 64, 10}));
}

TEST_F(cALGORITHM_AutomationTest, InformationSelectorsAPluginDoesNotAnswerAreRefused) {
    HookRecordingAlgorithm& algorithm = finished();
    bool flag = false;
    double number = 0;
    float single = 0;
    int32_t integer = 0;
    std::size_t size = 0;
    uint32_t word = 0;
    qr::ZCFixedString<15> text;
    qr::Utils::ZCStMemObj memory;
    const uint32_t selector = 0x61626364;
    const int notImplemented = qr::cALGORITHM::kNotImplemented;
    // All the calls in the list are made before the first comparison. A failure therefore shows
    // the wrong answer but not which call gave it.
    for (const int answer :
         {algorithm.GetPluginInfo_bool(selector, flag, 7), algorithm.GetPluginInfo_double(selector, number, 7),
          algorithm.GetPluginInfo_float(selector, single, 7), algorithm.GetPluginInfo_int32_t(selector, integer, 7),
          algorithm.GetPluginInfo_size_t(selector, size, 7), algorithm.GetPluginInfo_struct(selector, &word, 7),
          algorithm.GetPluginInfo_uint32_t(selector, word, 7), algorithm.GetPluginInfo_ZCFixedString(selector, text, 7),
          algorithm.GetPluginInfo_ZCStMemObj(selector, memory, 7), algorithm.SetPluginInfo_bool(selector, true, 7),
          algorithm.SetPluginInfo_c_str(selector, "x", 7), algorithm.SetPluginInfo_double(selector, 1.0, 7),
          algorithm.SetPluginInfo_int32_t(selector, 1, 7), algorithm.SetPluginInfo_size_t(selector, 1, 7),
          algorithm.SetPluginInfo_struct(selector, &word, 7), algorithm.SetPluginInfo_uint32_t(selector, 1, 7)})
        EXPECT_EQ(answer, notImplemented);
    // These variants take no selector and answer with the plain value -1.
    for (const int answer :
         {algorithm.GetPluginInfo_double_Private(number, 7), algorithm.GetPluginInfo_float_Private(single, 7),
          algorithm.GetPluginInfo_int32_t_Private(integer, 7), algorithm.GetPluginInfo_size_t_Private(size, 7),
          algorithm.GetPluginInfo_struct_Private(&word, 7), algorithm.GetPluginInfo_uint32_t_Private(word, 7),
          algorithm.GetPluginInfo_ZCFixedString_Private(text, 7),
          algorithm.GetPluginInfo_ZCStMemObj_Private(memory, 7), algorithm.GetPluginInfo_bool_Private(flag, 7),
          algorithm.SetPluginInfo_bool_Private(true, 7), algorithm.SetPluginInfo_struct_Private(&word, 7),
          algorithm.SetPluginInfo_double_Private(1.0, 7), algorithm.SetPluginInfo_int32_t_Private(1, 7),
          algorithm.SetPluginInfo_size_t_Private(1, 7), algorithm.SetPluginInfo_uint32_t_Private(1, 7)})
        EXPECT_EQ(answer, -1);
    EXPECT_EQ(algorithm.DisplayMessage("hello"), 5);
    EXPECT_EQ(algorithm.log.back(), "message hello");
    EXPECT_EQ(algorithm.Dummy(), &algorithm);
}

TEST_F(cALGORITHM_AutomationTest, NativeCodeIsTheCodeResourceOfTheTypeByteForByte) {
    // The length has to be given because the first byte is zero and would end a C string at once.
    // The literal is split before "code" because the letter c is a hexadecimal digit and would
    // otherwise become part of the escape \xff.
    const std::string code("\x00\x01\xfe\xff" "code", 8);
    // Added to the end of the resource configuration so that the type NtCd maps to files ending in
    // .bin. This and the two steps below must come before finished(), which opens the bundle.
    std::ofstream(bundle_ / "TheResources" / "resource_config.yaml", std::ios::app) << "  NtCd: .bin\n";
    std::filesystem::create_directories(bundle_ / "TheResources" / "NtCd");
    // The file name is the resource ID, which has to match the algorithm's code resource ID
    // checked below. The temporary stream is closed at the end of this statement, so the file is
    // complete before it is read.
    std::ofstream(bundle_ / "TheResources" / "NtCd" / "1000.bin", std::ios::binary) << code;
    HookRecordingAlgorithm& algorithm = finished();
    ASSERT_EQ(algorithm.GetCodeResID(), 1000);
    qr::Utils::ZCStMemObj memory;
    // A type of zero means there is no native code at all and has its own answer. A type without a
    // resource, such as "None" below, also fails, and the test accepts any nonzero code for it.
    EXPECT_EQ(algorithm.ReadAndDecryptNativeCode(memory, qr::ZCFourCC(0u)), qr::cALGORITHM::kNoNativeProcessDLL);
    EXPECT_NE(algorithm.ReadAndDecryptNativeCode(memory, qr::ZCFourCC("None")), 0);
    ASSERT_EQ(algorithm.ReadAndDecryptNativeCode(memory, qr::ZCFourCC("NtCd")), 0);
    // Compared with the explicit size, so the zero byte at the front and the bytes above 0x7f are
    // checked too.
    EXPECT_EQ(std::string(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize()), code);
}

TEST_F(cALGORITHM_AutomationTest, WithoutDiagnosticsTheReporterIsNeitherStartedNorStopped) {
    HookRecordingAlgorithm& algorithm = finished();
    // Starting and stopping are allowed before any reporter has been set.
    EXPECT_EQ(algorithm.StartRedisReporting(), 0);
    algorithm.StopRedisReporting();
    CountingReporter reporter;
    algorithm.SetRedisReporter(&reporter);
    // The zero counts below say something just while reporting is switched off, so the test stops
    // here if it is on.
    ASSERT_FALSE(qr::Redis::ZCQuarviRedisReporter::is_redis_reporting_enabled());
    EXPECT_EQ(algorithm.StartRedisReporting(), 0);
    // Disposing the algorithm must not stop a reporter that was not started.
    EXPECT_EQ(algorithm.Dispose(), 0);
    EXPECT_EQ(reporter.reports, 0);
    EXPECT_EQ(reporter.stops, 0);
    // The reporter is a local object that ends before the algorithm does, so its pointer is taken
    // back first.
    algorithm.SetRedisReporter(nullptr);
}

} // namespace
