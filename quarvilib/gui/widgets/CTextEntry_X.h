#pragma once
// "TextEntry": a control that edits its parameter's text.
#include "quarvilib/gui/widgets/Toggles.h"

namespace qrQuarviV12_6_0_140 {

/** Takes letters, digits, the space and the usual punctuation in its text box; an entered
    text becomes the first parameter's value string and is converted by the algorithm. */
class CTextEntry_X : public CToggle_X {
public:
    static constexpr const char* kAcceptableCharacters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !@#$%^&*()_+-=~`;:?,.|<>[]{}\\/";

    explicit CTextEntry_X(CStandardGUI_X* owner);
    ZCBaseControl* Clone() const override { return new CTextEntry_X(*this); }
    /** Null without registrations or for the parameter's current text; else the algorithm's
        conversion of the stored text. */
    Buffer* EnterTextSelf(const char* text, int& result) override;
};

} // namespace qrQuarviV12_6_0_140
