// The overlays of the edit modes: the mouse-position box and the labels of the page-table and
// tab-map makers, each drawn as white text on a black box.
#include <algorithm>
#include <string>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/editmodes/CQuarviEditModes_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/params/ZCGUIEditorPageTableMaker.h"
#include "quarvilib/params/ZCGUIEditorTabMapMaker.h"

namespace qrQuarviV12_6_0_140 {
namespace {

// Size of the mouse-position box and its distance from the pointer, in the GUI's coordinates.
// MouseInfo_UpdatePosition uses them both to place the box and to find the last position where it
// still fits.
constexpr short kBoxWidth = 60;
constexpr short kBoxHeight = 15;
constexpr short kBoxOffset = 10;

short clampToEdge(short value, short edge) { return value < 0 ? short(0) : std::min(value, edge); }

} // namespace

// At most one overlay is drawn per call: the mouse box hides the page-table label, which hides the
// tab-map label. The box has no flag of its own; it is on while fMouseInfo exists.
int CQuarviEditModes_X::GetDrawInstructions(Writer& writer) {
    if (fMouseInfo != nullptr)
        MouseInfo_GetDrawInstructions(writer);
    else if (fPageTableView)
        PageTable_GetDrawInstructions(writer);
    else if (fTabMapView)
        TabMapMaker_GetDrawInstructions(writer);
    return 0;
}

void CQuarviEditModes_X::GetTextBoxDrawInstructions(Writer& writer, ZCStaticText* text) {
    if (text == nullptr) return;
    const ZURect<short>& rect = text->GetDrawableRect();
    // Fill and outline come before the text, which would otherwise be painted over.
    writer.DrawSolidRect(ZCRGBAColor{0, 0, 0, 255}, rect);
    writer.DrawWireRect(ZCRGBAColor{255, 255, 255, 255}, rect, 1.0f, 0xFFFF, nullptr);
    // The frame object lives to the end of the function, so the text is written while it is open.
    qrGS::ZCStGSFrameStructWriter frame(writer, ZURect<int>{rect.top, rect.left, rect.bottom, rect.right},
                                        long(reinterpret_cast<intptr_t>(this)));
    text->SetTextColor(ZCRGBAColor{255, 255, 255, 255});
    text->GetDrawInstructions(writer);
}

void CQuarviEditModes_X::MouseInfo_GetDrawInstructions(Writer& writer) {
    // Each drawing asks for the next one, which keeps the overlay up to date for as long as it is
    // shown.
    if (fGUI != nullptr) fGUI->SetNeedToRedrawGUI();
    GetTextBoxDrawInstructions(writer, fMouseInfo.get());
}

void CQuarviEditModes_X::PageTable_GetDrawInstructions(Writer& writer) {
    if (fGUI != nullptr) fGUI->SetNeedToRedrawGUI();
    // The cast gives null when there is no editor or when another kind is active, so the view flag
    // alone never decides that a label is drawn.
    const auto* maker = dynamic_cast<ZCGUIEditorPageTableMaker*>(fEditor.get());
    if (maker == nullptr || !maker->IsLabelVisible()) return;
    GetTextBoxDrawInstructions(writer, maker->GetDrawableText().get());
}

void CQuarviEditModes_X::TabMapMaker_GetDrawInstructions(Writer& writer) {
    if (fGUI != nullptr) fGUI->SetNeedToRedrawGUI();
    if (const auto* maker = dynamic_cast<ZCGUIEditorTabMapMaker*>(fEditor.get()))
        GetTextBoxDrawInstructions(writer, maker->GetDrawableText().get());
}

// Switching on creates an empty box; it gets its place and text from the next
// MouseInfo_UpdatePosition.
void CQuarviEditModes_X::MouseInfo_ToggleOnOff() {
    if (fMouseInfo != nullptr) {
        fMouseInfo.reset();
        return;
    }
    // Used as the container when there is no GUI. Being static, it outlives any box that might
    // refer to it.
    static ZTResContainerType* none = nullptr;
    fMouseInfo = std::make_unique<ZCStaticText>(fGUI != nullptr ? fGUI->ResourceContainerRef() : none);
}

void CQuarviEditModes_X::MouseInfo_UpdatePosition(ZCPoint2D<short> point) {
    if (fMouseInfo == nullptr) return;
    const ZURect<short> gui = fGUI != nullptr ? fGUI->GetDrawableRect() : ZURect<short>{};
    // In a GUI 500 wide the last x is 500 - 60 - 10 = 430. A pointer at 480 is held at 430, so the
    // box spans 440 to 500 and ends at the GUI's edge, while its text still says X:480. A pointer
    // at -5 counts as 0.
    const short x = clampToEdge(point.h, short(gui.right - kBoxWidth - kBoxOffset));
    const short y = clampToEdge(point.v, short(gui.bottom - kBoxHeight - kBoxOffset));
    fMouseInfo->SetDrawableRect(ZURect<short>{short(y + kBoxOffset), short(x + kBoxOffset), short(y + kBoxOffset + kBoxHeight),
                                              short(x + kBoxOffset + kBoxWidth)});
    const std::string text = "X:" + std::to_string(point.h) + " Y:" + std::to_string(point.v);
    fMouseInfo->SetText(ZCFixedString<31>(text.c_str()).c_str());
}

} // namespace qrQuarviV12_6_0_140
