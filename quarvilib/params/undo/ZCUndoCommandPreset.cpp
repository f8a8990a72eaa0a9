/*
 * Keeps a whole state of the algorithm as a preset description, either copied from a given one or
 * saved from the running algorithm, and loads it back on Execute. The constructor then sets the
 * load flags and marks the active setup in both cases, so the two kinds restore alike.
 */
#include "quarvilib/params/undo/ZCUndoCommandPreset.h"

#include "quarvilib/params/presets/CPresetInfo.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Undo {

ZCUndoCommandPreset::ZCUndoCommandPreset(CPublicAlg alg, EUndoType type, const Preset::CPresetInfo* info)
    : Command(kSnapshotName, type), m_pPresetInfo(std::make_unique<Preset::CPresetInfo>()), m_Alg(alg) {
    m_pPresetInfo->presetFlags |= kUndoSnapshotFlag;
    if (info != nullptr)
        *m_pPresetInfo = *info;
    else
        saveCurrentState();
    m_pPresetInfo->SetAllLoadFlags(true);
    markActiveSetup();
}

// Defined here because the header only forward-declares CPresetInfo, and unique_ptr needs the
// complete type to delete it.
ZCUndoCommandPreset::~ZCUndoCommandPreset() = default;

void ZCUndoCommandPreset::saveCurrentState() {
    m_pPresetInfo->name = m_Alg.GetSetupName();
    if (const Preset::CPresetInfo* current = m_Alg.Algorithm()->GetCurrentPresetForUndo()) {
        m_pPresetInfo->section = current->section;
        m_pPresetInfo->indexInList = current->indexInList;
    }
    (void)m_Alg.SaveToPreset(*m_pPresetInfo, true, false, true, true);
}

void ZCUndoCommandPreset::markActiveSetup() {
    // Without any data there is no front element to mark, and activeSetup stays as it was.
    if (m_pPresetInfo->presetData.empty()) return;
    const int setup = m_Alg.GetActiveSetup();
    m_pPresetInfo->presetData.front()->SetSetup(setup);
    m_pPresetInfo->activeSetup = setup == eSetupA ? "SETUP_A" : setup == eSetupB ? "SETUP_B" : "";
}

void ZCUndoCommandPreset::SetEvents(const EventSet& events) {
    // The base call must come first, because the loop reads m_Events. An empty set leaves an empty
    // name. As IsSameType compares names, snapshots renamed by different events do not count as
    // the same type.
    Command::SetEvents(events);
    m_Name.clear();
    for (const ZCFixedString<63>& event : m_Events) m_Name << event << ' ';
}

bool ZCUndoCommandPreset::IsSameType(const Command* other) const {
    return dynamic_cast<const ZCUndoCommandPreset*>(other) != nullptr && hasSameNameAndType(*other);
}

bool ZCUndoCommandPreset::operator==(const Command& other) const {
    const auto* preset = dynamic_cast<const ZCUndoCommandPreset*>(&other);
    return preset != nullptr && Preset::CPresetInfo::IsSamePreset(*m_pPresetInfo, *preset->m_pPresetInfo, true);
}

int ZCUndoCommandPreset::Execute() {
    const int result = m_Alg.LoadFromPreset(*m_pPresetInfo, true, true);
    // After a failed load the coefficients are not updated, and the caller gets the load's code.
    if (result != 0) return result;
    m_Alg.UpdateAlg();
    return 0;
}

} // namespace qrQuarviV12_6_0_140::Undo
