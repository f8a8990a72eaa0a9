#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Inspector/LifeGuard.h"

namespace tonaro {

class MidiTrack;
class PWTexture;

/** The "MIDI Effects" section of a MIDI track: the track's first three hosted MIDI processors
    in three slots with power and edit buttons; a tap on a slot opens the list of installed
    processors to add, replace or ("None") remove one. The track keeps its MIDI effects without
    gaps, so removing one moves the later ones up. Threads: the main thread's (ViewTemplate); a
    chosen processor is set on a global queue, which hands the slot's edit button to the main
    thread, and the section follows its notices on the main thread. */
class InspectorMidiEffects final : public InspectorSectionTemplate {
public:
    static constexpr uint8_t kSlotCount = 3;
    static constexpr int32_t kUndoEffectToggled = 10;
    static constexpr int32_t kUndoEffectAdded = 11;
    static constexpr int32_t kUndoEffectChanged = 12;
    static constexpr int32_t kUndoEffectRemoved = 13;
    /** The blueprint type of MIDI processors. */
    static constexpr int kMidiProcessorType = 3;

    explicit InspectorMidiEffects(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorMidiEffects(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorMidiEffects() override;

    void setFrame(const platform::CGRect& frame) override;
    void autoLayout();
    platform::CGRect getSelectionPopupRectForSlot(uint8_t slot) const;
    /** Every slot from the track; only while visible and for a MIDI track. */
    void update() override;

    /** The list of installed MIDI processors for a slot. */
    void showAUXEffectSelectionPopup(uint8_t slot);
    void powerBtnTouched(uint8_t slot);
    /** Opens the list for the first free slot when tapped below it. */
    void effectSlotTouched(uint8_t slot);
    void editBtnTouched(uint8_t slot);
    void touchEnded(const PWTouch& touch) override;

    PWNode* slotBg(uint8_t i) const { return slotBg_[i]; }
    PWLabel* nameLabel(uint8_t i) const { return nameLabel_[i]; }
    PWLabel* emptyLabel(uint8_t i) const { return emptyLabel_[i]; }
    PWNode* btnPower(uint8_t i) const { return btnPower_[i]; }
    PWNode* btnEdit(uint8_t i) const { return btnEdit_[i]; }

private:
    /** The track when it is exactly a MIDI track. */
    std::shared_ptr<MidiTrack> midiTrack() const;
    void buildSlot(uint8_t i);
    void showSlot(uint8_t i, const MidiTrack& track, bool frozen);
    void showEmptySlot(uint8_t i);
    void removeChosen(uint8_t slot);
    void processorChosen(uint32_t blueprintId, uint8_t slot, uint32_t previousBlueprint);

    std::array<PWNode*, kSlotCount> slotBg_{};
    std::array<PWLabel*, kSlotCount> nameLabel_{};
    std::array<PWLabel*, kSlotCount> emptyLabel_{};
    std::array<PWNode*, kSlotCount> btnPower_{};
    std::array<PWNode*, kSlotCount> btnEdit_{};
    std::array<PWColor, 2> slotColor_;
    std::shared_ptr<PWTexture> noneIcon_; // loaded with the section: list rows are filled under the popups' lock
    platform::ObserverToken changedObserver_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
