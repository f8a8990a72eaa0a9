// The standard GUI's picture: full and partial redraws into a graphics stream, base pictures
// and pages, the selection rectangle and the developer dump of a stream.
#include <cstring>
#include <sstream>
#include <string>

#include "platform/FileSystem.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToSVG.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/standard/DrawRects.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

using Writer = qrGS::ZCGraphicStreamBinaryWriter;
using Rect = ZURect<short>;

ZURect<int> IntRect(const Rect& rect) { return {rect.top, rect.left, rect.bottom, rect.right}; }

// Controls flagged ChildControl are left out, so the passes that ask this function neither draw
// them by themselves nor count them as dirty.
bool IsDrawnControl(const ZCGUIControl& control) {
    return control.IsDrawable() && !control.IsHidden(true) && !control.GetControlFlag(ZCBaseControl::ChildControl);
}

/** The value, view and image rectangles together. */
Rect CombinedRect(const ZCGUIControl& control) {
    // UnionRect ignores empty rectangles, so a control without an image rectangle, for example, is
    // not stretched towards the origin.
    return UnionRect(UnionRect(control.GetValueRect(), control.GetDrawableRect()), control.GetImageRect());
}

bool HoverWantsRedraw(ZCGUIControl& control) { return control.IsHoverToBeCleaned() || control.GetHoverVisibility(); }

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
// at left 10 and one starting there give false.
bool Overlaps(const Rect& a, const Rect& b) { return a.top < b.bottom && a.left < b.right && b.top < a.bottom && b.left < a.right; }

} // namespace

// Writes one picture: the stream header, the base address of the resources, the GUI itself and
// finally the topmost control. With kNoImages set nothing is written at all.
int CStandardGUI_X::GetDrawInstructions(Writer& writer) {
    if (HasGUIFlag(kNoImages)) return 0;
    writer.SetDataPtrThreshold(fDataPtrThreshold);
    const Rect& view = GetDrawableRect();
    // The stream's rectangle starts at 0, 0 and carries the size alone: a view from left 10 to
    // right 110 gives a width of 100.
    qrGS::ZCStGSStreamStructWriter stream(
        writer, qrGS::MakeStreamHeader({0, 0, int32_t(view.right - view.left), int32_t(view.bottom - view.top)},
                                       fComponent.shortName.c_str()));
    // The path is looked up again only when the container differs from the one it was last
    // resolved for. A failed lookup is remembered too, as an empty text.
    if (fContainer != fContainerURLOf) {
        FM::ZCStPath container;
        const bool found = fContainer != nullptr && RM::GetContainerPath(fContainer, container) == 0;
        fContainerURL = found ? container.c_str() : "";
        fContainerURLOf = fContainer;
    }
    writer.SpecialText(qrGS::Tag::kResourcesBaseURL, fContainerURL.c_str());
    // Reset on each call, because drawAllControls only ever sets it. Otherwise a partial redraw
    // would draw the topmost control of an earlier full one again.
    fTopmost = nullptr;
    const int result = GetDrawInstructionsSelf(writer);
    // This control was already drawn at its place in the list; drawing it a second time puts it
    // above the controls that follow it there.
    if (fTopmost != nullptr) GetDrawIntructionsControl(writer, fTopmost);
    return result;
}

// The order of the steps is the stacking order: background colour, base picture, toolbar,
// controls, selection rectangle, edit mode. What is written later covers what came before.
int CStandardGUI_X::GetDrawInstructionsSelf(Writer& writer) {
    if (!HasGUIFlag(kNoClipping)) writer.ClipRect(GetDrawableRect());
    // Entering or leaving full screen asks for a full redraw. This must happen before the request
    // is read into full below.
    const bool fullScreen = IsViewInFullScreen();
    if (fullScreen != fViewWasFullScreen) {
        SetNeedToRedrawGUI();
        fViewWasFullScreen = fullScreen;
    }
    const bool full = NeedToRedrawGUI();
    if (full) {
        if (fHasBackgroundColor) writer.DrawSolidRect(fBackgroundColor, GetDrawableRect());
        if (!HasGUIFlag(kDropBaseImage)) GetDrawInstructionsBasePict(writer, GetDrawableRect());
    }
    drawToolbar(writer);
    if (full) drawAllControls(writer);
    else GetMinimumDrawInstructions(writer);
    GetDrawInstructionsSelectedRect(writer);
    if (IsEditModeEnabled()) fEditModes.GetDrawInstructions(writer);
    // Counted down after everything has been drawn, since drawToolbar asks NeedToRedrawGUI again
    // and has to get the same answer as this function. It stops at 0.
    if (fRedrawCounter != 0) --fRedrawCounter;
    return 0;
}

// The test comes first so that no text is built for a writer without remarks. A control "Gain" of
// type "Slider" with the tail " (R)" gives: Control "Gain" (Slider) (R).
void CStandardGUI_X::writeControlRemark(Writer& writer, const ZCGUIControl& control, const char* tail) const {
    if (!writer.WritesRemarks()) return;
    std::string remark = "Control \"";
    remark += control.GetName().c_str();
    remark += "\" (";
    remark += control.GetClassType().c_str();
    remark += ")";
    remark += tail;
    writer.Remark(remark.c_str());
}

void CStandardGUI_X::drawToolbar(Writer& writer) {
    const bool full = NeedToRedrawGUI();
    for (ZCGUIControl* button : fToolbarControls) {
        // In a partial redraw a button is drawn when it asks for it itself; its rectangle takes no
        // part in the dirty list of GetMinimumDrawInstructions.
        if (!(full || button->NeedToRedrawControl()) || button->IsHidden(true)) continue;
        if (writer.WritesRemarks()) {
            std::string remark = "ToolbarButton \"";
            remark += button->GetName().c_str();
            remark += "\" (";
            remark += button->GetClassType().c_str();
            remark += ")";
            writer.Remark(remark.c_str());
        }
        qrGS::ZCStGSFrameStructWriter frame(writer, IntRect(button->GetDrawableRect()), long(reinterpret_cast<intptr_t>(button)));
        button->GetDrawInstructions(writer);
        button->UpdateRedrawControl();
    }
}

void CStandardGUI_X::drawAllControls(Writer& writer) {
    for (ZCGUIControl* control : *fControlList) {
        // There is one topmost slot, so when several controls qualify the last one in list order
        // keeps it.
        if (control->ShouldDrawTopmost() && IsDrawnControl(*control)) fTopmost = control;
        GetDrawIntructionsControl(writer, control);
    }
    // The stored partial plan is dropped, so the next partial redraw with a dirty control works
    // out a new one. If nothing is dirty then, the empty lists match and nothing is drawn from
    // them.
    ClearMinimumDrawInstructionsCache();
}

// Draws one control in its own frame, background first. A control that is not to be drawn still
// goes through the hover test below.
int CStandardGUI_X::GetDrawIntructionsControl(Writer& writer, ZCGUIControl* control) {
    if (control == nullptr) return 0;
    if (IsDrawnControl(*control)) {
        writeControlRemark(writer, *control, "");
        qrGS::ZCStGSFrameStructWriter frame(writer, IntRect(control->GetDrawableRect()), long(reinterpret_cast<intptr_t>(control)));
        control->GetDrawInstructionsControlBackground(writer);
        control->GetDrawInstructions(writer);
        control->UpdateRedrawControl();
    }
    // Comes after UpdateRedrawControl so that the new request is made last and stands for the next
    // pass.
    if (HoverWantsRedraw(*control)) control->SetNeedToRedrawControl();
    return 0;
}

// Draws the control even when it is hidden or a child, and without its background.
// UpdateRedrawControl is not called, so this function does not settle a pending redraw. An index
// without a control writes nothing.
int CStandardGUI_X::GetDrawInstructionsForControl(unsigned long index, Writer& writer) {
    ZCGUIControl* control = GetControlPtrByIndex(index);
    if (control == nullptr) return 0;
    writeControlRemark(writer, *control, "");
    qrGS::ZCStGSFrameStructWriter frame(writer, IntRect(control->GetDrawableRect()), long(reinterpret_cast<intptr_t>(control)));
    control->GetDrawInstructions(writer);
    return 0;
}

// The three lists belong together: the other two are worked out from the dirty rectangles.
// fControlRects holds plain control pointers, so it must not outlive the controls it names.
void CStandardGUI_X::ClearMinimumDrawInstructionsCache() {
    fLastDirtyRects.clear();
    fBaseClipRects.clear();
    fControlRects.clear();
}

// Redraws the dirty areas only. The base picture is painted over them first, which also wipes
// parts of clean neighbours, so every drawn control that meets a dirty area is drawn again,
// clipped to the overlap.
int CStandardGUI_X::GetMinimumDrawInstructions(Writer& writer) {
    std::vector<Rect> dirty;
    for (ZCGUIControl* control : *fControlList)
        if (IsDrawnControl(*control) && control->NeedToRedrawControl()) dirty.push_back(CombinedRect(*control));
    // The same dirty rectangles as last time reuse the stored plan and skip the pairwise overlap
    // tests.
    if (!(dirty == fLastDirtyRects)) {
        // Stored before the reduction, because the next pass compares its own unreduced list. With
        // one rectangle inside another, both are remembered here while only the outer one reaches
        // the plan.
        fLastDirtyRects = dirty;
        RemoveRedundantRects(dirty);
        std::vector<control_rects_type> redrawn;
        for (ZCGUIControl* control : *fControlList) {
            if (!IsDrawnControl(*control)) continue;
            control_rects_type record{control, {}};
            if (RectInRects(CombinedRect(*control), dirty, record.clips)) redrawn.push_back(std::move(record));
        }
        fBaseClipRects = std::move(dirty);
        fControlRects = std::move(redrawn);
    }
    GetDrawInstructionsMultipleClipsBasePict(writer, fBaseClipRects);
    for (const control_rects_type& record : fControlRects) {
        ZCGUIControl& control = *record.control;
        // The remark tells a control that asked for its redraw (R) from one drawn because it meets
        // a dirty area (NR).
        writeControlRemark(writer, control, control.NeedToRedrawControl() ? " (R)" : " (NR)");
        const Rect& view = control.GetDrawableRect();
        qrGS::ZCStGSFrameStructWriter frame(writer, IntRect(view), long(reinterpret_cast<intptr_t>(&control)));
        if (record.clips.size() == 1) {
            const Rect& clip = record.clips.front();
            // A single clip equal to the control's whole area would cut nothing off, so it is left
            // out. Otherwise the clip is moved to the control's own origin: a clip top of 120 in a
            // view with top 100 becomes 20.
            if (!(clip == CombinedRect(control)))
                writer.ClipRect({short(clip.top - view.top), short(clip.left - view.left), short(clip.bottom - view.top),
                                 short(clip.right - view.left)});
        } else if (record.clips.size() > 1) {
            writer.ClipMultipleRects(record.clips, view);
        }
        control.GetDrawInstructions(writer);
        control.UpdateRedrawControl();
    }
    // Walks the whole list and not just the plan, so a control that was not drawn in this pass can
    // still ask for the next one.
    for (ZCGUIControl* control : *fControlList)
        if (HoverWantsRedraw(*control)) control->SetNeedToRedrawControl();
    return 0;
}

// Draws the images of the current set that reach into rect, placed relative to its corner: an
// image at left 30 in a rect with left 10 goes to 20. An index outside the sets draws nothing.
int CStandardGUI_X::GetDrawInstructionsBasePict(Writer& writer, const Rect& rect) {
    if (fCurrentBasePict < 0 || std::size_t(fCurrentBasePict) >= fBasePicts.size()) return 0;
    ZCBaseImageVector& set = *fBasePicts[std::size_t(fCurrentBasePict)];
    for (std::size_t i = 0; i < set.GetImagesVectorSize(); ++i) {
        ZCBaseImage* image = set.GetImagePtr(i, 0);
        // Images without a resource of their own, marked by -1, are passed over, as are those
        // wholly outside rect.
        if (image == nullptr || image->GetOwnResID() == -1 || !Overlaps(rect, image->GetPositionRect())) continue;
        const Rect& place = image->GetPositionRect();
        writer.Remark("BasePict");
        writer.DrawPNGAtPositionClipped(image->GetOwnResID(), {short(place.left - rect.left), short(place.top - rect.top)},
                                        {0, 0, rect.Height(), rect.Width()}, TBitVector<unsigned int>());
    }
    return 0;
}

// Passes all the rectangles in one call per image instead of repeating the image for each
// rectangle.
int CStandardGUI_X::GetDrawInstructionsMultipleClipsBasePict(Writer& writer, const std::vector<Rect>& rects) {
    if (rects.empty() || fCurrentBasePict < 0 || std::size_t(fCurrentBasePict) >= fBasePicts.size()) return 0;
    ZCBaseImageVector& set = *fBasePicts[std::size_t(fCurrentBasePict)];
    for (std::size_t i = 0; i < set.GetImagesVectorSize(); ++i) {
        ZCBaseImage* image = set.GetImagePtr(i, 0);
        if (image == nullptr || image->GetOwnResID() == -1) continue;
        writer.Remark("MultipleBasePict");
        writer.DrawPNGAtPositionMultipleClips(image->GetOwnResID(), {0, 0}, rects, TBitVector<unsigned int>());
    }
    return 0;
}

int CStandardGUI_X::GetDrawInstructionsSelectedRect(Writer& writer) {
    if (fSelectionRect.IsEmpty()) return 0;
    writer.DrawWireRect(ZCRGBAColor{255, 255, 255, 255}, fSelectionRect, 1.0f, 0xFFFF, nullptr);
    // Remembers what was last drawn; an empty selection returns earlier and leaves this value
    // unchanged.
    fLastDrawnSelectionRect = fSelectionRect;
    return 0;
}

// A number past the last set falls back to set 0: with three sets, 5 selects 0.
void CStandardGUI_X::SetCurrentBasePictVec(unsigned n) {
    fCurrentBasePict = n < fBasePicts.size() ? int(n) : 0;
    SetNeedToRedrawGUI();
}

// Pages count from 1 and base pictures from 0, so page 2 takes picture 1; a page without a picture
// of its own takes picture 0.
void CStandardGUI_X::SwitchPages(int page) {
    fCurrentBasePict = page - 1 >= 0 && std::size_t(page - 1) < fBasePicts.size() ? page - 1 : 0;
    SetNeedToRedrawGUI();
    for (unsigned long i = 0; i < GetNumGUIControllers(); ++i) {
        ZCGUIControl* control = GetControlPtrByIndex(i);
        // A control on page 0 belongs to all pages and is shown whichever one is chosen.
        if (control->GetPage() == 0 || control->GetPage() == page) control->Show();
        else control->Hide();
    }
    SetNeedToRedrawGUI();
}

// Converts the recorded stream to the format and writes it to a file. A null, overlong or unknown
// format writes nothing and returns 0 as well, so 0 does not prove that a file exists.
int CStandardGUI_X::WriteGraphicStreamToFile(Writer& writer, const char* format, const char* suffix) const {
    if (format == nullptr || std::strlen(format) > 15) return 0;
    const std::string kind = format;
    std::string text;
    const auto& memory = writer.GetStreamMemObj();
    const char* bytes = static_cast<const char*>(memory.GetPtr());
    if (kind == "gs") {
        // Copied by length, because a binary stream may contain zero bytes that would end a C
        // string early.
        text.assign(bytes, memory.GetPtrSize());
    } else if (kind == "yaml" || kind == "graph_data") {
        qrGS::ZCGraphicStreamToYAML yaml;
        yaml.ExecStream(bytes, memory.GetPtrSize());
        text = yaml.GetYamlStr();
    } else if (kind == "svg") {
        XML::CXMLElement svg("svg", "");
        qrGS::ZCGraphicStreamToSVG converter(&svg);
        converter.ExecStream(bytes, memory.GetPtrSize());
        std::ostringstream out;
        XML::CXMLElement::WriteXMLToStream(out, svg, false, true, 0);
        text = out.str();
    } else {
        return 0;
    }
    const FM::ZCStPath folder = fDumpFolder.IsValidSelf() ? fDumpFolder : FM::ZCStPath(FM::eUserDomain, FM::eSystemFolder);
    // The format name doubles as the extension: algorithm "Comp", suffix "_1" and format "svg"
    // give "Comp_1.svg", while "graph_data" gives YAML text in a file ending in ".graph_data".
    std::string name = fAlgorithm != nullptr ? fAlgorithm->GetAlgName().c_str() : "";
    name += suffix != nullptr ? suffix : "";
    name += "." + kind;
    return platform::fs::writeFileAtomically(std::string(folder.c_str()) + "/" + name, text) ? 0 : -4;
}

} // namespace qrQuarviV12_6_0_140
