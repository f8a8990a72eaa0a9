#pragma once
// Named groups of a GUI's controls: showing or hiding a group shows or hides what hangs under
// it, sub-groups included.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/gui/events/CDrawable.h"

namespace qrQuarviV12_6_0_140 {

class ZCGUIControl;

/** A parent drawable of each of its controls (not owned). */
class ControlGroup : public CDrawable {
public:
    explicit ControlGroup(ZTResContainerType*& container) : CDrawable(container) {}
    const std::vector<ZCGUIControl*>& Controls() const { return fControls; }
    std::size_t size() const { return fControls.size(); }
    bool empty() const { return fControls.empty(); }
    /** False when the control is in the group already. */
    bool Add(ZCGUIControl* control);
    /** False when the control is not in the group. */
    bool Remove(ZCGUIControl* control);

private:
    std::vector<ZCGUIControl*> fControls;
};

/** The groups by name; they live as long as this object. */
class ControlGroups {
public:
    explicit ControlGroups(ZTResContainerType*& container) : fContainer(&container) {}
    /** The new group, or null when one of that name exists. */
    ControlGroup* Add(const char* name);
    ControlGroup* Get(const char* name) const;
    void Clear() { fGroups.clear(); }

private:
    ZTResContainerType** fContainer;
    std::map<std::string, std::unique_ptr<ControlGroup>> fGroups;
};

} // namespace qrQuarviV12_6_0_140
