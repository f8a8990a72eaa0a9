/*
 * Turns event dispatch into text that a test can compare. A fixture owns the GUI, an algorithm and
 * a string log; the controls it adds write into that log by reference, and so do tool-bar controls
 * once the GUI has been given a pointer to it. Tests build an event, pass it to the GUI, then read
 * either the log or a string of selection levels. Controls have to be added before anything is
 * selected, since adding one sends the GUI home. A separate helper holds a native parent and a
 * plug-in view for tests that need the GUI attached to one.
 */
#pragma once
// A standard GUI of plain controls that record what the event dispatch asks of them.
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/strings/ZCFixedStringOperators.h"
#include "platform/View.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/ios/QuarviView.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/params/ZCParamRegistrationData.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace dispatchtest {

namespace qr = qrQuarviV12_6_0_140;
using Event = qr::PluginViewManager::ZCEventData;
using Buffer = qr::ZCGUIControl::Buffer;

/** Records each handler call as "name:call dx dy"; answers no buffers. */
class RecordingControl final : public qr::ZCGUIControl {
public:
    // The log is held by reference, so it has to outlive the control.
    RecordingControl(qr::CStandardGUI_X* gui, std::vector<std::string>& log) : ZCGUIControl(gui), log_(log) {}

    Buffer* TouchDown(Event&, qr::ZURect<double>&, bool&) override { return note("down"); }
    Buffer* TouchDrag(Event&, double dx, double dy, qr::ZURect<double>&) override { return note("drag", dx, dy); }
    Buffer* TouchUp(Event&) override { return note("up"); }
    Buffer* TouchLongDown(Event&) override { return note("long"); }
    Buffer* TouchPinchGesture(double h, double v) override { return note("pinch", h, v); }
    Buffer* MouseDown(Event&, qr::ZURect<double>&, bool&) override { return note("mdown"); }
    Buffer* MouseDrag(Event&, double dx, double dy, qr::ZURect<double>&) override { return note("mdrag", dx, dy); }
    Buffer* MouseUp(Event&) override { return note("mup"); }
    Buffer* MouseWheel(Event&, double dx, double dy, qr::ZURect<double>&) override { return note("wheel", dx, dy); }
    Buffer* MouseDraw(Event&, double x, double y, qr::ZURect<double>&) override { return note("draw", x, y); }
    // The last flag is ignored; one hover handler serves both directions, and the log tells them
    // apart as "enter" and "leave".
    Buffer* MouseOver(Event&, bool entering, bool) override { return note(entering ? "enter" : "leave"); }
    int DoControlPopupMenuSelf(Event&) override {
        note("midi menu");
        return 0;
    }
    bool CanEnterText() const override { return text; }
    // Logs the text before choosing the answer, so a refused entry is recorded too. Answers come
    // from the front of textResults and are used up; once it is empty the result is 1. With {0, 1}
    // the first entry gets 0, the second 1, and later ones 1 as well.
    Buffer* EnterTextSelf(const char* entered, int& result) override {
        log_.push_back(std::string(GetName().c_str()) + ":text " + entered);
        result = textResults.empty() ? 1 : textResults.front();
        if (!textResults.empty()) textResults.erase(textResults.begin());
        return nullptr;
    }

    bool text = false;
    std::vector<int> textResults;

private:
    Buffer* note(const char* call) {
        log_.push_back(std::string(GetName().c_str()) + ":" + call);
        return nullptr;
    }
    Buffer* note(const char* call, double a, double b) {
        log_.push_back(std::string(GetName().c_str()) + ":" + call + " " + fmt(a) + " " + fmt(b));
        return nullptr;
    }
    // Uses %g so that whole numbers print without decimals: 3.0 gives "3" and 2.5 gives "2.5".
    // Expected strings in the tests depend on this, and at most six significant digits survive.
    static std::string fmt(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    std::vector<std::string>& log_;
};

/** Records the controls picked in assign mode. */
class TestGUI final : public qr::CStandardGUI_X {
public:
    using CStandardGUI_X::CStandardGUI_X;
    void ReportAssignedControl(int automationIndex) override { assigned.push_back(automationIndex); }
    /** The tool-bar kind "Rec" makes a recording control. */
    qr::ZCGUIControl* CreateCustomToolbarControls(const qr::ZCFixedStringBase& kind) override {
        // Other kinds go to the base class. For "Rec", toolLog must already be set, because it is
        // dereferenced here; the fixture sets it in its constructor.
        if (!(kind == "Rec")) return CStandardGUI_X::CreateCustomToolbarControls(kind);
        auto* control = new RecordingControl(this, *toolLog);
        control->SetName("tool");
        return control;
    }
    bool CustomDisplayMidiMenu(Event&) override { return customMidiMenu; }
    std::vector<qr::ZURect<int>> GetScreensRectsInPixels() const override { return screens; }
    qr::ZCPoint2D<int> GetViewOriginInPixels() const override { return viewOrigin; }
    std::vector<int> assigned;
    std::vector<std::string>* toolLog = nullptr; // not owned
    bool customMidiMenu = false;
    std::vector<qr::ZURect<int>> screens;
    qr::ZCPoint2D<int> viewOrigin;
};

/** A plug-in view of that design size in a parent view of the same size; disposed with it. */
class HostedPluginView {
public:
    // Gives the parent its frame before the view is created in it. If creation yields nothing,
    // view stays null, which users of this class have to check.
    HostedPluginView(short width, short height) {
        parent.setFrame(platform::CGRectMake(0, 0, width, height));
        qr::PluginViewManager::ZCPluginViewCreateOptions options;
        options.parent = qr::PluginViewManager::ZCNativeParent::View(&parent);
        options.size = {width, height};
        qr::PluginViewManager::CreatePluginView(options, view);
    }
    // The destructor body runs before the members are destroyed, so the view goes while its parent
    // still exists.
    ~HostedPluginView() { qr::PluginViewManager::DisposePluginView(view); }
    // A copy would hold the same view pointer and dispose it a second time.
    HostedPluginView(const HostedPluginView&) = delete;
    HostedPluginView& operator=(const HostedPluginView&) = delete;

    platform::View parent;
    qr::PluginViewManager::ZSPluginView* view = nullptr;
};

// Member order matters here: the container pointer comes first because the algorithm and the GUI
// are both built from it. The log is declared after the GUI and is therefore destroyed before it.
class DispatchFixture {
public:
    DispatchFixture() {
        gui.toolLog = &log;
        gui.SetSelectionLevels();
        gui.SetDrawableRect({0, 0, 400, 600});
    }
    // Disposing in the body happens while the log and the algorithm still exist; left to member
    // destruction, the log that the controls refer to would already be gone.
    ~DispatchFixture() { gui.Dispose(); }

    /** A control at (left, top, right, bottom), selectable up to level 3. */
    RecordingControl& add(const char* name, short left, short top, short right, short bottom) {
        auto* control = new RecordingControl(&gui, log);
        control->SetName(name);
        // The rectangle takes top, left, bottom, right, unlike the parameters of add: add("b",
        // 100, 0, 150, 50) passes {0, 100, 50, 150}.
        control->SetDrawableRect({top, left, bottom, right});
        control->SetMinMax(0, 3);
        gui.AddNewControl(control, true);
        // Going home puts the levels back to their resting state, so a selection made before a
        // later add is lost.
        gui.GoHome(true);
        return *control;
    }
    /** A registration of a new parameter with that many states (1001: the full range). */
    void registerAxis(RecordingControl& control, qr::ERegisterType type, int states) {
        qr::sCONTROL_PARAM& param = algorithm.Params().emplace_back();
        param.m_sName = "P";
        // A linear scale from 0 to 1000 in steps of 1 has 1001 values, hence that number as the
        // marker; other counts become a toggle scale.
        if (states == 1001)
            param.SetScaleLin(0, 1000, 1);
        else
            param.SetScaleToggle(states);
        qr::ZCRegisterInfo info(false);
        // One call sets one register type on one new parameter. A control that works on two axes
        // therefore needs two calls and ends up with two parameters.
        info.registerTypes.set(qr::RegisterTypeBit(type));
        // The registration names its parameter by index, the one just appended, so nothing may be
        // added to Params between the append and this line.
        control.Register(qr::ZCParamRegistrationData(&algorithm, algorithm.Params().size() - 1, true, info));
    }
    /** A mouse event at the point, the primary button pressed when asked. */
    static Event mouse(short x, short y, bool pressed, qr::PluginViewManager::ZEClickCount clicks) {
        // Points are given as x, y, whereas the rectangles of this fixture start with top.
        Event event;
        event.SetMouseLocation({x, y});
        event.SetMouseButtonPressed(qr::PluginViewManager::ePrimaryButton, pressed);
        event.SetMouseClickCount(clicks);
        return event;
    }
    // Writes the controls' levels in list order, then a slash and the GUI's own level. "230/0"
    // means the first control at 2, the second at 3, the third at 0 and the GUI at 0. Positions
    // stay readable because add limits controls to level 3, a single digit.
    std::string levels() {
        std::string out;
        for (qr::ZCGUIControl* control : gui.Controls()) out += std::to_string(control->GetSelection());
        return out + "/" + std::to_string(gui.GetSelection());
    }
    // Empties the log as it reads it, so a second call shows just what happened since the first.
    // An empty log gives an empty string.
    std::string joined() {
        std::string out;
        for (const auto& line : log) out += line + "|";
        log.clear();
        return out;
    }

    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm{container};
    TestGUI gui{container, "Primary"};
    std::vector<std::string> log;
};

} // namespace dispatchtest
