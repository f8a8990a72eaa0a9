// The multi-field control: its edit mode, typing into fields and stepping them.
#include "quarvilib/gui/widgets/MFMultiField.h"

#include <cstdlib>

#include "quarvilib/foundation/utils/ProcessServices.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/widgets/GUIContainer.h"
#include "quarvilib/gui/widgets/MFSelectionTextWin.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr std::size_t kTextCapacity = 255;
constexpr std::size_t kFieldNumberCapacity = 31;
constexpr std::size_t kCalculatorLength = 9;
constexpr ZCRGBAColor kEditTextColor{0, 0, 0, 255};

bool IsTypedCharacter(int c) { return (c >= '0' && c <= '9') || c == '-'; }

bool IsSeparator(char c) { return StringFormatDefinition::kSeparators.find(c) != std::string_view::npos; }

/** Writes the character when the index lies inside the text. */
void Put(std::string& text, long index, char c) {
    if (index >= 0 && std::size_t(index) < text.size()) text[std::size_t(index)] = c;
}

} // namespace

X_CMultiField::X_CMultiField(CStandardGUI_X* owner) : ZCGUIControl(owner), fEditImage(GUIContainerOf(owner)) {
    SetDirection(eVertical);
    ControlFlags().reset(DisplayCursor);
}

X_CMultiField::X_CMultiField(const X_CMultiField& other)
    : ZCGUIControl(other), fEditing(other.fEditing), fTypingStarted(other.fTypingStarted), fEditImage(other.fEditImage),
      fSavedTextColor(other.fSavedTextColor), fTextBeforeEditing(other.fTextBeforeEditing), fFormat(other.fFormat),
      fSelectedField(other.fSelectedField), fTypedDigits(other.fTypedDigits) {}

X_CMultiField::~X_CMultiField() {
    if (fChanges != nullptr && GetOwnerGUI() != nullptr) GetOwnerGUI()->ExecuteAndDisposeBuffer(&fChanges);
}

// Creation and drawing.

int X_CMultiField::FinishCreateSelf() {
    const int32_t lead = GetLeadRegistrationIndex();
    if (lead < 0 || std::size_t(lead) >= GetRegistrations().size()) return 0;
    ZCParamRegistrationData& registration = GetRegistrations()[std::size_t(lead)];
    if (const ZCStaticText* window = registration.GetValueWin(); window != nullptr && dynamic_cast<const ZCSelectionTextWin*>(window) == nullptr)
        registration.SetValueWin(new ZCSelectionTextWin(*window));
    registration.UpdateValue();
    return 0;
}

int X_CMultiField::ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) {
    if (element != nullptr)
        for (const XML::CXMLElement* child : element->GetSubElements()) {
            ZCFixedString<31> type;
            if (child->GetName() == "Image" && child->GetAttrib("Type", type) && std::string_view(type.c_str()) == "Edit")
                fEditImage.ReadFromXML(child);
        }
    return ZCGUIControl::ReadFromXMLWithAlgSelf(element, algorithm);
}

int X_CMultiField::GetDrawInstructions(Writer& writer) {
    GetDrawInstructionsSelectionBitmap(writer);
    if (fEditing) SetFormat();
    return ZCGUIControl::GetDrawInstructions(writer);
}

int X_CMultiField::GetDrawInstructionsParamValueWindow(Writer& writer, ZCParamRegistrationData& registration) {
    const int result = ZCGUIControl::GetDrawInstructionsParamValueWindow(writer, registration);
    if (auto* window = dynamic_cast<ZCSelectionTextWin*>(registration.GetValueWin()))
        window->GetDrawInstructionsHighlight(writer, GetDrawableRect());
    return result;
}

// The value window.

ZCSelectionTextWin* X_CMultiField::ValueWindow() const {
    const int64_t index = WhichParamIndexCanEnterText();
    if (index < 0 || std::size_t(index) >= GetRegistrations().size()) return nullptr;
    return dynamic_cast<ZCSelectionTextWin*>(GetRegistrations()[std::size_t(index)].GetValueWin());
}

std::string X_CMultiField::windowText() const {
    ZCSelectionTextWin* window = ValueWindow();
    if (window == nullptr) return {};
    ZCFixedString<kTextCapacity> text;
    window->GetText(text);
    return text.c_str();
}

void X_CMultiField::setWindowText(const std::string& text) {
    if (ZCSelectionTextWin* window = ValueWindow()) window->SetText(text.substr(0, kTextCapacity).c_str());
    SetNeedToRedrawControl();
}

void X_CMultiField::SetFormat() { fFormat = StringFormatDefinition::FromText(windowText()); }

void X_CMultiField::SelectField(long field, bool redraw) {
    ZCSelectionTextWin* window = ValueWindow();
    if (window == nullptr) return;
    const long count = fieldCount();
    if (field < 0 || count == 0) window->SetSelection(0, 0);
    else if (field >= count) window->SetSelection(fFormat.GetLeftFieldBoundary(0) + 1, fFormat.GetRightFieldBoundary(count - 1) + 1);
    else window->SetSelection(fFormat.GetLeftFieldBoundary(field) + 1, fFormat.GetRightFieldBoundary(field) + 1);
    if (redraw) SetNeedToRedrawControl();
}

// Commits.

bool X_CMultiField::enter(const char* text) {
    int result = 0;
    fChanges = Join(fChanges, EnterText(text, result));
    return result != 0;
}

bool X_CMultiField::UpdateALGWithControlText() { return enter(windowText().c_str()); }

void X_CMultiField::commitOrRestore() {
    if (!UpdateALGWithControlText()) setWindowText(fTextBeforeEditing.c_str());
}

X_CMultiField::Buffer* X_CMultiField::takeChanges() {
    Buffer* changes = fChanges;
    fChanges = nullptr;
    return changes;
}

// The edit mode.

void X_CMultiField::EnterTextEditMode() {
    fTypingStarted = false;
    if (ZCSelectionTextWin* window = ValueWindow()) {
        fSavedTextColor = window->GetTextObject().fFont.fColor;
        window->SetTextColor(kEditTextColor);
    }
    fTextBeforeEditing = windowText().c_str();
    SetFormat();
    fSelectedField = fieldCount();
    SelectField(fSelectedField, true);
    fTypedDigits = 0;
    fEditing = true;
}

void X_CMultiField::LeaveTextEditMode() {
    fEditing = false;
    fSelectedField = -1;
    if (ZCSelectionTextWin* window = ValueWindow()) {
        window->SetTextColor(fSavedTextColor);
        window->SetSelection(0, 0);
    }
    SetNeedToRedrawControl();
}

void X_CMultiField::MoveToField(int direction) {
    fTypingStarted = false;
    const long count = fieldCount();
    if (fSelectedField < 0) return;
    if (oneFieldSelected()) {
        if (count == 1) fSelectedField = count;
        else fSelectedField = (fSelectedField + direction + count) % count;
    } else if (count > 1) {
        fSelectedField = count - 1;
    }
    SelectField(fSelectedField, true);
    commitOrRestore();
}

// Typing.

int X_CMultiField::ChangeStringByChar(char c) {
    ZCFixedString<kTextCapacity> text(windowText().c_str());
    const long field = targetField();
    if (field < 0) return 1;
    SetZerosInRightFields(field, text);
    if (!fTypingStarted) {
        if (fieldCount() > 1) {
            SetZerosField(field, text);
        } else {
            text = "0";
            fFormat.SetFieldLength(0, 1);
            if (ZCSelectionTextWin* window = ValueWindow()) window->SetSelection(1, 2);
        }
        fTypingStarted = true;
    } else if (fieldCount() > 1 || text.size() > kCalculatorLength) {
        ShiftLeftSelection(text);
    } else {
        const long value = std::strtol(text.c_str(), nullptr, 10);
        const bool negative = text.c_str()[0] == '-';
        ZCFixedString<kTextCapacity> grown;
        if (value != 0) grown << value << "0";
        else grown = negative ? "-0" : "0";
        text = grown;
        fFormat.SetFieldLength(0, long(text.size()));
        if (ZCSelectionTextWin* window = ValueWindow()) window->SetSelection(1, long(text.size()) + 1);
    }
    std::string typed = text.c_str();
    Put(typed, fFormat.GetRightFieldBoundary(field), c);
    if (fieldCount() == 1) fFormat.SetFieldLength(0, long(typed.size()));
    setWindowText(typed);
    if (allSelected()) ++fTypedDigits;
    return 1;
}

void X_CMultiField::SetZerosField(long field, ZCFixedStringBase& text) {
    if (field < 0 || field >= fieldCount()) return;
    std::string zeroed = text.c_str();
    for (long index = fFormat.GetLeftFieldBoundary(field); index <= fFormat.GetRightFieldBoundary(field); ++index)
        Put(zeroed, index, '0');
    text = zeroed.c_str();
}

void X_CMultiField::SetZerosInRightFields(long field, ZCFixedStringBase& text) {
    if (!oneFieldSelected()) return;
    for (long right = field + 1; right < fieldCount(); ++right) SetZerosField(right, text);
}

void X_CMultiField::ShiftLeftSelection(ZCFixedStringBase& text) {
    std::string shifted = text.c_str();
    if (shifted.empty()) return;
    if (oneFieldSelected()) {
        const long left = fFormat.GetLeftFieldBoundary(fSelectedField);
        const long right = fFormat.GetRightFieldBoundary(fSelectedField);
        for (long index = left; index < right && std::size_t(index + 1) < shifted.size(); ++index)
            shifted[std::size_t(index)] = shifted[std::size_t(index + 1)];
    } else if (allSelected() && fieldCount() == 1) {
        for (std::size_t index = 0; index + 1 < shifted.size(); ++index) shifted[index] = shifted[index + 1];
    } else if (allSelected()) {
        const std::string unshifted = shifted;
        shifted.erase(0, 1);
        for (std::size_t index = 0; index + 1 < shifted.size(); ++index)
            if (IsSeparator(shifted[index])) std::swap(shifted[index], shifted[index + 1]), ++index;
        shifted += '0';
        const long kept = fTypedDigits == 0 ? fFormat.GetSumOfFieldsLength() : fFormat.GetCharIndexFromDigitCount(int(fTypedDigits + 1));
        const std::size_t prefix = std::min(std::size_t(std::max(0L, kept)), std::min(unshifted.size(), shifted.size()));
        shifted.replace(0, prefix, unshifted, 0, prefix);
    }
    text = shifted.c_str();
}

// Stepping.

void X_CMultiField::AddDeltaToField(ZCFixedStringBase& text, long field, int delta) {
    if (field < 0 || field >= fieldCount()) return;
    const std::string whole = text.c_str();
    const std::size_t left = std::size_t(fFormat.GetLeftFieldBoundary(field));
    if (left > whole.size()) return;
    const std::size_t length = std::size_t(fFormat.GetFieldLengths()[std::size_t(field)]);
    const std::string number = whole.substr(left, std::min(length, kFieldNumberCapacity));
    const std::string stepped = std::to_string(std::strtoll(number.c_str(), nullptr, 10) + delta);
    text = (whole.substr(0, left) + stepped + (left + length < whole.size() ? whole.substr(left + length) : "")).c_str();
    fFormat.SetFieldLength(field, long(stepped.size()));
}

void X_CMultiField::ChangeStringByValue(int delta) {
    const long field = targetField();
    if (!UpdateALGWithControlText()) {
        Utils::DefaultSystemBeep();
        enter(fTextBeforeEditing.c_str());
        setWindowText(fTextBeforeEditing.c_str());
        return;
    }
    SetFormat();
    ZCFixedString<kTextCapacity> text(windowText().c_str());
    AddDeltaToField(text, field, delta);
    enter(text.c_str());
}

// Events.

X_CMultiField::Buffer* X_CMultiField::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    (void)valueRange, (void)track;
    SetFormat();
    if (event.GetMouseClickCount() == PluginViewManager::eSingleClick) {
        handleClick(event);
    } else if (fEditing) {
        fSelectedField = fieldCount();
        fTypedDigits = 0;
        SelectField(fSelectedField, true);
    } else {
        EnterTextEditMode();
    }
    return takeChanges();
}

void X_CMultiField::handleClick(const Event& event) {
    if (!fEditing) {
        fTextBeforeEditing = windowText().c_str();
        return;
    }
    ZCSelectionTextWin* window = ValueWindow();
    const int position = window != nullptr ? window->GetCharIndexFromMousePos(event.GetMouseLocation().h, event.GetMouseLocation().v) : 0;
    fSelectedField = std::max(0L, fFormat.GetFieldFromCharIndex(position + 1));
    SelectField(fSelectedField, true);
    commitOrRestore();
}

X_CMultiField::Buffer* X_CMultiField::KeySelf(Event& event, bool& handled) {
    SetFormat();
    handled = fEditing ? editingKey(event) : idleKey(event);
    return takeChanges();
}

bool X_CMultiField::editingKey(const Event& event) {
    const int c = event.GetKeyChar();
    if (c == '.') return false;
    if (IsTypedCharacter(c)) return ChangeStringByChar(char(c)) != 0;
    switch (event.GetKeyCode()) {
    case kCancelKey:
        LeaveTextEditMode();
        if (!enter(fTextBeforeEditing.c_str())) setWindowText(fTextBeforeEditing.c_str());
        return true;
    case kReturnKey:
    case kEnterKey:
        if (UpdateALGWithControlText()) LeaveTextEditMode();
        else Utils::DefaultSystemBeep();
        return true;
    case kUpKey: ChangeStringByValue(+1); return true;
    case kDownKey: ChangeStringByValue(-1); return true;
    case kLeftKey: MoveToField(-1); return true;
    case kRightKey: MoveToField(+1); return true;
    default: return false;
    }
}

bool X_CMultiField::idleKey(const Event& event) {
    if (GetSelection() != kEditingSelectionLevel) return false;
    const int c = event.GetKeyChar();
    if (c == '.') return false;
    if (IsTypedCharacter(c)) {
        EnterTextEditMode();
        ChangeStringByChar(char(c));
        return true;
    }
    if (event.GetKeyCode() == kUpKey || event.GetKeyCode() == kDownKey) {
        ChangeStringByValue(event.GetKeyCode() == kUpKey ? +1 : -1);
        return true;
    }
    return false;
}

void X_CMultiField::SetSelectionSelf() {
    if (!fEditing || GetSelection() == kEditingSelectionLevel) return;
    if (!UpdateALGWithControlText()) enter(fTextBeforeEditing.c_str());
    LeaveTextEditMode();
    if (GetOwnerGUI() != nullptr) GetOwnerGUI()->ExecuteAndDisposeBuffer(&fChanges);
}

} // namespace qrQuarviV12_6_0_140
