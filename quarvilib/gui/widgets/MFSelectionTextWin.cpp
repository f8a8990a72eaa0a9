// Character hit tests and the selection highlight of a multi-field value window.
#include "quarvilib/gui/widgets/MFSelectionTextWin.h"

#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"

namespace qrQuarviV12_6_0_140 {

ZCSelectionTextWin::ZCSelectionTextWin(const ZCStaticText& window) : ZCStaticText(window) {
    SetDrawableRect(window.GetDrawableRect());
    SetTextWinRect(window.GetTextWinRect());
}

// Measures longer and longer prefixes of the text until one reaches past x. In a window from 0 to
// 100 a text 40 wide starts at 30, so x = 35 is 5 pixels in and the first prefix wider than 5
// gives the position.
int ZCSelectionTextWin::GetCharIndexFromMousePos(int x, int y) {
    (void)y;
    const PluginViewManager::ZCTextObject& text = GetTextObject();
    const std::string shown = text.GetText().c_str();
    const int width = text.GetTextWidth(shown.c_str());
    const ZURect<short>& window = GetDrawableRect();
    const int edge = (window.left + window.right - width) / 2;
    const int across = x - edge;
    // An x exactly on the right edge passes this test; no prefix is wider than that, so the loop
    // runs out and the last character is the answer. Empty text gives 0 on either path.
    if (across < 0 || across > width) return 0;
    for (std::size_t n = 1; n <= shown.size(); ++n)
        if (text.GetTextWidth(shown.substr(0, n).c_str()) > across) return int(n);
    return int(shown.size());
}

int ZCSelectionTextWin::GetDrawInstructionsRelativeTo(qrGS::ZCGraphicStreamBinaryWriter& writer, const ZURect<short>& rect) {
    const int result = ZCStaticText::GetDrawInstructionsRelativeTo(writer, rect);
    // Has to follow the text, because an XOR rectangle inverts what is already drawn.
    GetDrawInstructionsHighlight(writer, rect);
    return result;
}

int ZCSelectionTextWin::GetDrawInstructionsHighlight(qrGS::ZCGraphicStreamBinaryWriter& writer,
                                                     const ZURect<short>& rect) {
    if (fSelectionStart == 0 || fSelectionEnd == 0) return 0;
    const ZURect<short> highlight = highlightRect(rect);
    // The highlight is found in the coordinates the hit test uses, then written relative to the
    // top left corner of rect.
    writer.DrawXORRect(ZURect<short>{short(highlight.top - rect.top), short(highlight.left - rect.left),
                                     short(highlight.bottom - rect.top), short(highlight.right - rect.left)});
    return 0;
}

ZURect<short> ZCSelectionTextWin::highlightRect(const ZURect<short>& rect) {
    short left = 0;
    bool leftFound = false;
    for (int x = rect.left; x < rect.right; ++x) {
        const int position = GetCharIndexFromMousePos(x, 0);
        if (!leftFound && position == fSelectionStart) {
            left = short(x - 1);
            leftFound = true;
        }
        // The scan stops at the first pixel of the last character, so a fixed 5 pixels stand in
        // for its width. Start and end both met at x = 40 give left 39 and right 45.
        if (position == fSelectionEnd && x + kCharacterWidth > 0)
            return {short(rect.top + kHighlightInset), left, short(rect.bottom - kHighlightInset), short(x + kCharacterWidth)};
    }
    return {short(rect.top + kHighlightInset), left, short(rect.bottom - kHighlightInset),
            short(left + kCharacterWidth * (fSelectionEnd - 1))};
}

} // namespace qrQuarviV12_6_0_140
