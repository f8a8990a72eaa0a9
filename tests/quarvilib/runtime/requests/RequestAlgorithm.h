/*
 * Runs JSON requests against a scripted algorithm and hands back the status with the parsed reply.
 * A test sets the algorithm's answer fields first, sends the request, then checks the reply and
 * the log, where the recording hooks append entries in call order. The fixture opens the resource
 * container, builds the algorithm on it and links it to the plug-in instance that every call
 * carries. Request text, reply buffer and memory object belong to the fixture, and the call
 * parameters only point to them.
 */
#pragma once
// An algorithm over the test algorithm bundle whose request-reachable hooks answer what the test
// sets and record how they were called; and a fixture that sends it JSON requests.
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/common/ZP_PluginAPI3.h"
#include "quarvilib/controls/ZCAutomationControl.h"
#include "quarvilib/controls/ZCAutomationManager.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/PluginInstance.h"
#include "quarvilib/runtime/requests/QuarviAPI3Internal.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"
#include "tests/quarvilib/runtime/HookRecordingAlgorithm.h"
#include "tests/quarvilib/support/TestProcessHost.h"

namespace tonaro::testing {

class RequestAlgorithm final : public qrQuarviV12_6_0_140::cALGORITHM {
public:
    explicit RequestAlgorithm(qrQuarviV12_6_0_140::ZTResContainerType*& container)
        : cALGORITHM(TestAlgorithmComponent(), container) {}

    // What the test sets.
    int dawMixerAnswer = 0;
    // Takes precedence over dawMixerAnswer, to show what a request makes of an exception from a
    // hook.
    bool dawMixerThrows = false;
    std::vector<unsigned> midiControls;
    double midiValue = 0;
    // The return value of ChangeSampleRateSelf, not a rate in Hz.
    int sampleRateAnswer = 0;
    int controlsFromPresetAnswer = 0;

    // What the test reads.
    std::vector<std::string> log;

    int SetCanControlDAWMixer() override {
        if (dawMixerThrows) throw std::runtime_error("mixer gone");
        return dawMixerAnswer;
    }
    int CreateAdditionalGUIs() override {
        log.push_back("additional GUIs");
        return 0;
    }
    // Replaces the caller's list instead of appending to it, and leaves the unnamed bool as the
    // caller set it.
    int GetMIDIEventControls(const void*, std::vector<unsigned>& controls, double& value, bool&) const override {
        controls = midiControls;
        value = midiValue;
        return 0;
    }
    int GetControlAutomationInfo(qrQuarviV12_6_0_140::ControllerAutomationInfoVer11* info) const override {
        // Derived from the index so that the answer proves which control was asked for: index 3
        // gives 13 steps.
        info->numSteps = int32_t(info->controlIndex) + 10;
        return 0;
    }
    int LoadControlsFromPreset(const qrQuarviV12_6_0_140::Preset::CPresetInfo& info,
                               const qrQuarviV12_6_0_140::Preset::sPresetData& data, int setup) override {
        log.push_back("controls from preset '" + std::string(info.name.c_str()) + "' of " +
                      std::to_string(data.GetNumParametersData()) + " values, setup " + std::to_string(setup));
        return controlsFromPresetAnswer;
    }
    qrQuarviV12_6_0_140::CStandardGUI_X* CreateGUI(qrQuarviV12_6_0_140::ZTResContainerType*& container,
                                                   const char* name) override {
        // No pointer is kept here; the new GUI goes to the caller, along with access to this
        // algorithm's log.
        return new RecordingGUI(container, name, log);
    }

protected:
    Buffer* UpdateParamSelf(unsigned long) override { return nullptr; }
    Buffer* UpdateAlgSelf() override {
        log.push_back("UpdateAlgSelf");
        return nullptr;
    }
    Buffer* InitAlgSelf() override {
        log.push_back("InitAlgSelf");
        return nullptr;
    }
    int UpdateDisplaySelf(unsigned long) override { return 0; }
    int GetInitialStatesSelf(char*) override { return 0; }
    int ChangeSampleRateSelf() override {
        log.push_back("ChangeSampleRateSelf");
        return sampleRateAnswer;
    }
    int TransportChangeSelf(bool playing, bool recording, bool cycle, int start, int end) override {
        // Flags print as 0 or 1 without separators: playing and cycling but not recording, from 0
        // to 480, gives "transport 101 0 480".
        log.push_back("transport " + std::to_string(playing) + std::to_string(recording) + std::to_string(cycle) + " " +
                      std::to_string(start) + " " + std::to_string(end));
        return 0;
    }
    int UpdateHostTrackStateSelf(bool a, bool b, bool c) override {
        log.push_back("track " + std::to_string(a) + std::to_string(b) + std::to_string(c));
        return 0;
    }
};

/** The status and the reply of one request. */
struct RequestAnswer {
    int status = 0;
    nlohmann::json reply;
};

class RequestAPITest : public AlgorithmBundleTest {
protected:
    void SetUp() override {
        // Has to run first, as the bundle path used below comes from the base fixture.
        AlgorithmBundleTest::SetUp();
        // A failed assertion leaves SetUp at once with algorithm still null; TearDown runs even
        // then, which is why it tests the pointer.
        ASSERT_EQ(qrQuarviV12_6_0_140::RM::OpenResContainer(qrQuarviV12_6_0_140::FM::ZCStPath(bundle_.c_str()), 0,
                                                            container_, 0),
                  0);
        algorithm = std::make_unique<RequestAlgorithm>(container_);
        algorithm->FinishCreate();
        algorithm->SetExecCallBack(&TestProcessHost::Callback, host_.RefCon());
        // The instance only borrows the algorithm; the unique_ptr remains the owner.
        instance.m_algorithm = algorithm.get();
    }
    void TearDown() override {
        if (algorithm) {
            // The additional GUIs go while the algorithm still exists, and the algorithm goes
            // before the base fixture is torn down.
            algorithm->DisposeAdditionalGUIs();
            algorithm.reset();
        }
        AlgorithmBundleTest::TearDown();
    }
    /** An automation control named `name` led by parameter `lead`. */
    qrQuarviV12_6_0_140::ZCAutomationControl& addControl(const char* name, int32_t lead) {
        auto control = std::make_unique<qrQuarviV12_6_0_140::ZCAutomationControl>(algorithm.get(), name);
        control->AddRegistration(qrQuarviV12_6_0_140::ZCParamRegistrationData(lead));
        control->ControlFlags().set(qrQuarviV12_6_0_140::ZCBaseControl::Automatable, true);
        // Taken before the move, which empties the unique_ptr but leaves the control at the same
        // address.
        auto& added = *control;
        algorithm->AutomationManager().AddNewAutomationControl(std::move(control));
        return added;
    }
    /** The call's parameters for a request (binary buffer and memory object as the test set). */
    qrQuarviV12_6_0_140::ZCPluginAPICallParams callFor(const std::string& request) {
        // Kept in a member because the call stores only a pointer to the text. The next callFor
        // overwrites it, so an earlier call's request pointer must not be read after that.
        request_ = request;
        qrQuarviV12_6_0_140::ZCPluginAPICallParams call;
        call.m_plugin_instance = &instance;
        call.m_request_c_str = request_.c_str();
        call.m_reply_c_str = replyText;
        // replyText is an array, so sizeof gives its full 4096 bytes; for a pointer it would give
        // the pointer's size.
        call.m_reply_capacity = sizeof(replyText);
        call.m_binary_buffer = binary;
        call.m_binary_buffer_size = binarySize;
        call.m_mem_obj = &memory;
        return call;
    }
    static nlohmann::json replyOf(const qrQuarviV12_6_0_140::ZCPluginAPICallParams& call) {
        // An empty reply text means the reply is in the memory object. That one is parsed by its
        // size, so it needs no terminating zero.
        if (call.m_reply_c_str[0] != '\0') return nlohmann::json::parse(call.m_reply_c_str);
        const auto* bytes = static_cast<const char*>(call.m_mem_obj->GetPtr());
        return nlohmann::json::parse(bytes, bytes + call.m_mem_obj->GetPtrSize());
    }
    /** Sends the request through the plug-in's entry. */
    RequestAnswer send(const std::string& request) {
        auto call = callFor(request);
        // Stored before the call as well, so that the parameters can still be inspected if the
        // entry throws.
        lastCall = call;
        const int status = qrQuarviV12_6_0_140::ZP_PluginAPI3(call);
        lastCall = call;
        return {status, replyOf(call)};
    }
    /** Runs a library handler the plug-ins do not register on the request, and writes its reply. */
    RequestAnswer handle(const char* method, const std::string& params) {
        // params is pasted in unquoted and must itself be valid JSON: method "X" with {"a":1} ends
        // in "method":"X","params":{"a":1}}.
        auto call = callFor(R"({"jsonrpc":"2.0","id":1,"method":")" + std::string(method) + R"(","params":)" + params + "}");
        qrQuarviV12_6_0_140::ZCQuarviAPI3_PluginSide_RequestAndResponse record(call);
        qrQuarviV12_6_0_140::QuarviAPI3Internal::LibraryHandlers().at(method)(record);
        // Has to precede replyOf, which reads the reply this writes.
        record.finalize_reply();
        lastCall = call;
        return {call.m_status, replyOf(call)};
    }

    TestProcessHost host_{8, 16};
    std::unique_ptr<RequestAlgorithm> algorithm;
    qrQuarviV12_6_0_140::PluginInstance instance;
    char replyText[4096] = {};
    // callFor copies the pointer and size, so a test must set both before it sends the request.
    void* binary = nullptr;
    std::size_t binarySize = 0;
    qrQuarviV12_6_0_140::Utils::ZCStMemObj memory;
    qrQuarviV12_6_0_140::ZCPluginAPICallParams lastCall;

private:
    std::string request_;
};

} // namespace tonaro::testing
