#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Pixwell/Nodes/PWColor.h"
#include "View/Inspector/InspectorSectionTemplate.h"
#include "View/Inspector/LifeGuard.h"

namespace tonaro {

class InsertEffectChooser;
class PWLabel;
class SNBus;
class SNEffectTemplate;
class SNInterAppNode;

/** The "Insert Effects" section: five slots showing the insert effects of the selected track's
    bus, each with a power button, an edit button and the effect's name (a hosted unit that does
    not run says so, without a power button); a tap on an empty slot opens the effect chooser, a
    swap button exchanges the first two effects. The slot model (which bus and effect a slot
    shows) is made of overridable operations, so the sends section and the mixer's insert panels
    reuse everything else. Touches and notices reach it on the main thread; the chooser's
    completions run on a global queue and hand the slot's edit button to the main thread. */
class InspectorInserts : public InspectorSectionTemplate {
public:
    static constexpr uint8_t kSlotCapacity = 5;
    // Undo types of the section's saves
    static constexpr int32_t kUndoEffectToggled = 10;
    static constexpr int32_t kUndoEffectAdded = 11;
    static constexpr int32_t kUndoEffectChanged = 12;
    static constexpr int32_t kUndoEffectRemoved = 13;
    static constexpr int32_t kUndoEffectsRearranged = 49;

    explicit InspectorInserts(PWNodeGroup* parent = nullptr, uint16_t z = 1);
    InspectorInserts(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z);
    ~InspectorInserts() override;

    // The slot model

    virtual uint8_t getSlotCount() const { return kSlotCapacity; }
    /** The bus a slot lies on; null: the slot has no bus. */
    virtual std::shared_ptr<SNBus> getBusForSlot(uint8_t slot) const;
    virtual uint8_t getEffectIndexForSlot(uint8_t slot) const { return slot; }
    /** The count the slot's effect index is checked against, of `effectCount` effects. */
    virtual uint8_t getEffectCountToCheckForSlot(uint8_t slot, uint8_t effectCount) const;
    bool slotFixed(uint8_t slot) const { return slotFixed_[slot]; }
    /** The track number the section's undo steps name (0 for an output bus). */
    virtual uint16_t trackNumberForSave() const { return trackNumber(); }
    /** 12 when putting an effect at `index` replaces one, 11 when it adds one. */
    static int32_t getUndoEventTypeForChangingEffectSlot(uint8_t index, const SNBus& bus);
    /** The chooser popups' rectangle beside a slot. */
    platform::CGRect getSelectionPopupRectForSlot(uint8_t slot);
    /** The list popups' rectangle beside a slot background (null: at the origin). */
    static platform::CGRect selectionPopupRectBeside(PWNode* slotBg);

    // Refresh and layout

    void setFrame(const platform::CGRect& frame) override;
    virtual void autoLayout();
    /** Every slot from its bus; only while visible. */
    void update() override;
    void updateIcon(uint8_t slot, const std::shared_ptr<SNEffectTemplate>& effect);
    /** Fits an effect name into a label: one line, else without its maker ("Maker: Name") on
        one line, else two wrapped lines, else one long word whole. */
    static void fitEffectName(PWLabel& label, const std::string& full, bool trimming);
    /** The effect's name without its maker over the line that it does not run and how to bring
        it back. */
    static void showNotRunning(PWLabel& label, const std::string& full);
    /** The height that holds a label's text: one line, or the wrapped lines. */
    static double textFrameHeight(const PWLabel& label);

    // Inter-app connection spinner

    void showSpinner(uint8_t slot);
    void hideSpinner(uint8_t slot);
    virtual void interAppNodeConnecting(const std::shared_ptr<SNInterAppNode>& node, bool connecting,
                                const std::shared_ptr<SNBus>& bus);

    // Controls (main thread, from the touch queue)

    virtual void powerBtnTouched(uint8_t slot);
    virtual void effectSlotTouched(uint8_t slot);
    virtual void enableEffectSlot(uint8_t slot);
    void editBtnTouched(uint8_t slot);
    void swapBtnTouched();
    /** The category popup of the chooser for a slot; nothing for a null bus. */
    void showEffectSelectionPopupForBus(const std::shared_ptr<SNBus>& bus, uint8_t slot, bool send,
                                        bool animate);
    void touchEnded(const PWTouch& touch) override;

    // Nodes

    PWNode* slotBg(uint8_t i) const { return slotBg_[i]; }
    PWLabel* nameLabel(uint8_t i) const { return nameLabel_[i]; }
    PWLabel* emptyLabel(uint8_t i) const { return emptyLabel_[i]; }
    PWNode* btnPower(uint8_t i) const { return btnPower_[i]; }
    PWNode* btnEdit(uint8_t i) const { return btnEdit_[i]; }
    PWNode* icon(uint8_t i) const { return icon_[i]; }
    PWNode* spinner(uint8_t i) const { return spinner_[i]; }
    PWNode* swapBtn() const { return swapBtn_; }
    /** The chooser that opens the popups of this section. */
    InsertEffectChooser& chooser() { return *chooser_; }
    /** Wraps a task for a queue so it runs only while the section lives. */
    std::function<void()> guarded(std::function<void()> task) const { return life_.guarded(std::move(task)); }

protected:
    /** Ends the notices that call the virtual update: a subclass does it before its own members go. */
    void stopObservingEffects();
    void setSlotFixed(uint8_t slot, bool fixed) { slotFixed_[slot] = fixed; }
    /** Takes the swap button and the nodes of slot `slot` out of the content group. */
    void removeSwapButton();
    void removeSlotNodes(uint8_t slot);
    /** The track's bus, read under the section's lock. */
    std::shared_ptr<SNBus> trackBus() const;
    bool trackFrozen() const;
    uint16_t trackNumber() const;

private:
    /** The text is no wider than the label in its font. */
    static bool fitsOnOneLine(const PWLabel& label, const std::string& text);
    /** The name, or without its maker when only that fits on one line. */
    static std::string shownEffectName(const PWLabel& label, const std::string& name);
    void build();
    void buildSlot(uint8_t i);
    /** Shows effect `effect` in slot j; answers whether it is enabled. */
    bool showEffectInSlot(uint8_t j, const std::shared_ptr<SNEffectTemplate>& effect, bool frozen,
                          bool swapVisible);
    void showEmptySlot(uint8_t j);
    void layoutSlot(uint8_t i, double& v);
    /** Dispatches a tap to a slot's buttons and background; false when it hit none. */
    bool slotTapped(platform::CGPoint end, platform::CGPoint start);

    std::array<bool, kSlotCapacity> slotFixed_{};
    std::array<PWNode*, kSlotCapacity> slotBg_{};
    std::array<PWLabel*, kSlotCapacity> nameLabel_{};
    std::array<PWLabel*, kSlotCapacity> emptyLabel_{};
    std::array<PWNode*, kSlotCapacity> btnPower_{};
    std::array<PWNode*, kSlotCapacity> btnEdit_{};
    std::array<PWNode*, kSlotCapacity> icon_{};
    std::array<PWNode*, kSlotCapacity> spinner_{};
    PWNode* swapBtn_ = nullptr;
    std::array<PWColor, 3> slotColor_;
    std::array<PWColor, 2> fixedLabelColor_;
    std::unique_ptr<InsertEffectChooser> chooser_;
    platform::ObserverToken effectObserver_, connectingObserver_, connectedObserver_, failedObserver_;
    LifeGuard life_; // last: queued tasks stop before the parts go
};

} // namespace tonaro
