/*
 * Draws the equaliser graph in layers: background, control, parameter curves, dependents and
 * finally the gloss image. Finishing the control finds the registration that holds the channel
 * mode, and drawing reads its value each time to decide which of two curves comes last and so lies
 * in front. The curves are drawn within a frame and clip rectangle derived from the clipping area,
 * while the gloss is drawn after that frame has ended.
 */
#include "plugins/eqwell/CEqwellGraph.h"

#include <string>

#include "quarvilib/controls/graph/ZCGraphDataBase.h"
#include "quarvilib/controls/gs/ZCStGSFrameStructWriter.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/runtime/cALGORITHM.h"

namespace qrQuarviV12_6_0_140 {

namespace {

/** The rectangle `inner` in the coordinates whose origin is the top-left corner of `outer`. */
ZURect<int> Inside(const ZURect<short>& inner, const ZURect<short>& outer) {
    // With outer at top 10, left 5, an inner rectangle of top 30, left 20, bottom 130, right 220
    // becomes 20, 15, 120, 215. The size stays the same.
    return {inner.top - outer.top, inner.left - outer.left, inner.bottom - outer.top, inner.right - outer.left};
}

/** The mode at most 1 puts the channel-0 curve in front, so it is drawn last. */
constexpr double kLastModeOfChannel0 = 1.0;

} // namespace

CEqwellGraph::CEqwellGraph(CStandardGUI_X* owner) : ZCGraph(owner) {}

CEqwellGraph::~CEqwellGraph() = default;

int CEqwellGraph::FinishCreateSelf() {
    // The base class finishes first, and its result is returned whether or not a mode registration
    // is found.
    const int finished = ZCGraph::FinishCreateSelf();
    const std::vector<ZCParamRegistrationData>& registrations = GetRegistrations();
    for (std::size_t i = 0; i < registrations.size(); ++i)
        if (registrations[i].IsRegisteredToType(ERegisterType::User1)) fModeRegistration = std::ptrdiff_t(i);
    return finished;
}

const ZCParamRegistrationData* CEqwellGraph::GetModeRegistration() const {
    const std::vector<ZCParamRegistrationData>& registrations = GetRegistrations();
    // The position is checked on each use, since it is only a number and the registration list may
    // have become shorter.
    if (fModeRegistration < 0 || std::size_t(fModeRegistration) >= registrations.size()) return nullptr;
    return &registrations[std::size_t(fModeRegistration)];
}

long CEqwellGraph::DrawParamGraph(Writer& writer, const ZCParamRegistrationData& registration) {
    cALGORITHM* algorithm = registration.GetAlgorithm();
    ZCGraphDataBase* data = algorithm != nullptr ? algorithm->GetParamGraphData(registration.GetParamIndex()) : nullptr;
    if (data == nullptr || data->IsHidden(true)) return 0;
    writer.MetaData(("ParamID: " + std::to_string(registration.GetParamIndex())).c_str());
    const ZURect<int> area = Inside(GetDrawArea(), GetClippingArea());
    qrGS::ZCStGSFrameStructWriter frame(writer, area);
    // The data gets the same rectangle as the frame before it is asked for its drawing, so that
    // both use one set of coordinates.
    data->SetDrawableRect({short(area.top), short(area.left), short(area.bottom), short(area.right)});
    data->GetDrawInstructions(writer);
    return 0;
}

void CEqwellGraph::drawCurves(Writer& writer) {
    const std::vector<ZCParamRegistrationData>& registrations = GetRegistrations();
    const ZCParamRegistrationData* mode = GetModeRegistration();
    if (mode == nullptr) {
        // Without a mode, all registrations are drawn in list order and the last one ends up in
        // front.
        for (const ZCParamRegistrationData& registration : registrations) DrawParamGraph(writer, registration);
        return;
    }
    // The ordering below uses positions 0 and 1, so it needs two registrations.
    if (registrations.size() < 2) {
        if (!registrations.empty()) DrawParamGraph(writer, registrations[0]);
        return;
    }
    // Mode 0 or 1 draws registration 1 and then 0; mode 2 draws 0 and then 1.
    const bool channel0InFront = mode->GetValue() <= kLastModeOfChannel0;
    DrawParamGraph(writer, registrations[channel0InFront ? 1 : 0]);
    DrawParamGraph(writer, registrations[channel0InFront ? 0 : 1]);
}

void CEqwellGraph::drawGloss(Writer& writer) {
    ZCBaseImageVector& gloss = GlossImages();
    const ZCBaseImage* image = gloss.GetCurrentImage();
    if (image == nullptr || gloss.GetCurrentImageResID() == ZCBaseImage::kNoResID) return;
    const ZURect<short>& at = image->GetPositionRect();
    writer.DrawPNGAtPosition(gloss.GetCurrentImageResID(), ZCPoint2D<short>{at.left, at.top}, TBitVector<unsigned int>());
}

int CEqwellGraph::GetDrawInstructions(Writer& writer) {
    GetBGDrawInstructions(writer);
    ZCGUIControl::GetDrawInstructions(writer);
    const Rect& clipping = GetClippingArea();
    const bool dependentsOutside = GetDrawDependentsOutsideClippingRect();
    {
        // The braces end this frame before dependents that may lie outside the clipping rectangle
        // are drawn.
        qrGS::ZCStGSFrameStructWriter frame(writer, Inside(clipping, GetDrawableRect()));
        // The clip rectangle is relative to the frame, so it starts at 0, 0: an area from top 10,
        // left 5 to bottom 110, right 205 gives 0, 0, 100, 200.
        writer.ClipRect({0, 0, short(clipping.bottom - clipping.top), short(clipping.right - clipping.left)});
        drawCurves(writer);
        if (!dependentsOutside) GetDrawInstructionsDependents(writer);
    }
    if (dependentsOutside) GetDrawInstructionsDependents(writer);
    // Comes last so that the gloss covers the curves and the dependents.
    drawGloss(writer);
    return 0;
}

} // namespace qrQuarviV12_6_0_140
