#pragma once
// A finished test algorithm with its preset manager, whose presets differ in Gain's value.
#include <gtest/gtest.h>

#include "quarvilib/params/presets/CPresetAPI.h"
#include "quarvilib/params/presets/CPresetsManager.h"
#include "tests/quarvilib/params/presets/PresetTestSupport.h"

namespace tonaro::testing {

class GainPresetTest : public PresetAlgorithmTest {
protected:
    void SetUp() override {
        PresetAlgorithmTest::SetUp();
        algorithm_->FinishCreate();
        manager_ = algorithm_->GetPresetsManager();
        ASSERT_NE(manager_, nullptr);
    }
    /** Gain's value in the active setup. */
    void setGain(double value) {
        const int setup = algorithm_->GetActiveSetup();
        algorithm_->GetParam(0).dRealWorld[setup] = value;
        algorithm_->GetParam(0).dState[setup] = algorithm_->RealWorldToState(0, value);
    }
    double gain() const { return algorithm_->GetParam(0).dRealWorld[algorithm_->GetActiveSetup()]; }
    /** The state with Gain at `value`, under name and group, appended to the file. */
    void writePreset(const qrQuarviV12_6_0_140::FM::ZCStPath& file, const char* name, const char* group, double value) {
        if (!file.IsExist()) ASSERT_EQ(qrQuarviV12_6_0_140::Preset::CPresetAPI::CreatePresetFile(file), 0);
        setGain(value);
        qrQuarviV12_6_0_140::Preset::CPresetInfo preset;
        ASSERT_EQ(algorithm_->SaveToPreset(preset, false, false, false, false, false), 0);
        preset.name = name;
        preset.group = group;
        ASSERT_EQ(qrQuarviV12_6_0_140::Preset::CPresetAPI::WritePresetInfo_XML(*alg_, preset, file), 0);
    }

    qrQuarviV12_6_0_140::Preset::CPresetsManager* manager_ = nullptr;
};

} // namespace tonaro::testing
