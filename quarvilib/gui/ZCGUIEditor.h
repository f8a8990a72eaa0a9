#pragma once
// The base of the developer edit-mode tools: while a tool is active the edit modes hand it the
// GUI's mouse events, and end it once it asks to exit.

namespace qrQuarviV12_6_0_140 {

class CQuarviEditModes_X;
class CStandardGUI_X;
class cALGORITHM;
namespace PluginViewManager {
class ZCEventData;
}

/** The edit modes, the GUI and the algorithm are not owned. */
class ZCGUIEditor {
public:
    using Event = PluginViewManager::ZCEventData;

    ZCGUIEditor(CQuarviEditModes_X* editModes, CStandardGUI_X* gui, cALGORITHM* algorithm)
        : fEditModes(editModes), fGUI(gui), fAlgorithm(algorithm) {}
    ZCGUIEditor(const ZCGUIEditor&) = delete;
    ZCGUIEditor& operator=(const ZCGUIEditor&) = delete;
    virtual ~ZCGUIEditor() = default;

    virtual void MouseDrag(Event* /*event*/) {}
    virtual void MouseUp(Event* /*event*/) {}
    virtual void MouseDown(Event* /*event*/) {}
    /** Asks the edit modes to end the tool. */
    virtual void Exit() { fExit = true; }
    bool ShouldExit() const { return fExit; }

protected:
    CQuarviEditModes_X* fEditModes;
    CStandardGUI_X* fGUI;
    cALGORITHM* fAlgorithm;

private:
    bool fExit = false;
};

} // namespace qrQuarviV12_6_0_140
