#pragma once
// An undo snapshot as a preset description of the algorithm's whole state.
#include <memory>

#include "quarvilib/params/undo/Command.h"
#include "quarvilib/runtime/CPublicAlg.h"

namespace qrQuarviV12_6_0_140::Preset {
class CPresetInfo;
}

namespace qrQuarviV12_6_0_140::Undo {

class ZCUndoCommandPreset final : public Command {
public:
    /** Marks descriptions built by this command. */
    static constexpr uint32_t kUndoSnapshotFlag = 0x20;

    /** A copy of info, or, without one, the algorithm's current state saved into a new
        description; every load flag set, the first data marked with the active setup. */
    ZCUndoCommandPreset(CPublicAlg alg, EUndoType type, const Preset::CPresetInfo* info);
    ~ZCUndoCommandPreset() override;

    /** The name becomes every event followed by one space, in set order. */
    void SetEvents(const EventSet& events) override;
    bool IsSameType(const Command* other) const override;
    /** The same preset, data compared. */
    bool operator==(const Command& other) const override;
    /** Loads the description (the presets manager told), then the coefficients; the load's error. */
    int Execute() override;

    const Preset::CPresetInfo& PresetInfo() const { return *m_pPresetInfo; }

private:
    void saveCurrentState();
    void markActiveSetup();

    std::unique_ptr<Preset::CPresetInfo> m_pPresetInfo;
    CPublicAlg m_Alg;
};

} // namespace qrQuarviV12_6_0_140::Undo
