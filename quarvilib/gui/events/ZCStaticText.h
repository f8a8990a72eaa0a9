#pragma once

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/utils/ZCRGBAColor.h"
#include "quarvilib/gui/events/CDrawable.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCTextObject.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCStGSFrameStructWriter;
}

/** A static text window (label, value or units of a parameter) that controls draw: a text
    object cut to the drawable rectangle's width, over an optional erase bitmap. */
class ZCStaticText : public CDrawable {
public:
    using ETruncationTextMode = PluginViewManager::ETruncationTextMode;

    explicit ZCStaticText(ZTResContainerType*& container);
    /** The text object, mode, erase bitmap and hover flags; the text window is empty. */
    ZCStaticText(const ZCStaticText& other);
    ZCStaticText& operator=(const ZCStaticText&) = delete;

    /** A text other than the last one given is cut to the rectangle's width with "..." by the
        truncation mode and handed to the text object. */
    void SetText(const char* text);
    void GetText(ZCFixedStringBase& text) const { text = fText.GetText(); }
    void SetTextColor(const ZCRGBAColor& color) { fText.SetTextColor(color); }
    void SetTruncMode(ETruncationTextMode mode) { fTruncMode = mode; }
    void SetTextWinRect(const ZURect<short>& rect) { fTextWinRect = rect; }
    /** The text window when it is not empty, else the drawable rectangle. */
    const ZURect<short>& GetTextWinRect() const;
    bool HasEraseBitmap() const { return fEraseBitmap.GetOwnResID() != ZCBaseImage::kNoResID; }

    int ReadFromXML(const XML::CXMLElement* element) override;
    XML::CXMLElement* WriteToXML(XML::CXMLElement* element) const override;

    /** Into the library's own stream writer. */
    int GetDrawInstructions(qrGS::ZCGraphicStreamBinaryWriter& writer) override;
    /** The erase bitmap at its own position, then the text. */
    template <typename Writer, typename FrameScope = qrGS::ZCStGSFrameStructWriter>
    int GetDrawInstructions(Writer& writer) {
        if (HasEraseBitmap()) {
            const ZURect<short>& at = fEraseBitmap.GetPositionRect();
            writer.DrawPNGAtPosition(fEraseBitmap.GetOwnResID(), ZCPoint2D<short>{at.left, at.top}, {});
        }
        return fText.GetDrawInstructions<Writer, FrameScope>(writer);
    }
    /** The same inside a frame over `rect`. */
    template <typename Writer, typename FrameScope = qrGS::ZCStGSFrameStructWriter>
    int GetDrawInstructionsInRect(Writer& writer, const ZURect<short>& rect) {
        FrameScope frame(writer, ZURect<int>{rect.top, rect.left, rect.bottom, rect.right}, 0);
        return GetDrawInstructions<Writer, FrameScope>(writer);
    }
    /** Directly when the text window is `rect`, else in a frame over the text window moved by
        -(rect's left, top). */
    template <typename Writer, typename FrameScope = qrGS::ZCStGSFrameStructWriter>
    int GetDrawInstructionsRelativeTo(Writer& writer, const ZURect<short>& rect) {
        const ZURect<short>& window = GetTextWinRect();
        if (window == rect) return GetDrawInstructions<Writer, FrameScope>(writer);
        const ZURect<int> moved{window.top - rect.top, window.left - rect.left, window.bottom - rect.top,
                                window.right - rect.left};
        FrameScope frame(writer, moved, 0);
        return GetDrawInstructions<Writer, FrameScope>(writer);
    }

    PluginViewManager::ZCTextObject& GetTextObject() { return fText; }
    ETruncationTextMode GetTruncMode() const { return fTruncMode; }
    bool GetShowOnHover() const { return fShowOnHover; }
    bool GetDontShowOnHover() const { return fDontShowOnHover; }

private:
    PluginViewManager::ZCTextObject fText;
    ETruncationTextMode fTruncMode = PluginViewManager::eTruncTextToMiddle;
    ZCBaseImage fEraseBitmap;
    ZURect<short> fTextWinRect;
    bool fShowOnHover = false;
    bool fDontShowOnHover = false;
    /** The text last given, before cutting, so that setting it again cuts nothing. */
    PluginViewManager::ZCTextObject::Text fGivenText;
};

} // namespace qrQuarviV12_6_0_140
