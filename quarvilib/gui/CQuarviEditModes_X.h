#pragma once
// The developer edit modes of a GUI, in the smallest form their tools need: the file prompt.

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/strings/ZCFixedStringBase.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140 {

class CStandardGUI_X;

/** The GUI and the view are not owned; without a view every prompt is declined. */
class CQuarviEditModes_X {
public:
    explicit CQuarviEditModes_X(CStandardGUI_X* gui, const platform::View* view = nullptr)
        : fGUI(gui), fView(view) {}
    virtual ~CQuarviEditModes_X() = default;

    CStandardGUI_X* GetGUI() const { return fGUI; }
    /** The XML save prompt, proposing the name. On acceptance the chosen file (in the Library
        folder; names with "/" or ".." are refused as declined) is created or emptied with
        permissions 0644 and closed, and the creation's error code is answered; -2 when declined. */
    virtual int GetFileFromUser(FM::ZCStPath& path, const ZCFixedStringBase& defaultName);

private:
    CStandardGUI_X* fGUI;
    const platform::View* fView;
};

} // namespace qrQuarviV12_6_0_140
