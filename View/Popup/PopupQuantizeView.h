#pragma once

#include <string>

#include "View/Popup/PopupRegionsView.h"
#include "platform/Geometry.h"

namespace tonaro {

class Project;

/** The popup of the project's quantize setting; it also quantizes. Minimal form: the
    setting's name and the quantizing; its controls come with the popup views. */
class PopupQuantizeView : public PopupRegionsView {
public:
    /** No buttons; closes on a touch outside its board. */
    explicit PopupQuantizeView(Project& project) : project_(project) { configureAsToolPopup(true, false); }

    /** "1/16", "1/8T", "1/4D" …, "OFF" without a grid. */
    std::string getGridString() const;
    bool getAutoQuantize() const;
    /** Quantizes the notes of the MIDI regions (only the selected ones when asked) with
        the project's setting; answers whether a region was quantized. */
    bool apply();
    /** The quantize button's rectangle in screen pixels. */
    void setQuantBtnRect(const platform::CGRect& rect) { quantBtnRect_ = rect; }
    const platform::CGRect& quantBtnRect() const { return quantBtnRect_; }

private:
    Project& project_;
    platform::CGRect quantBtnRect_;
};

} // namespace tonaro
