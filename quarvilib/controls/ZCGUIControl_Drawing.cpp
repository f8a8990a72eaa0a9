// What a GUI control writes into the graphics stream: its colour, selection image, the images
// and text windows of its registrations, parameter graphs and the drop image.
#include <string>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCBaseImageFromFile.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Indexed by the selection level, 0 to 3. Levels outside that range take kOtherLevelColor.
const ZCRGBAColor kSelectionLevelColors[] = {
    {220, 220, 220, 255}, {255, 0, 180, 255}, {0, 255, 246, 255}, {255, 222, 0, 255}};
const ZCRGBAColor kOtherLevelColor{255, 255, 255, 255};
const ZCRGBAColor kOutline{0, 0, 0, 255};

// An inverted rectangle counts as empty too, for example left 10 with right 5.
bool IsEmpty(const ZURect<short>& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

/** A window tied to the hover is drawn only while `hoverAllows`, to be drawn and not hidden. */
bool ShownWithHover(ZCStaticText* window, bool tiedToHover, bool hoverAllows) {
    // A window that is not tied to the hover passes without ToDraw() or IsHidden() being asked.
    if (window == nullptr) return false;
    return !tiedToHover || (hoverAllows && window->ToDraw() && !window->IsHidden(true));
}

} // namespace

// Moves a rectangle into coordinates counted from the control's top left corner. In a control at
// top 50, left 100, a window with top 60, left 120, bottom 80, right 140 becomes 10, 20, 30, 40.
ZCGUIControl::Rect ZCGUIControl::relative(const Rect& rect) const {
    const Rect& control = GetDrawableRect();
    return Rect{short(rect.top - control.top), short(rect.left - control.left), short(rect.bottom - control.top),
                short(rect.right - control.left)};
}

// The colour is written first in both cases, and the drop image directly follows the selection
// image. The flag only decides whether the parameter data comes before these two or after them.
int ZCGUIControl::GetDrawInstructions(Writer& writer) {
    GetDrawInstructionsBkgColor(writer);
    if (GetControlFlag(DrawSelectionAboveControl)) {
        GetDrawInstructionsParamsData(writer);
        GetDrawInstructionsSelectionBitmap(writer);
        GetDrawInstructionsDragDropImage(writer);
    } else {
        GetDrawInstructionsSelectionBitmap(writer);
        GetDrawInstructionsDragDropImage(writer);
        GetDrawInstructionsParamsData(writer);
    }
    return 0;
}

int ZCGUIControl::GetDrawInstructionsBkgColor(Writer& writer) {
    if (!fHasControlColor) return 0;
    // Without rectangles of its own the colour fills the whole control. Entries of fColorRects are
    // written unconverted, so they must already be relative to the control.
    if (fColorRects.empty()) writer.DrawSolidRect(fControlColor, relative(GetDrawableRect()));
    for (const Rect& rect : fColorRects) writer.DrawSolidRect(fControlColor, rect);
    return 0;
}

int ZCGUIControl::GetDrawInstructionsParamsData(Writer& writer) {
    // Each registration is written completely, from image to graph, before the next one starts.
    for (ZCParamRegistrationData& registration : GetRegistrations()) {
        GetDrawInstructionsParamBitmapWindow(writer, registration);
        GetDrawInstructionsParamValueWindow(writer, registration);
        GetDrawInstructionsParamUnitsWindow(writer, registration);
        GetDrawInstructionsParamLabelWindow(writer, registration);
        GetDrawInstructionsParamGraphWindow(writer, registration);
    }
    return 0;
}

int ZCGUIControl::GetDrawInstructionsParamBitmapWindow(Writer& writer, ZCParamRegistrationData& registration) {
    const Rect& window = registration.GetBitmapWin();
    // Both a window with an area and a current image are needed; otherwise nothing is written.
    if (IsEmpty(window) || registration.GetParamCurrentImage() == nullptr) return 0;
    // The check avoids building the string when the writer would not keep it.
    if (writer.WritesRemarks())
        writer.Remark(("ParamImage paramID " + std::to_string(registration.GetParamIndex())).c_str());
    const Rect at = relative(window);
    writer.DrawPNGAtPosition(registration.GetParamCurrentImageResID(), Point{at.left, at.top}, {});
    return 0;
}

// Shared end of the value, units and label windows. The caller decides about visibility, and the
// background has to be written before the text that goes on it.
int ZCGUIControl::drawTextWindow(Writer& writer, ZCStaticText* window, const char* remark, bool shown) {
    if (window == nullptr || !shown) return 0;
    writer.Remark(remark);
    if (GetControlFlag(EraseWithBackground)) GetDrawInstructionsForStaticTextBackground(writer, *window);
    return window->GetDrawInstructionsRelativeTo(writer, GetDrawableRect());
}

int ZCGUIControl::GetDrawInstructionsParamValueWindow(Writer& writer, ZCParamRegistrationData& registration) {
    ZCStaticText* window = registration.GetValueWin();
    // A value window with GetShowOnHover() appears only while the hover is visible.
    drawTextWindow(writer, window, "ValueWin",
                   ShownWithHover(window, window != nullptr && window->GetShowOnHover(), GetHoverVisibility()));
    return 0;
}

int ZCGUIControl::GetDrawInstructionsParamUnitsWindow(Writer& writer, ZCParamRegistrationData& registration) {
    ZCStaticText* window = registration.GetUnitsWin();
    const bool onHover = window != nullptr && window->GetShowOnHover();
    // Written even when the text is about to be skipped, so that units shown during the hover are
    // covered once it ends.
    if (onHover) GetDrawInstructionsForStaticTextBackground(writer, *window);
    drawTextWindow(writer, window, "UnitsWin", ShownWithHover(window, onHover, GetHoverVisibility()));
    return 0;
}

int ZCGUIControl::GetDrawInstructionsParamLabelWindow(Writer& writer, ZCParamRegistrationData& registration) {
    ZCStaticText* window = registration.GetLabelWin();
    // The hover state is negated here: a label with GetDontShowOnHover() gives way during the
    // hover, where a value window tied to it appears.
    drawTextWindow(writer, window, "LabelWin",
                   ShownWithHover(window, window != nullptr && window->GetDontShowOnHover(), !GetHoverVisibility()));
    return 0;
}

int ZCGUIControl::GetDrawInstructionsParamGraphWindow(Writer& writer, ZCParamRegistrationData& registration) {
    ZCGraphDataBase* graph = registration.GetGraphDataFromParam();
    // The parameter value works as a switch for its graph; at 0 or below nothing is written.
    if (graph != nullptr && registration.GetValue() > 0) graph->GetDrawInstructions(writer);
    return 0;
}

int ZCGUIControl::GetDrawInstructionsSelectionBitmap(Writer& writer) {
    const Rect r = relative(GetSelectionBitmapRect());
    // The default drawing uses only colours, so the image IDs and the hover image are not
    // consulted.
    if (GetControlFlag(DefaultDraw)) return GetDrawInstructionsDefaultSelectionLevel(writer, r);
    const int16_t id = GetSelectionBitmapResID();
    const Point corner{r.left, r.top};
    // Written before the selection image and at the same corner, so the hover image comes earlier
    // in the stream.
    if (fMouseOver) writer.DrawPNGAtPosition(GetHoverImageID(), corner, {});
    // This ID marks an idle image that is drawn by its file path and scaled to the rectangle,
    // where images with other IDs are placed at the corner. If the idle image is of another class,
    // the cast gives null and nothing is drawn for it.
    if (id == kIdleFromFileResID) {
        auto* idle = dynamic_cast<ZCBaseImageFromFile*>(fSelectionImages.GetImagePtr(eIdle, 0));
        if (idle != nullptr) writer.DrawPNGScaled(idle->fFilePath.c_str(), r);
        return 0;
    }
    writer.DrawPNGAtPosition(id, corner, {});
    return 0;
}

int ZCGUIControl::GetDrawInstructionsDefaultSelectionLevel(Writer& writer, const Rect& rect) {
    const int32_t level = GetSelection();
    // The range check keeps a negative or larger level from reading outside the colour table.
    writer.DrawSolidRect(level >= 0 && level < 4 ? kSelectionLevelColors[level] : kOtherLevelColor, rect);
    writer.DrawWireRect(kOutline, rect, 1.0f, 0xFFFF, nullptr);
    return 0;
}

int ZCGUIControl::GetDrawInstructionsDragDropImage(Writer& writer) {
    // resetDropState() sets -1 when the drag ends, which takes the image away at the next drawing.
    if (fDropImage == -1) return 0;
    if (writer.WritesRemarks())
        writer.Remark(("DragDropImage dragDropImageResID " + std::to_string(fDropImage)).c_str());
    // The point is the control's own corner, independent of the selection rectangle.
    writer.DrawPNGAtPosition(fDropImage, Point{0, 0}, {});
    return 0;
}

int ZCGUIControl::GetDrawInstructionsControlBackground(Writer& writer) {
    // While the owner reports that the whole GUI needs redrawing, the control does not write its
    // part of the base picture.
    if (fOwner != nullptr && !fOwner->NeedToRedrawGUI()) fOwner->GetDrawInstructionsBasePict(writer, GetDrawableRect());
    return 0;
}

int ZCGUIControl::GetDrawInstructionsForStaticTextBackground(Writer& writer, ZCStaticText& window) {
    // Same condition as for the control's background, here limited to the rectangle of one text
    // window.
    if (fOwner == nullptr || fOwner->NeedToRedrawGUI()) return 0;
    const Rect at = relative(window.GetTextWinRect());
    // The frame object lives until the return expression is evaluated, so the base picture is
    // written while the frame exists. The frame rectangle is relative to the control, while the
    // base picture is asked for in the owner's coordinates.
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{at.top, at.left, at.bottom, at.right},
                                        long(reinterpret_cast<intptr_t>(this)));
    return fOwner->GetDrawInstructionsBasePict(writer, window.GetTextWinRect());
}

} // namespace qrQuarviV12_6_0_140
