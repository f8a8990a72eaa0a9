#pragma once
// What the knob, slider and meter tests share: images of a known size, an algorithm that answers
// a modulation-source table, the stream of one control as YAML, and pointer gestures.
#include <memory>
#include <string>
#include <vector>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/gui/ios/ZCBaseImage.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/widgets/ModulationSources.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"
#include "tests/quarvilib/support/SilentAlgorithm.h"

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

/** Answers its table to the request for modulation sources (selector 1). */
class ModulationAlgorithm : public tonaro::testing::SilentAlgorithm {
public:
    explicit ModulationAlgorithm(qr::ZTResContainerType*& container)
        : SilentAlgorithm(qr::QuarviComponentInfo{}, container) {
        table.count = 0;
    }
    int GetPluginInfo_struct_Private(void* value, long extra) const override {
        if (extra != 1 || !answer) return SilentAlgorithm::GetPluginInfo_struct_Private(value, extra);
        *static_cast<const qr::ZCModulationSourceTable**>(value) = &table;
        return 0;
    }
    /** Source `number` (from 1) of that kind and colour; the count grows to it. */
    void setSource(std::uint32_t number, std::int32_t kind, qr::ZCRGBAColor color) {
        table.sources[number - 1].kind = kind;
        table.sources[number - 1].color = color;
        table.count = std::max(table.count, number);
    }
    unsigned long addParam(const char* name, double state) {
        qr::sCONTROL_PARAM& param = Params().emplace_back();
        param.m_sName = name;
        param.SetScaleLin(0, 100, 0.001);
        param.dState[0] = state;
        return Params().size() - 1;
    }
    qr::ZCParamRegistrationData registration(unsigned long param, std::vector<qr::ERegisterType> types) {
        qr::ZCRegisterInfo info(false);
        for (const qr::ERegisterType type : types) info.registerTypes.set(qr::RegisterTypeBit(type));
        return qr::ZCParamRegistrationData(this, param, true, info);
    }

    qr::ZCModulationSourceTable table{};
    bool answer = true;
};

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

/** How often `what` occurs in the text. */
inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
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
