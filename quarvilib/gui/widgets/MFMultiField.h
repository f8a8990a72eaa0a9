#pragma once
// "MFTextKnob": a parameter's value text shown as numeric fields between single separator
// characters (hours, minutes, seconds, frames...). A field is picked with the mouse or the
// arrow keys, typed into and stepped up or down; the text goes to the parameter as typed text.
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/MFStringFormatDefinition.h"

namespace qrQuarviV12_6_0_140 {

class ZCSelectionTextWin;

/** The changes its commits make are handed back by the next mouse or key handler, or sent at
    once when the selection level changes. */
class X_CMultiField final : public ZCGUIControl {
public:
    // Key codes of the edit mode.
    static constexpr PluginViewManager::ZEKeyCode kCancelKey = 1;
    static constexpr PluginViewManager::ZEKeyCode kReturnKey = 4;
    static constexpr PluginViewManager::ZEKeyCode kEnterKey = 6;
    static constexpr PluginViewManager::ZEKeyCode kUpKey = 7;
    static constexpr PluginViewManager::ZEKeyCode kDownKey = 8;
    static constexpr PluginViewManager::ZEKeyCode kLeftKey = 9;
    static constexpr PluginViewManager::ZEKeyCode kRightKey = 10;
    static constexpr int kEditingSelectionLevel = 3;

    explicit X_CMultiField(CStandardGUI_X* owner);
    /** Every member but the changes not handed back yet. */
    X_CMultiField(const X_CMultiField& other);
    ~X_CMultiField() override;
    ZCBaseControl* Clone() const override { return new X_CMultiField(*this); }

    /** The value window becomes a selection window. */
    int FinishCreateSelf() override;
    /** The "Image" of "Type" "Edit". */
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    int GetDrawInstructions(Writer& writer) override;
    /** The value text, then its highlight. */
    int GetDrawInstructionsParamValueWindow(Writer& writer, ZCParamRegistrationData& registration) override;

    // The edit mode.
    /** The layout of the value window's text. */
    void SetFormat();
    /** A field from 0 to count-1 alone, count or more: all; negative: nothing. */
    void SelectField(long field, bool redraw);
    void EnterTextEditMode();
    void LeaveTextEditMode();
    /** The next (+1) or previous (-1) field, wrapping; with all selected the last one. The
        text is committed. */
    void MoveToField(int direction);
    /** Types a digit or '-' into the selected field (the last one when none or all are);
        answers 1. */
    int ChangeStringByChar(char c);
    /** Steps the selected field (the last one when none or all are) by the delta. */
    void ChangeStringByValue(int delta);
    /** The field's number plus the delta; the field takes the new number's length. */
    void AddDeltaToField(ZCFixedStringBase& text, long field, int delta);
    void SetZerosField(long field, ZCFixedStringBase& text);
    /** With one field selected, the fields right of `field` become zeros. */
    void SetZerosInRightFields(long field, ZCFixedStringBase& text);
    /** Makes room for the next digit at the right end: one field selected, its characters move
        left inside it; all of one field, the whole text; all of several fields, the digits typed
        so far move left across the separators, which stay in place. */
    void ShiftLeftSelection(ZCFixedStringBase& text);
    /** Enters the value window's text; true when the parameter accepted it. */
    bool UpdateALGWithControlText();

    bool IsEditing() const { return fEditing; }
    long GetSelectedField() const { return fSelectedField; }
    long GetTypedDigits() const { return fTypedDigits; }
    const StringFormatDefinition& GetFormat() const { return fFormat; }
    ZCBaseImage& EditImage() { return fEditImage; }
    /** The value window of the registration that takes text; null before FinishCreate. */
    ZCSelectionTextWin* ValueWindow() const;

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    Buffer* KeySelf(Event& event, bool& handled) override;
    /** Leaving selection level 3 commits the text and ends the edit mode. */
    void SetSelectionSelf() override;

private:
    long fieldCount() const { return fFormat.GetFieldCount(); }
    bool allSelected() const { return fSelectedField == fieldCount(); }
    bool oneFieldSelected() const { return fSelectedField >= 0 && fSelectedField < fieldCount(); }
    /** The selected field, or the last one when none or all are. */
    long targetField() const { return oneFieldSelected() ? fSelectedField : fieldCount() - 1; }
    std::string windowText() const;
    void setWindowText(const std::string& text);
    /** Enters the text; the change waits for the next handler. True when accepted. */
    bool enter(const char* text);
    /** A refused commit puts the text before editing back into the window. */
    void commitOrRestore();
    void handleClick(const Event& event);
    bool editingKey(const Event& event);
    bool idleKey(const Event& event);
    /** The changes made since the last handler, handed over. */
    Buffer* takeChanges();

    bool fEditing = false;
    bool fTypingStarted = false;
    ZCBaseImage fEditImage;
    ZCRGBAColor fSavedTextColor{0, 0, 0, 255};
    ZCFixedString<255> fTextBeforeEditing;
    StringFormatDefinition fFormat;
    long fSelectedField = -1;
    long fTypedDigits = 0;
    Buffer* fChanges = nullptr; // not handed back yet
};

} // namespace qrQuarviV12_6_0_140
