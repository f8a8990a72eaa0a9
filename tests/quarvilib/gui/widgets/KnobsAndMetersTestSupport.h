#pragma once
// What the knob, slider and meter tests share besides the widget helpers: images of a known
// size, an algorithm that answers a modulation-source table, the stream of one control as YAML,
// and pointer gestures.
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/gui/widgets/ModulationAlgorithm.h"
#include "tests/quarvilib/gui/widgets/WidgetTestSupport.h"

namespace widgettest {

namespace qr = qrQuarviV12_6_0_140;

/** An image whose default size is given, without a resource file. */
class SizedImage : public qr::ZCBaseImage {
public:
    SizedImage(qr::ZTResContainerType*& container, short id, short width, short height)
        : ZCBaseImage(container), fWidth(width), fHeight(height) {
        SetResID(id);
    }
    std::int16_t GetDefaultWidth() override { return fWidth; }
    std::int16_t GetDefaultHeight() override { return fHeight; }
    qr::ZCBaseImage* Clone() const override { return new SizedImage(*this); }

private:
    short fWidth;
    short fHeight;
};

/** A modulated value, four source selectors and four depths, over the algorithm's table of
    three sources: 1 both ways, 2 downward only, 3 upward only. */
class ModulationFixture {
public:
    static qr::ERegisterType User(std::size_t k) { return qr::ERegisterType(int(qr::ERegisterType::User1) + int(k)); }

    ModulationFixture() {
        value = algorithm.addParam("Value", 500);
        for (int k = 0; k < 4; ++k) {
            selectors.push_back(algorithm.addParam("Source", 0));
            depths.push_back(algorithm.addParam("Depth", 500));
        }
        algorithm.setSource(1, qr::ZCKBAndMIDIModulationSources::eBoth, {0, 200, 0, 255});
        algorithm.setSource(2, qr::ZCKBAndMIDIModulationSources::eDownward, {0, 0, 200, 255});
        algorithm.setSource(3, qr::ZCKBAndMIDIModulationSources::eUpward, {200, 0, 0, 255});
    }

    qr::ZTResContainerType* container = nullptr;
    ModulationAlgorithm algorithm{container};
    tonaro::testing::ControlTestGUI gui{container};
    unsigned long value = 0;
    std::vector<unsigned long> selectors, depths;
};

/** Places the control, reads its class element (the children given), registers and finishes
    it; the list keeps it. */
template <typename Control>
Control& Finished(std::unique_ptr<Control> control, qr::ZURect<short> rect, const std::string& classXML,
                  qr::cALGORITHM& algorithm, const std::vector<qr::ZCParamRegistrationData>& registrations,
                  std::vector<std::unique_ptr<qr::ZCGUIControl>>& owned) {
    control->SetDrawableRect(rect);
    qr::XML::CXMLElement type = guitest::ParseXML("<Class>" + classXML + "</Class>");
    control->ReadFromXMLWithAlgSelf(&type, &algorithm);
    for (const auto& registration : registrations) control->Register(registration);
    control->FinishCreate();
    Control& made = *control;
    owned.push_back(std::move(control));
    return made;
}

/** The control's drawing inside a stream, as YAML. */
inline std::string DrawnYaml(qr::ZCGUIControl& control) {
    qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
    {
        qr::qrGS::ZCStGSStreamStructWriter stream(writer, qr::qrGS::MakeStreamHeader({0, 0, 200, 200}, "w"));
        control.GetDrawInstructions(writer);
    }
    qr::qrGS::ZCGraphicStreamToYAML yaml;
    yaml.ExecStream(static_cast<const char*>(writer.GetStreamMemObj().GetPtr()), writer.GetStreamMemObj().GetPtrSize());
    return yaml.GetYamlStr();
}

/** Presses, drags and releases a control through its own handlers. */
struct Pointer {
    qr::PluginViewManager::ZCEventData event;
    qr::ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;

    void press(qr::ZCGUIControl& control, short x, short y) {
        event.SetMouseLocation({x, y});
        event.SetMouseButtonPressed(qr::PluginViewManager::ePrimaryButton, true);
        event.SetMouseClickCount(qr::PluginViewManager::eSingleClick);
        control.MouseDown(event, range, track);
    }
    void drag(qr::ZCGUIControl& control, short x, short y, double dx = 0, double dy = 0) {
        event.SetMouseLocation({x, y});
        control.MouseDrag(event, dx, dy, range);
    }
    void release(qr::ZCGUIControl& control) {
        control.MouseUp(event);
        event.ResetMouseButtonState();
    }
    void click(qr::ZCGUIControl& control, short x, short y) {
        press(control, x, y);
        release(control);
    }
};

} // namespace widgettest
