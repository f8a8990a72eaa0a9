#pragma once
// "EqwellGraph": the equaliser's graph control. It draws the curves of its first two
// registrations (channel 0, channel 1) with the edited channel's curve in front, as the
// registration of type "User1" (the graph channel mode) says.
#include "quarvilib/controls/graph/ZCGraph.h"
#include "quarvilib/params/ZCParamRegistrationData.h"

namespace qrQuarviV12_6_0_140 {

class CEqwellGraph : public ZCGraph {
public:
    explicit CEqwellGraph(CStandardGUI_X* owner);
    ~CEqwellGraph() override;
    ZCBaseControl* Clone() const override { return new CEqwellGraph(*this); }

    /** The graph's finishing; the mode registration becomes the last one of type "User1", and
        stays as it was when there is none. */
    int FinishCreateSelf() override;
    /** Background, control drawing, then the curves in the mode's order inside the clipping area. */
    int GetDrawInstructions(Writer& writer) override;
    /** One parameter's graph data in a frame of the draw area; nothing without data or when hidden. */
    long DrawParamGraph(Writer& writer, const ZCParamRegistrationData& registration);

    /** Null until a "User1" registration was found. */
    const ZCParamRegistrationData* GetModeRegistration() const;

private:
    void drawCurves(Writer& writer);
    void drawGloss(Writer& writer);

    /** Kept as a position, so that a copy refers to its own registrations. */
    std::ptrdiff_t fModeRegistration = -1;
};

} // namespace qrQuarviV12_6_0_140
