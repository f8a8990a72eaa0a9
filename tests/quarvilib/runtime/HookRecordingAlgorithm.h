#pragma once
// An algorithm over the test algorithm bundle whose automation, GUI, track and preset hooks
// answer what the test sets and record how they were called.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "quarvilib/controls/ZCBaseControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/runtime/ZCDelayInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace tonaro::testing {

/** A GUI that records its life and answers controls by name from its own list. */
class RecordingGUI final : public qrQuarviV12_6_0_140::CStandardGUI_X {
public:
    RecordingGUI(qrQuarviV12_6_0_140::ZTResContainerType*& container, const char* name, std::vector<std::string>& log)
        : CStandardGUI_X(container, name), log_(log) {
        log_.push_back(std::string("made ") + name);
    }
    ~RecordingGUI() override { log_.push_back(std::string("deleted ") + GetName().c_str()); }
    int InitGui(qrQuarviV12_6_0_140::cALGORITHM* algorithm, int16_t key) override {
        log_.push_back("init " + std::to_string(key));
        return CStandardGUI_X::InitGui(algorithm, key);
    }
    int FinishCreate() override {
        log_.push_back("finish");
        return 0;
    }
    void Dispose() override { log_.push_back(std::string("dispose ") + GetName().c_str()); }
    qrQuarviV12_6_0_140::ZCBaseControl* GetControlPtrByName(const char* name) const override {
        for (qrQuarviV12_6_0_140::ZCBaseControl* control : controls)
            if (control->GetName() == name) return control;
        return nullptr;
    }
    int SetControlHighlightInfo(const char* name, int a, int b) override {
        log_.push_back(std::string("highlight ") + name + " " + std::to_string(a) + " " + std::to_string(b));
        return 7;
    }

    std::vector<qrQuarviV12_6_0_140::ZCBaseControl*> controls; // not owned

private:
    std::vector<std::string>& log_;
};

class HookRecordingAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    explicit HookRecordingAlgorithm(qrQuarviV12_6_0_140::ZTResContainerType*& container)
        : SilentAlgorithm(TestAlgorithmComponent(), container) {}

    // What the test sets.
    long eqGraphParam = -1;
    int textToStateAnswer = 0;
    double textToState = 0;
    int loadAnswer = 0;
    int delayInfoOverride = -1; // >= 0: GetDelayInfoSelf writes it into the output delay

    // What the test reads.
    std::vector<std::string> log;
    std::vector<std::string> trackNames;
    std::vector<double> volumes;
    std::vector<std::vector<bool>> saves; // keepSetupNames, bothSetups, pluginData, midiMap, groupFromCurrent
    int loads = 0;

    long GetEqGraphParam() const override { return eqGraphParam; }
    qrQuarviV12_6_0_140::CStandardGUI_X* CreateGUI(qrQuarviV12_6_0_140::ZTResContainerType*& container,
                                                   const char* name) override {
        return new RecordingGUI(container, name, log);
    }
    int TranslateTextToState_Self(unsigned long, const char*, double& state) override {
        if (textToStateAnswer != 0) state = textToState;
        return textToStateAnswer;
    }
    int LoadFromPreset(const qrQuarviV12_6_0_140::Preset::CPresetInfo& info, bool notify) override {
        ++loads;
        return loadAnswer != 0 ? loadAnswer : cALGORITHM::LoadFromPreset(info, notify);
    }
    int SaveToPreset(qrQuarviV12_6_0_140::Preset::CPresetInfo&, bool keepSetupNames, bool bothSetups, bool pluginData,
                     bool midiMap, bool groupFromCurrent) override {
        saves.push_back({keepSetupNames, bothSetups, pluginData, midiMap, groupFromCurrent});
        return 0;
    }
    void OpenSearchAndBrowseHtmlView(const qrQuarviV12_6_0_140::ZCPoint2D<short>& point) override {
        log.push_back("browse " + std::to_string(point.h) + " " + std::to_string(point.v));
    }
    void GetPresetSpecificDataAsYaml(YAML::Emitter& emitter) override;
    void SetPresetSpecificDataFromYaml(const YAML::Node& node) override;
    int GetDataSubFolder(const char* name, qrQuarviV12_6_0_140::FM::ZCStPath&) override {
        log.push_back(std::string("subfolder ") + name);
        return 0;
    }
    int GetPathToFileInDataFolder(const char* name, qrQuarviV12_6_0_140::FM::ZCStPath&) override {
        log.push_back(std::string("file ") + name);
        return 0;
    }
    int DisplayMessageSelf(const char* text) override {
        log.push_back(std::string("message ") + text);
        return 5;
    }

protected:
    int SetTrackNameSelf(const char*, const char* name) override {
        trackNames.emplace_back(name);
        return 0;
    }
    int SetTrackVolumeSelf(const char*, double volume) override {
        volumes.push_back(volume);
        return 0;
    }
    int GetDelayInfoSelf(qrQuarviV12_6_0_140::ZCDelayInfo& info) const override {
        if (delayInfoOverride < 0) return 0;
        info.outputDelay = delayInfoOverride;
        return 9;
    }
};

inline void HookRecordingAlgorithm::GetPresetSpecificDataAsYaml(YAML::Emitter& emitter) {
    emitter << YAML::BeginMap << YAML::Key << "specific" << YAML::Value << GetNumParams() << YAML::EndMap;
}

inline void HookRecordingAlgorithm::SetPresetSpecificDataFromYaml(const YAML::Node& node) {
    log.push_back("yaml " + node["specific"].as<std::string>());
}

} // namespace tonaro::testing
