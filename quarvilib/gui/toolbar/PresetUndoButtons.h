#pragma once
// The toolbar buttons of presets and the undo history: the preset menu, previous and next
// preset, and undo and redo with their optional history menus.
#include <cstdint>

#include "quarvilib/gui/toolbar/ToolbarButtons.h"

namespace qrQuarviV12_6_0_140 {

class ZCPopupMenu;

/** "Switch" with the new preset mechanism: the combined preset menu at the press. */
class X_CPresetMenuButton : public X_CPressMenuButton {
public:
    using X_CPressMenuButton::X_CPressMenuButton;
    ZCBaseControl* Clone() const override { return new X_CPresetMenuButton(*this); }

protected:
    void Command(Event& event) override;
};

/** "PrevPreset": released inside, the previous preset. */
class X_CPrevPresetButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CPrevPresetButton(*this); }
    Buffer* MouseUpSelf(Event& event) override;
};

/** "NextPreset": released inside, the next preset. */
class X_CNextPresetButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    ZCBaseControl* Clone() const override { return new X_CNextPresetButton(*this); }
    Buffer* MouseUpSelf(Event& event) override;
};

/** Undo or redo: drawn disabled while there is nothing to go back (or forward) to. A release
    sends one step unless the press showed the history menu, whose entry n sends n + 1 steps,
    newest first. A press whose menu cannot be shown (undo level below 2, empty stack) sends one
    step at the release as a press without a menu does. */
class X_CHistoryButton : public X_CToolbarButton {
public:
    using X_CToolbarButton::X_CToolbarButton;
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* MouseUpSelf(Event& event) override;

    bool ShouldDisplayHistoryMenu() const { return fHistoryMenu; }
    /** The undo manager's maximum number of kept steps; 1 without a manager. */
    uint16_t GetUndoLevel() const;
    void ShowHistoryMenu(Event& event);
    int CreateHistoryMenu(Event& event, ZCPopupMenu& menu);
    bool WasMenuShown() const { return fMenuShown; }

protected:
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;

    virtual bool IsEnabledNow() const = 0;
    virtual std::size_t StackSize() const = 0;
    virtual int CommandName(std::size_t n, ZCFixedString<255>& name) const = 0;
    virtual void SendSteps(unsigned short steps) = 0;
    /** One item per command of the stack, newest first. */
    int PopulateMenu(ZCPopupMenu& menu) const;
    /** A choice sends its index + 1 steps when that many are on the stack. */
    void HandleSelection(Event& event, int result, int64_t chosenIndex);

private:
    bool fHistoryMenu = false;
    bool fMenuShown = false;
};

/** "Undo". */
class X_CUndoButton : public X_CHistoryButton {
public:
    using X_CHistoryButton::X_CHistoryButton;
    ZCBaseControl* Clone() const override { return new X_CUndoButton(*this); }
    /** The manager can undo, its stack is not empty and its undo level is not 0. */
    bool IsAbleToUndo() const;
    std::size_t GetUndoSize() const;

protected:
    bool IsEnabledNow() const override { return IsAbleToUndo(); }
    std::size_t StackSize() const override { return GetUndoSize(); }
    int CommandName(std::size_t n, ZCFixedString<255>& name) const override;
    void SendSteps(unsigned short steps) override { Broadcast_ExecuteUndo(steps); }
};

/** "Redo". */
class X_CRedoButton : public X_CHistoryButton {
public:
    using X_CHistoryButton::X_CHistoryButton;
    ZCBaseControl* Clone() const override { return new X_CRedoButton(*this); }
    bool CanRedo() const;
    std::size_t GetRedoSize() const;

protected:
    bool IsEnabledNow() const override { return CanRedo(); }
    std::size_t StackSize() const override { return GetRedoSize(); }
    int CommandName(std::size_t n, ZCFixedString<255>& name) const override;
    void SendSteps(unsigned short steps) override { Broadcast_ExecuteRedo(steps); }
};

} // namespace qrQuarviV12_6_0_140
