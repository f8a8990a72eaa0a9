#pragma once
// An algorithm over the test algorithm bundle for undo snapshots: its preset save writes the
// active real-world values into one setup data, its preset load records what it was given.
#include <memory>
#include <vector>

#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace tonaro::testing {

class UndoTestAlgorithm final : public tonaro::testing::SilentAlgorithm {
public:
    using CPresetInfo = qrQuarviV12_6_0_140::Preset::CPresetInfo;

    explicit UndoTestAlgorithm(qrQuarviV12_6_0_140::ZTResContainerType*& container)
        : SilentAlgorithm(TestAlgorithmComponent(), container) {}

    // What the test sets.
    const CPresetInfo* currentPreset = nullptr; // what the undo snapshot takes kind and index from
    int loadAnswer = 0;

    // What the test reads.
    std::vector<std::vector<bool>> saves; // keepSetupNames, bothSetups, pluginData, midiMap, groupFromCurrent
    std::vector<CPresetInfo> loads;

    using cALGORITHM::SetSetupName;

    const CPresetInfo* GetCurrentPresetForUndo() const override { return currentPreset; }
    int LoadFromPreset(const CPresetInfo& info, bool notify) override {
        loads.push_back(info);
        return loadAnswer != 0 ? loadAnswer : cALGORITHM::LoadFromPreset(info, notify);
    }
    int SaveToPreset(CPresetInfo& info, bool keepSetupNames, bool bothSetups, bool pluginData, bool midiMap,
                     bool groupFromCurrent) override {
        saves.push_back({keepSetupNames, bothSetups, pluginData, midiMap, groupFromCurrent});
        auto data = std::make_unique<qrQuarviV12_6_0_140::Preset::sPresetData>();
        for (unsigned long index = 0; index < GetNumParams(); ++index)
            data->realWorldValues.push_back(GetParamRealWorld(index));
        info.presetData.push_back(std::move(data));
        return 0;
    }

};

} // namespace tonaro::testing
