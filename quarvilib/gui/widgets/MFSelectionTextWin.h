#pragma once
// A parameter's value window with a highlighted range of characters, drawn as an XOR
// rectangle over the text.
#include "quarvilib/gui/events/ZCStaticText.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCGraphicStreamBinaryWriter;
}

class ZCSelectionTextWin final : public ZCStaticText {
public:
    /** The window's text object, truncation mode, erase bitmap, hover flags and text window,
        with no selection. */
    explicit ZCSelectionTextWin(const ZCStaticText& window);

    /** 1-based positions of the first and last highlighted characters, both inclusive; 0: none. */
    void SetSelection(long start, long end) {
        fSelectionStart = start;
        fSelectionEnd = end;
    }
    long GetSelectionStart() const { return fSelectionStart; }
    long GetSelectionEnd() const { return fSelectionEnd; }

    /** The 1-based position of the character under x in the text centred in the window; 0 left
        or right of the text. y is not used. */
    int GetCharIndexFromMousePos(int x, int y);
    /** The text, then the highlight of the selection. */
    int GetDrawInstructionsRelativeTo(qrGS::ZCGraphicStreamBinaryWriter& writer, const ZURect<short>& rect);
    /** The highlight alone: top and bottom 2 pixels inside `rect`, left and right found by
        scanning x across `rect`; nothing without a selection. */
    int GetDrawInstructionsHighlight(qrGS::ZCGraphicStreamBinaryWriter& writer, const ZURect<short>& rect);

private:
    static constexpr short kHighlightInset = 2;
    static constexpr short kCharacterWidth = 5;

    ZURect<short> highlightRect(const ZURect<short>& rect);

    long fSelectionStart = 0;
    long fSelectionEnd = 0;
};

} // namespace qrQuarviV12_6_0_140
