#pragma once
// The plug-in view manager's modal text entry, in the smallest form the preset dialogs need:
// a prompt over platform/Dialogs.h that keeps the accepted characters and the length limit;
// and the in-place text box.
#include <cstddef>
#include <string>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCPoint2D.h"

namespace platform {
class View;
}

namespace qrQuarviV12_6_0_140::PluginViewManager {

struct ZCTextEntryOptions {
    std::string title;
    std::string message;
    std::string buttonText;
    /** The characters the text may hold; empty accepts any. */
    std::string acceptedCharacters;
    std::size_t maxLength = 255;
    /** The initial text in, the entered text out (when confirmed). */
    std::string text;
    /** The view to present over; without one the entry answers cancelled. Not owned. */
    const platform::View* view = nullptr;
};

/** Main thread. 0 when confirmed (the entered text, its refused characters dropped and cut to
    the limit, in `options.text`); -2 when cancelled. */
int ActivateWindowDialog(void* resourceContainer, ZCTextEntryOptions& options);

struct ZSPluginView;

/** The in-place text box over (origin, size) of the view, in design points; blocking. The text
    it ends with replaces `text` (cut to its capacity); `key` 1 after a dismissal, 4 after the
    return key. The legal characters and the length limit are not applied here. 0. */
int ActivateTextBox(ZSPluginView* view, ZCPoint2D<short> origin, ZCPoint2D<short> size, ZCFixedStringBase& text,
                    int& key, bool selectAll, const char* legalCharacters, int maxLength);

} // namespace qrQuarviV12_6_0_140::PluginViewManager
