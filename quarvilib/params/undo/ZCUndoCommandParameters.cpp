/*
 * Records the algorithm's parameter states on construction and puts them back on Execute. Both
 * passes go through forEachRecorded, so a state is matched to its parameter by its position in the
 * list alone, without a stored index.
 */
#include "quarvilib/params/undo/ZCUndoCommandParameters.h"

#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140::Undo {

// Recording and restoring must use this same filter. If parameter 1 of 0 to 2 is display-only, the
// states kept at 0 and 1 belong to parameters 0 and 2.
template <typename Visit> void ZCUndoCommandParameters::forEachRecorded(Visit visit) const {
    for (unsigned long index = 0; index < m_pAlgorithm->GetNumParams(); ++index)
        if (!m_pAlgorithm->GetParamFlags(index).test(eFlagDisplayOnlyParam)) visit(index);
}

ZCUndoCommandParameters::ZCUndoCommandParameters(cALGORITHM* alg, EUndoType type)
    : Command(kSnapshotName, type), m_pAlgorithm(alg) {
    if (m_pAlgorithm == nullptr) return;
    m_ParamStates.reserve(m_pAlgorithm->GetNumParams());
    forEachRecorded([this](unsigned long index) { m_ParamStates.push_back(m_pAlgorithm->GetParamState(index)); });
}

bool ZCUndoCommandParameters::IsSameType(const Command* other) const {
    // A null `other` fails the cast, so it is not dereferenced. The name stays kSnapshotName in
    // this class, so the undo type decides.
    return dynamic_cast<const ZCUndoCommandParameters*>(other) != nullptr && hasSameNameAndType(*other);
}

bool ZCUndoCommandParameters::operator==(const Command& other) const {
    const auto* parameters = dynamic_cast<const ZCUndoCommandParameters*>(&other);
    return parameters != nullptr && parameters->m_ParamStates == m_ParamStates;
}

int ZCUndoCommandParameters::Execute() {
    if (m_pAlgorithm == nullptr) return 0;
    const ZCProcessMemoryLink& memory = m_pAlgorithm->Memory();
    cALGORITHM::Buffer* chain = nullptr;
    std::size_t next = 0;
    // The list may have changed since the snapshot: only as many states as were kept go back.
    forEachRecorded([&](unsigned long index) {
        if (next == m_ParamStates.size()) return;
        cALGORITHM::Buffer* buffer = m_pAlgorithm->UpdateParamState(index, m_ParamStates[next++], false);
        if (buffer != nullptr) chain = memory.ChainOrFree(chain, buffer);
    });
    // The changes are joined first and sent once, after the last state is applied; the controls
    // are updated after that.
    memory.SendAndFreeBuffers(chain, 0, true);
    m_pAlgorithm->UpdateControlsFromParams(m_pAlgorithm->GetActiveSetup());
    return 0;
}

} // namespace qrQuarviV12_6_0_140::Undo
