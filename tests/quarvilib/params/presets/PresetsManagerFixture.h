#pragma once
// The preset manager tests' fixture: the test algorithm's own manager, Gain's value, presets
// written to files, and a manager whose name prompt follows a script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"

namespace tonaro::testing {

namespace qr = qrQuarviV12_6_0_140;
using qr::Preset::CPresetInfo;
using qr::Preset::CPresetsManager;

class CPresetsManagerTest : public tonaro::testing::PresetAlgorithmTest {
protected:
    void SetUp() override {
        PresetAlgorithmTest::SetUp();
        algorithm_->FinishCreate();
        manager_ = algorithm_->GetPresetsManager();
        ASSERT_NE(manager_, nullptr);
    }
    /** Gain's value (-24..24 dB) in the active setup. */
    double gain() const { return algorithm_->GetParam(0).dRealWorld[algorithm_->GetActiveSetup()]; }
    void setGain(double value) {
        algorithm_->GetParam(0).dRealWorld[algorithm_->GetActiveSetup()] = value;
        algorithm_->GetParam(0).dState[algorithm_->GetActiveSetup()] = algorithm_->RealWorldToState(0, value);
    }
    /** The algorithm's state with Gain at `value`, under `name`, appended to the file. */
    void writePreset(const qr::FM::ZCStPath& file, const char* name, double value) {
        if (!file.IsExist()) ASSERT_EQ(qr::Preset::CPresetAPI::CreatePresetFile(file), 0);
        setGain(value);
        CPresetInfo preset;
        ASSERT_EQ(algorithm_->SaveToPreset(preset, false, false, false, false, false), 0);
        preset.name = name;
        ASSERT_EQ(qr::Preset::CPresetAPI::WritePresetInfo_XML(*alg_, preset, file), 0);
    }
    /** Three factory presets: One (-12), Two (0), Three (12); Gain then at -24. */
    void readFactory() {
        const qr::FM::ZCStPath file((home_.path() / "Factory.xps").c_str());
        writePreset(file, "One", -12);
        writePreset(file, "Two", 0);
        writePreset(file, "Three", 12);
        setGain(-24);
        ASSERT_EQ(manager_->ReadFactoryPresetFromFile(*alg_, file, true, false), 0);
        ASSERT_EQ(manager_->GetNumFactoryPresets(), 3u);
    }

    CPresetsManager* manager_ = nullptr;
};

/** Answers the name prompt from a script: a code, and the name left when it is 0. */
class ScriptedNamesManager final : public CPresetsManager {
public:
    using CPresetsManager::CPresetsManager;
    struct Answer {
        int code;
        std::string name; // empty: the offered name as it is
    };
    std::vector<Answer> answers;
    std::vector<std::string> offered;

protected:
    int askPresetName(qr::CPublicAlg, qr::ZCFixedStringBase& name) override {
        offered.emplace_back(name.c_str());
        if (offered.size() > answers.size()) return -2;
        const Answer& answer = answers[offered.size() - 1];
        if (answer.code == 0 && !answer.name.empty()) name = answer.name.c_str();
        return answer.code;
    }
};

inline qr::Preset::CPresetInfoPtrVec Named(std::initializer_list<const char*> names) {
    qr::Preset::CPresetInfoPtrVec list;
    for (const char* name : names) {
        list.push_back(new CPresetInfo);
        list.back()->name = name;
    }
    return list;
}

} // namespace tonaro::testing
