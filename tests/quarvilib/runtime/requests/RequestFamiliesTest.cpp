// The library's request handlers, one table per family: arguments, results and error answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/utils/QuarviMidiEvent.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/toolbar/X_CToolbarButton.h"
#include "quarvilib/params/presets/CPresetInfo.h"
#include "tests/quarvilib/runtime/requests/RequestAlgorithm.h"

namespace qr = qrQuarviV12_6_0_140;
using tonaro::testing::RequestAPITest;

namespace {

struct RequestCase {
    const char* method;
    const char* params;
    int status;
    const char* result; // the expected "result" (JSON), or null to skip the comparison
    const char* message = nullptr;
};

} // namespace

class RequestFamiliesTest : public RequestAPITest {
protected:
    void SetUp() override {
        RequestAPITest::SetUp();
        addControl("Gain", 0);
        addControl("Level", 1);
    }
    void run(const std::vector<RequestCase>& cases) {
        for (const RequestCase& c : cases) {
            SCOPED_TRACE(std::string(c.method) + " " + c.params);
            memory.DisposePtr();
            const auto answer = handle(c.method, c.params);
            EXPECT_EQ(answer.status, c.status);
            if (c.result != nullptr) EXPECT_EQ(answer.reply["result"], nlohmann::json::parse(c.result));
            if (c.message != nullptr) EXPECT_EQ(answer.reply["error"]["message"], c.message);
        }
    }
};

TEST_F(RequestFamiliesTest, MiscellaneousMethods) {
    EXPECT_EQ(algorithm->UpdateParamState(0, 250, false), nullptr);
    const double reset = algorithm->GetAutomationControlResetState(0);
    run({{"GetAutomationControlResetState", R"({"control_index":0})", 0,
          ("{\"reset_state\":" + nlohmann::json(reset).dump() + "}").c_str()},
         {"GetAutomationControlResetState", R"({"control_index":9})", 0, R"({"reset_state":0.0})"},
         {"SetCanControlDAWMixer", "{}", 0, "{}"}});
    algorithm->dawMixerAnswer = -7;
    run({{"SetCanControlDAWMixer", "{}", -7, nullptr, "SetCanControlDAWMixer returned an error"}});
}

TEST_F(RequestFamiliesTest, AlgorithmMethods) {
    EXPECT_EQ(algorithm->UpdateParamState(1, 400, false), nullptr);
    run({{"GetParamState", R"({"param_index":1})", 0, R"({"state":400.0})"},
         {"GetControlState", R"({"control_index":1})", 0, R"({"state":400.0})"},
         {"GetControlState", R"({"control_index":9})", -19, nullptr, "GetControlState returned error"},
         {"GetAutomationControlIndexByName", R"({"control_name":"Level"})", 0, R"({"control_index":1})"},
         {"GetAutomationControlIndexByName", "{}", 0, R"({"control_index":-1})"},
         {"SetAutomationRefCons", R"({"control_index":1,"refCon1":5,"refCon2":-6})", 0, "{}"},
         {"GetAutomationRefCons", R"({"control_index":1})", 0, R"({"refCon1":5,"refCon2":-6})"},
         {"GetAutomationRefCons", R"({"control_index":9})", 0, R"({"refCon1":0,"refCon2":0})"},
         {"GetControlNameOfLength", R"({"control_index":0,"name_length":2})", 0, nullptr},
         {"GetControlNameOfLength", R"({"control_index":9,"name_length":2})", -1, nullptr,
          "GetControlNameOfLength returned error"},
         {"TranslateController", R"({"control_index":9,"state":10})", -5016, nullptr, "TranslateController returned error"},
         {"CallProcessSideAlloc", "{}", -25, nullptr, "CallProcessSideAlloc returned error"},
         {"SetControllerValue", R"({"control_index":0,"new_value":0.5})", 0, "{}"},
         {"NotifyAutomation", R"({"param_index":0})", 0, "{}"},
         {"NotifyAutomationAllParams", "{}", 0, "{}"},
         {"InitAlg", "{}", 0, "{}"},
         {"UpdateAlg", "{}", 0, "{}"},
         {"ReadMetersReceive", "{}", 0, "{}"},
         {"MetersReadFromDSP", "{}", 0, "{}"}});
    const auto name = handle("GetControlNameOfLength", R"({"control_index":0,"name_length":2})");
    EXPECT_TRUE(name.reply["result"]["name"].is_string());
}

TEST_F(RequestFamiliesTest, ParameterTextsAreTheirValueStrings) {
    algorithm->GetParam(1).SetValueString("4.0 dB");
    run({{"GetParamValueString", R"({"param_index":1})", 0, R"({"param_text":"4.0 dB"})"},
         {"GetParamValueString", R"({"param_index":99})", 0, R"({"param_text":""})"},
         {"GetParamValueString", R"({"param_index":-1})", 0, R"({"param_text":""})"}});
}

TEST_F(RequestFamiliesTest, ASingleStateGoesIntoABinaryBufferThatHoldsIt) {
    EXPECT_EQ(algorithm->UpdateParamState(1, 400, false), nullptr);
    alignas(8) unsigned char buffer[8] = {};
    binary = buffer;
    binarySize = 8;
    run({{"GetParamState", R"({"param_index":1})", 0, "{}"}});
    double state = 0;
    std::memcpy(&state, buffer, sizeof state);
    EXPECT_EQ(state, 400.0);
    binarySize = 7;
    run({{"GetParamState", R"({"param_index":1})", 0, R"({"state":400.0})"}});
}

TEST_F(RequestFamiliesTest, GraphDataGoesIntoTheMemoryObjectAsAGraphicStream) {
    const auto all = handle("GetGraphDataAsGraphicStream", "{}");
    EXPECT_EQ(all.status, 0);
    EXPECT_GT(memory.GetPtrSize(), 0u);
    memory.DisposePtr();
    EXPECT_EQ(handle("GetGraphDataAsGraphicStreamForControl", R"({"control_index":0})").status, 0);
}

TEST_F(RequestFamiliesTest, IdleAndMeterReadingHandBackFastFunctions) {
    handle("DoIdleAlg", "{}");
    ASSERT_NE(lastCall.m_fast_func, nullptr);
    const uint64_t idles = algorithm->DoIdleCalls();
    lastCall.m_fast_func(instance);
    EXPECT_EQ(algorithm->DoIdleCalls(), idles + 1);
    handle("MetersReadFromDSP", "{}");
    ASSERT_EQ(lastCall.m_fast_func, &qr::QuarviAPI3Internal::MetersReadFromDSPFastFunc);
    EXPECT_EQ(lastCall.m_fast_func(instance), 0);
}

TEST_F(RequestFamiliesTest, PluginValueMethods) {
    run({{"SetPluginValue_c_str", R"({"key":"Skin","value":"dark"})", 0, "{}"},
         {"GetPluginValue_c_str", R"({"key":"Skin"})", 0, R"({"value":"dark"})"},
         {"SetPluginValue_bool", R"({"key":"Flag","value":true})", 0, "{}"},
         {"SetPluginValue_double", R"({"key":"Amount","value":2.5})", 0, "{}"},
         {"GetPluginValue_c_str", R"({"key":"Nothing"})", -25001, nullptr, "GetPluginValue_c_str returned error"}});
    EXPECT_TRUE(algorithm->GetPluginValue_bool("Flag", false));
    EXPECT_EQ(algorithm->GetPluginValue_double("Amount", 0), 2.5);
}

TEST_F(RequestFamiliesTest, MidiMethods) {
    run({{"SetMIDIControlID", R"({"control_index":1,"midi_control_id":12})", 0, "{}"},
         {"GetMIDIControlID", R"({"control_index":1})", 0, R"({"midi_control_id":12})"},
         {"GetMIDIControlID", R"({"control_index":9})", -3515, nullptr, "GetMIDIControlID returned error"},
         {"SetMIDIControlID", R"({"control_index":9,"midi_control_id":1})", -3515, nullptr,
          "SetMIDIControlID returned error"},
         {"GetMIDIEventControls", "{}", -4005, nullptr},
         {"ProcessMidi", "{}", -4005, nullptr}});

    qr::qrMIDI::QuarviMidiEvent event;
    binary = &event;
    binarySize = sizeof event;
    algorithm->midiValue = 0.25;
    run({{"GetMIDIEventControls", "{}", 0, R"({"new_value":0.25})"}});
    EXPECT_EQ(memory.GetPtrSize(), 0u);
    algorithm->midiControls = {1, 0, 2};
    handle("GetMIDIEventControls", "{}");
    ASSERT_EQ(memory.GetPtrSize(), 936u);
    const auto* records = static_cast<const qr::ControllerAutomationInfoVer11*>(memory.GetPtr());
    EXPECT_EQ(records[0].controlIndex, 1u);
    EXPECT_EQ(records[1].numSteps, 10);
    EXPECT_EQ(records[2].controlIndex, 2u);
}

TEST_F(RequestFamiliesTest, GuiMethodsFindTheNamedOrPrimaryGUIAndItsControls) {
    run({{"InitGUI", R"({"no_images":false})", -3521, nullptr, "InitGUI returned error"},
         {"GetGuiControlPtrByNameHack", R"({"control_name":"Knob"})", -3521, nullptr,
          "GetGuiControlPtrByNameHack returned error"}});
    run({{"CreateGUI", "{}", 0, "{}"}});
    auto* gui = static_cast<tonaro::testing::RecordingGUI*>(algorithm->GetGUIPtr("Primary"));
    ASSERT_NE(gui, nullptr);
    qr::ZCAutomationControl knob(algorithm.get(), "Knob");
    gui->controls.push_back(&knob);
    run({{"InitGUI", R"({"no_images":true})", 0, "{}"},
         {"GetGuiControlPtrByNameHack", R"({"gui_name":"Other","control_name":"Knob"})", 0, "{}"}});
    EXPECT_EQ(lastCall.m_binary_buffer, &knob);
    run({{"GetGuiControlPtrByNameHack", R"({"gui_name":"Other"})", -3522, nullptr,
          "GetGuiControlPtrByNameHack returned error"},
         {"GetAutomationControlByNameHack", R"({"control_name":"None"})", -3522, nullptr,
          "GetAutomationControlByNameHack returned error"},
         {"DisposeGUI", "{}", 0, "{}"}});
    EXPECT_EQ(algorithm->GetGUIPtr("Primary"), nullptr);
    run({{"CreateAdditionalGUIs", "{}", 0, "{}"}});
    EXPECT_EQ(algorithm->log.back(), "additional GUIs");
}

TEST_F(RequestFamiliesTest, ThePressedToolbarButtonAndADroppedFileGoToTheGUI) {
    qr::PluginViewManager::ZCEventData drop;
    binary = &drop;
    binarySize = sizeof drop;
    run({{"GetPressedToolbarButtonHack", "{}", -3521, nullptr, "GetPressedToolbarButtonHack returned error"},
         {"DropFile", "{}", -3521, nullptr, "DropFile returned error"}});
    run({{"CreateGUI", "{}", 0, "{}"}});
    auto* gui = static_cast<tonaro::testing::RecordingGUI*>(algorithm->GetGUIPtr("Primary"));
    ASSERT_NE(gui, nullptr);
    run({{"GetPressedToolbarButtonHack", R"({"gui_name":"Other"})", -3522, nullptr,
          "GetPressedToolbarButtonHack returned error"},
         {"DropFile", R"({"gui_name":"Primary"})", -1, nullptr, "DropFile returned error"}}); // no dropped data
    qr::X_CToolbarButton button(gui);
    gui->SetPressedToolbarButton(&button);
    run({{"GetPressedToolbarButtonHack", "{}", 0, "{}"}});
    EXPECT_EQ(lastCall.m_binary_buffer, &button);
    gui->SetPressedToolbarButton(nullptr);
    // A buffer too short for a drop event is refused before the GUI sees it.
    binarySize = sizeof drop - 1;
    run({{"DropFile", "{}", qr::eMemBuffTooShort, nullptr, "the binary buffer holds no drop event"}});
}

TEST_F(RequestFamiliesTest, ProcessMethods) {
    const int rate = algorithm->GetSampleRate();
    run({{"ChangeSampleRate", ("{\"sample_rate\":" + std::to_string(rate) + "}").c_str(), 0, "{}"}});
    EXPECT_EQ(std::count(algorithm->log.begin(), algorithm->log.end(), "ChangeSampleRateSelf"), 0);
    algorithm->sampleRateAnswer = -9; // a refused rate still answers success
    run({{"ChangeSampleRate", R"({"sample_rate":48000})", 0, "{}"},
         {"SetBypass", R"({"bypass":true})", 0, "{}"},
         {"SetProcessActive", R"({"active":true})", 0, "{}"},
         {"SetMute", R"({"mute":true})", 0, "{}"},
         {"ProcessFunctionLock", R"({"lock":true})", 0, "{}"},
         {"ProcessFunctionLock", R"({"lock":false})", 0, "{}"},
         {"TransportChange",
          R"({"playing":true,"recording":false,"cycle_active":true,"loop_start_samples":10,"loop_end_samples":20})", 0,
          "{}"},
         {"UpdateHostTrackState", R"({"armed":true,"monitoring":false,"auto_monitoring":true})", 0, "{}"}});
    EXPECT_TRUE(algorithm->GetBypass());
    EXPECT_TRUE(algorithm->GetProcessActive());
    EXPECT_EQ(algorithm->log[algorithm->log.size() - 2], "transport 101 10 20");
    EXPECT_EQ(algorithm->log.back(), "track 101");
}

TEST_F(RequestFamiliesTest, SetupMethods) {
    run({{"GetActiveSetupType", "{}", 0, R"({"active_setup":"setA"})"},
         {"GetPresetCompatibleSubComps", "{}", 0, nullptr},
         {"CopySetup", "{}", 0, "{}"},
         {"SetActiveSetupType", R"({"active_setup":"setB"})", 0, "{}"},
         {"GetActiveSetupType", "{}", 0, R"({"active_setup":"setB"})"},
         {"SetActiveSetupType", R"({"active_setup":"setB"})", 0, "{}"},
         {"SetActiveSetupType", R"({"active_setup":"setC"})", -7975, nullptr, "SetActiveSetupType returned error"},
         {"SetActiveSetupType", R"({"active_setup":"setAB"})", -7975, nullptr, "SetActiveSetupType returned error"},
         {"SetActiveSetupType", R"({"active_setup":"set"})", -7975, nullptr, "SetActiveSetupType returned error"},
         {"GetActiveSetupType", "{}", 0, R"({"active_setup":"setB"})"},
         {"SetActiveSetupType", R"({"active_setup":"setA"})", 0, "{}"},
         {"GetActiveSetupType", "{}", 0, R"({"active_setup":"setA"})"}});
    const auto codes = handle("GetPresetCompatibleSubComps", "{}").reply["result"]["sub_comps"];
    ASSERT_TRUE(codes.is_array());
    EXPECT_EQ(codes.size(), algorithm->GetPresetCompatibleSubComps().size());
}

TEST_F(RequestFamiliesTest, ChunksTravelThroughTheMemoryObject) {
    run({{"GetNumChunks", "{}", 0, R"({"num_chunks":1})"},
         {"GetChunk", R"({"chunk_type":"zzzz","is_specific_chunk":false})", -1, nullptr, "GetChunk returned error"},
         {"SetChunk", R"({"chunk_type":"zzzz"})", -1, nullptr, "SetChunk returned error"},
         {"GetChunk", R"({"chunk_type":"XPstX","is_specific_chunk":false})", -1, nullptr, "GetChunk returned error"},
         {"SetChunk", R"({"chunk_type":"XPs"})", -1, nullptr, "SetChunk returned error"}});

    const double kept = algorithm->GetParamState(1);
    const auto size = handle("GetChunkSize", R"({"chunk_type":"XPst","is_specific_chunk":false})");
    ASSERT_EQ(size.status, 0);
    memory.DisposePtr();
    ASSERT_EQ(handle("GetChunk", R"({"chunk_type":"XPst","is_specific_chunk":false})").status, 0);
    EXPECT_GT(memory.GetPtrSize(), 0u);
    EXPECT_EQ(size.reply["result"]["chunk_size"], memory.GetPtrSize());

    algorithm->UpdateParamState(1, kept == 0.0 ? 1000.0 : 0.0, false);
    ASSERT_NE(algorithm->GetParamState(1), kept);
    EXPECT_EQ(handle("SetChunk", R"({"chunk_type":"XPst"})").status, 0);
    EXPECT_EQ(algorithm->GetParamState(1), kept) << "the chunk brings the state back";
}

TEST_F(RequestFamiliesTest, PresetMethodsTakeAndFillTheRecordsTheBinaryBufferPointsAt) {
    EXPECT_EQ(algorithm->UpdateParamState(0, 250, false), nullptr);
    qr::Preset::CPresetInfo bright;
    ASSERT_EQ(algorithm->SaveToPreset(bright, false, false, false, false, false), 0);
    bright.name = "Bright";
    bright.SetAllLoadFlags(true);
    EXPECT_EQ(algorithm->UpdateParamState(0, 750, false), nullptr);
    binary = &bright;
    binarySize = sizeof bright;
    run({{"SetCurrentPresetInfoHack", "{}", 0, "{}"}});
    EXPECT_NEAR(algorithm->GetParamState(0), 250.0, 1e-9) << "the preset is loaded";

    qr::Preset::CPresetInfo current;
    binary = &current;
    binarySize = sizeof current;
    run({{"GetCurrentPresetInfoHack", "{}", 0, "{}"}});
    EXPECT_STREQ(current.name.c_str(), "Bright");

    qr::Preset::sPresetData data;
    data.numParameters = 2;
    binary = &data;
    binarySize = sizeof data;
    run({{"LoadControlsFromPresetHack", R"({"setup_num":1})", 0, "{}"}});
    EXPECT_EQ(algorithm->log.back(), "controls from preset '' of 2 values, setup 1");
    algorithm->controlsFromPresetAnswer = -12;
    run({{"LoadControlsFromPresetHack", R"({"setup_num":0})", -12, nullptr,
          "LoadControlsFromPresetHack returned error"}});
}

TEST_F(RequestFamiliesTest, PresetRecordsAreRefusedFromABufferTooShortToHoldThem) {
    alignas(16) unsigned char bytes[sizeof(qr::Preset::CPresetInfo)] = {};
    const std::size_t sizes[] = {0, sizeof(qr::Preset::sPresetData) - 1, sizeof(qr::Preset::CPresetInfo) - 1};
    for (const std::size_t size : sizes) {
        binary = size == 0 ? nullptr : bytes;
        binarySize = size;
        run({{"GetCurrentPresetInfoHack", "{}", -4005, nullptr, "GetCurrentPresetInfoHack returned error"},
             {"SetCurrentPresetInfoHack", "{}", -4005, nullptr, "SetCurrentPresetInfoHack returned error"}});
        if (size < sizeof(qr::Preset::sPresetData))
            run({{"LoadControlsFromPresetHack", R"({"setup_num":0})", -4005, nullptr,
                  "LoadControlsFromPresetHack returned error"}});
    }
    EXPECT_EQ(std::count_if(algorithm->log.begin(), algorithm->log.end(),
                            [](const std::string& line) { return line.starts_with("controls from preset"); }),
              0);
}

TEST_F(RequestFamiliesTest, ThePresetChunkGoesIntoTheMemoryObject) {
    qr::Utils::ZCStMemObj direct;
    ASSERT_EQ(algorithm->PreparePresetChunk(direct, false, false), 0);
    run({{"PreparePresetChunkHack", R"({"get_specific_chunk":false,"is_midi":false})", 0, "{}"}});
    ASSERT_GT(memory.GetPtrSize(), 0u);
    EXPECT_EQ(std::string(static_cast<const char*>(memory.GetPtr()), memory.GetPtrSize()),
              std::string(static_cast<const char*>(direct.GetPtr()), direct.GetPtrSize()));
}

TEST_F(RequestFamiliesTest, PresetRecordMethodsAreRefusedFromTheDiagnosticsChannel) {
    EXPECT_EQ(algorithm->UpdateParamState(0, 250, false), nullptr);
    qr::Preset::CPresetInfo preset;
    ASSERT_EQ(algorithm->SaveToPreset(preset, false, false, false, false, false), 0);
    EXPECT_EQ(algorithm->UpdateParamState(0, 750, false), nullptr);
    const std::size_t logged = algorithm->log.size();
    for (const char* method : {"GetCurrentPresetInfoHack", "SetCurrentPresetInfoHack",
                               "PreparePresetChunkHack", "LoadControlsFromPresetHack"}) {
        SCOPED_TRACE(method);
        memory.DisposePtr();
        qr::Preset::CPresetInfo record(preset);
        record.SetAllLoadFlags(true);
        record.name = "untouched";
        binary = &record;
        binarySize = sizeof record;
        auto call = callFor(R"({"jsonrpc":"2.0","id":3,"method":")" + std::string(method) +
                            R"(","params":{"get_specific_chunk":false,"is_midi":false,"setup_num":0}})");
        call.m_from_diagnostics_channel = true;
        EXPECT_EQ(qr::ZP_PluginAPI3(call), qr::kQuarviAPI3MethodRefused);
        EXPECT_EQ(replyOf(call)["error"]["message"],
                  "method " + std::string(method) + " is not allowed from the diagnostics channel");
        EXPECT_STREQ(record.name.c_str(), "untouched");
        EXPECT_EQ(memory.GetPtrSize(), 0u) << "nothing reaches the memory object";
    }
    EXPECT_NEAR(algorithm->GetParamState(0), 750.0, 1e-9) << "no preset was loaded";
    EXPECT_EQ(algorithm->log.size(), logged);
}
