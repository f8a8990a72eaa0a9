#pragma once
// The control fixture with mouse helpers, drawing to YAML text and a scripted menu user.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "quarvilib/controls/gs/ZCGraphicStreamBinaryWriter.h"
#include "quarvilib/controls/gs/ZCGraphicStreamToYAML.h"
#include "quarvilib/controls/gs/ZCStGSStreamStructWriter.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "tests/quarvilib/controls/ControlTestSupport.h"

namespace widgettest {

namespace qr = qrQuarviV12_6_0_140;

/** Answers every menu shown with the item of that title (none: closed without a choice), and
    records the menus it saw. */
class ScriptedMenuUser {
public:
    ScriptedMenuUser() {
        qr::ZCPopupMenu::SetChooserForTesting([this](const qr::ZSMenu& menu, qr::ZCPopupMenu::Item& chosen) {
            shown.push_back(menu.items);
            for (const auto& item : menu.items)
                if (!answer.empty() && item.text == answer.c_str()) {
                    chosen = item;
                    return 0;
                }
            return qr::PluginViewManager::kNoItemChosen;
        });
    }
    ~ScriptedMenuUser() { qr::ZCPopupMenu::SetChooserForTesting({}); }
    ScriptedMenuUser(const ScriptedMenuUser&) = delete;
    ScriptedMenuUser& operator=(const ScriptedMenuUser&) = delete;

    std::string answer;
    std::vector<std::vector<qr::ZCPopupMenu::Item>> shown;
};

/** The control's drawing inside a stream, as YAML text. */
inline std::string DrawnYAML(qr::ZCGUIControl& control) {
    qr::qrGS::ZCGraphicStreamBinaryWriter writer(0);
    writer.m_WriteRemarks = true;
    {
        qr::qrGS::ZCStGSStreamStructWriter stream(writer, qr::qrGS::MakeStreamHeader({0, 0, 400, 400}, "t"));
        control.GetDrawInstructions(writer);
    }
    qr::qrGS::ZCGraphicStreamToYAML yaml;
    yaml.ExecStream(static_cast<const char*>(writer.GetStreamMemObj().GetPtr()), writer.GetStreamMemObj().GetPtrSize());
    return yaml.GetYamlStr();
}

/** How often the text occurs. */
inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

/** Over any gtest fixture base. */
template <typename Base = ::testing::Test>
class WidgetTestOn : public Base, protected tonaro::testing::ControlFixture {
protected:
    using T = qr::ERegisterType;
    using tonaro::testing::ControlFixture::container;

    /** Registered, at the rectangle, finished. */
    template <typename Control>
    Control& make(std::vector<qr::ZCParamRegistrationData> registrations, qr::ZURect<short> rect = {0, 0, 20, 40},
                  const std::function<void(Control&)>& before = {}) {
        auto control = std::make_unique<Control>(&gui);
        control->SetDrawableRect(rect);
        for (const auto& registration : registrations) control->Register(registration);
        if (before) before(*control);
        control->FinishCreate();
        Control& made = *control;
        owned.push_back(std::move(control));
        return made;
    }
    void at(short x, short y) { event.SetMouseLocation({x, y}); }
    qr::ZCGUIControl::Buffer* press(qr::ZCGUIControl& control, qr::PluginViewManager::ZEMouseButton button = qr::PluginViewManager::ePrimaryButton) {
        event.ResetMouseButtonState();
        event.SetMouseButtonPressed(button, true);
        return control.MouseDown(event, range, track);
    }
    qr::ZCGUIControl::Buffer* release(qr::ZCGUIControl& control) {
        qr::ZCGUIControl::Buffer* chain = control.MouseUp(event);
        return chain;
    }
    void setState(unsigned long param, double value) { algorithm.Params()[param].dState[0] = value; }

    qr::PluginViewManager::ZCEventData event;
    qr::ZURect<double> range{1000, 1000, 0, 0};
    bool track = false;
    std::vector<std::unique_ptr<qr::ZCGUIControl>> owned;
};

using WidgetTest = WidgetTestOn<>;

} // namespace widgettest
