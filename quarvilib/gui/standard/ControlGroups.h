#pragma once
// Named groups of a GUI's controls, shown, hidden, enabled, disabled and moved together. Showing
// or hiding a group shows or hides what hangs under it, sub-groups included.
#include <map>
#include <memory>
#include <vector>

#include "quarvilib/foundation/strings/ZCFixedString.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"
#include "quarvilib/gui/events/CDrawable.h"

namespace qrQuarviV12_6_0_140 {

class ZCGUIControl;
namespace XML {
class CXMLElement;
}

/** A parent drawable of each of its controls (not owned), kept in the order they were added. */
class ControlGroup : public CDrawable {
public:
    explicit ControlGroup(ZTResContainerType*& container) : CDrawable(container) {}
    /** Forgets the controls without touching them: the GUI may have released them already. */
    ~ControlGroup() override;
    const std::vector<ZCGUIControl*>& Controls() const { return fControls; }
    std::size_t size() const { return fControls.size(); }
    bool empty() const { return fControls.empty(); }
    /** Appends the control and becomes one of its parents; false when it is in the group already. */
    bool AddControl(ZCGUIControl* control);
    /** Drops the control and its parent record; false when it is not in the group. */
    bool RemoveControl(ZCGUIControl* control);

    /** Shows the group, hides its disabled controls flagged "HideWhenDisabled", and refreshes
        every registration flagged to update the graphics. */
    void Show() override;
    void DisableAll();
    void EnableAll();
    /** Moves every control by (dx, dy); positions wrap to 16 bits. */
    void OffsetControls(short dx, short dy);
    /** By the element's "MoveX" and "MoveY" (absent reads as 0); a null element moves nothing. */
    void OffsetControls(const XML::CXMLElement* element);

private:
    std::vector<ZCGUIControl*> fControls;
};

/** The groups by name (up to 63 characters); they live as long as this object. */
class ControlGroups {
public:
    using Name = ZCFixedString<63>;
    explicit ControlGroups(ZTResContainerType*& container) : fContainer(&container) {}
    /** The new group, or null when one of that name exists. */
    ControlGroup* Add(const char* name);
    ControlGroup* Get(const char* name) const;
    void Clear() { fGroups.clear(); }

private:
    ZTResContainerType** fContainer;
    std::map<Name, std::unique_ptr<ControlGroup>> fGroups;
};

} // namespace qrQuarviV12_6_0_140
