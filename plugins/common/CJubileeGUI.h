#pragma once
// The GUI several plug-ins share: the standard window, with select-to-set over "User2"
// registrations, its own key handling and the iOS-layout flag of its description.
#include "quarvilib/gui/CStandardGUI_X.h"

namespace qrQuarviV12_6_0_140 {

class CJubileeGUI : public CStandardGUI_X {
public:
    CJubileeGUI(ZTResContainerType*& container, const char* name) : CStandardGUI_X(container, name) {}
    ~CJubileeGUI() override = default;

    /** Sets the iOS-layout flag when a child of the element is named "iOS_GUI". */
    int ReadXML_PluginSpecific(const XML::CXMLElement* element) override;
    /** The standard press, then select-to-set over the selected controls (one per link group). */
    void ModifyControlsOnMouseDown(Event& event, bool& hideCursor) override;
    /** The standard key handling without its own table; Tab ends with select-to-set. 0. */
    int DoKey(Event& event, bool& handled) override;
    /** The standard touch; select-to-set over the selected controls when it answered 0. */
    int DoSingleTouchDown(TouchRecord& record, bool& handled, Buffer*& chain) override;

    bool IsIOSLayout() const { return fIOSLayout; }
    /** Every "User2" registration of a control at selection level 3 sends its stored state. */
    void SelectToSet(const ControlList& controls);

private:
    /** Direct typing: the text box over the selected control, starting with the typed key. */
    void typeDirectly(Event& event, bool& handled, bool controlSelected);
    /** The whole drawing written as "gs" and as "yaml". */
    void dumpDrawing();

    bool fIOSLayout = false;
};

} // namespace qrQuarviV12_6_0_140
