#pragma once
// "Graph": the control that lets the graph data of its registered parameters draw themselves
// into its plot area, with a background, a gloss image on top, and its dependents (markers
// above all) over the plot.

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/controls/gs/ZCGSArrays.h"
#include "quarvilib/gui/ios/ZCBaseImageVector.h"
#include "quarvilib/gui/widgets/ZCMarkerHome.h"

namespace qrQuarviV12_6_0_140 {

class ZCGraph : public ZCGUIControl, public ZCMarkerHome {
public:
    using Event = ZCGUIControl::Event;

    explicit ZCGraph(CStandardGUI_X* owner);
    /** Every field; the marker lists hold the same markers until FinishCreateSelf rebuilds them. */
    ZCGraph(const ZCGraph& other);
    ZCBaseControl* Clone() const override { return new ZCGraph(*this); }

    /** Empty areas become the control's rectangle (the clipping area: the draw area); the marker
        home is rebuilt from the dependents. */
    int FinishCreateSelf() override;
    int ReadFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    /** Clears the areas and the outside flag, then reads. */
    int UpdateFromXMLWithAlgSelf(const XML::CXMLElement* element, cALGORITHM* algorithm) override;
    XML::CXMLElement* WriteToXMLWithAlgSelf(XML::CXMLElement* element, cALGORITHM* algorithm) override;
    /** The areas move with the control. */
    void Move(short h, short v) override;
    int GetDrawInstructions(Writer& writer) override;

    /** Through the lead registration, so that the graph is redrawn with its lead parameter. */
    void SetParamToUpdateFlag() override;
    /** The background polygon (when the colour is not transparent) and the control's image. */
    virtual int GetBGDrawInstructions(Writer& writer);
    /** The markers in drawing order, then the other dependents, each in a frame of its own. */
    virtual int GetDrawInstructionsDependents(Writer& writer);

    const Rect& GetDrawArea() const { return m_DrawArea; }
    const Rect& GetClippingArea() const { return m_ClippingArea; }
    const ZCRGBAColor& GetBkgColor() const { return m_BkgColor; }
    qrGS::ZCGSArrays& GetArrays() { return m_Arrays; }
    ZCBaseImageVector& GlossImages() { return m_GlossImages; }
    bool GetDrawDependentsOutsideClippingRect() const { return m_DrawDependentsOutsideClippingRect; }

protected:
    Buffer* MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) override;
    /** A remark, a frame at the control's rectangle relative to `origin`, the control's drawing. */
    void DrawInFrame(Writer& writer, ZCGUIControl& control, const char* remark, Point origin);

private:
    Rect m_DrawArea{};
    Rect m_ClippingArea{};
    ZCRGBAColor m_BkgColor{};
    qrGS::ZCGSArrays m_Arrays;
    ZCBaseImageVector m_GlossImages;
    bool m_DrawDependentsOutsideClippingRect = false;
};

} // namespace qrQuarviV12_6_0_140
