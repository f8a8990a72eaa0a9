#pragma once
// A small standard GUI and parameter set for the GUI control tests: the GUI owns a control
// list for name lookups, records the drag-and-drop calls and the buffer chains joined through
// it; the algorithm holds a continuous, a discrete and a cyclic parameter.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/ios/ZCEventData.h"
#include "tests/quarvilib/gui/GuiTestXML.h"
#include "tests/quarvilib/support/TestAlgorithm.h"

namespace tonaro::testing {

namespace qr = qrQuarviV12_6_0_140;

class ControlTestGUI final : public qr::CStandardGUI_X {
public:
    explicit ControlTestGUI(qr::ZTResContainerType*& container) : CStandardGUI_X(container, "ControlTestGUI") {}

    qr::ZCBaseControl* GetControlPtrByName(const char* name) const override {
        for (qr::ZCGUIControl* control : controls)
            if (control->GetName() == name) return control;
        return nullptr;
    }
    Buffer* ChainBuffers(Buffer* first, Buffer* second) override {
        joined.emplace_back(first, second);
        return first != nullptr ? first : second;
    }
    void DeSelectControl(qr::ZCGUIControl* control) override { deselected.push_back(control); }
    void DragDropStart(qr::PluginViewManager::ZCEventData& event) override {
        calls.push_back("start " + std::to_string(event.fDragSource[0]));
    }
    Buffer* DragDropMove(qr::PluginViewManager::ZCEventData&) override {
        calls.emplace_back("move");
        return moveAnswer;
    }
    Buffer* DragDropStop(qr::PluginViewManager::ZCEventData&) override {
        calls.emplace_back("stop");
        return nullptr;
    }
    bool IsDiagnosticsFolderPresent(const char* name) const override { return freezeFolder && std::string(name) == "FreezeDynamicGUI_Controls"; }

    std::vector<qr::ZCGUIControl*> controls; // not owned
    std::vector<std::pair<Buffer*, Buffer*>> joined;
    std::vector<qr::ZCGUIControl*> deselected;
    std::vector<std::string> calls;
    bool freezeFolder = false;
    Buffer* moveAnswer = nullptr; // what DragDropMove answers
};

/** Gain: continuous -24..24 dB; Mode: four discrete states; Phase: cyclic continuous. */
class ControlFixture {
public:
    static constexpr unsigned long kGain = 0;
    static constexpr unsigned long kMode = 1;
    static constexpr unsigned long kPhase = 2;

    ControlFixture() {
        addParam("Gain").SetScaleLin(-24, 24, 0.001);
        addParam("Mode").SetScaleToggle(4);
        qr::sCONTROL_PARAM& phase = addParam("Phase");
        phase.SetScaleLin(0, 360, 0.01);
        qr::ZTParamFlags flags = phase.GetFlags();
        flags.set(qr::eFlagCyclicContinuous);
        phase.SetFlags(flags);
        algorithm.Params()[kGain].dState[0] = 500;
        algorithm.Params()[kMode].dState[0] = 1;
    }

    qr::ZCParamRegistrationData registration(unsigned long param, std::vector<qr::ERegisterType> types,
                                             bool controller = true) {
        qr::ZCRegisterInfo info(false);
        for (const qr::ERegisterType type : types) info.registerTypes.set(qr::RegisterTypeBit(type));
        return qr::ZCParamRegistrationData(&algorithm, param, controller, info);
    }
    double state(unsigned long param) { return algorithm.GetParamState(param); }

    qr::ZTResContainerType* container = nullptr;
    TestAlgorithm algorithm{container};
    ControlTestGUI gui{container};

private:
    qr::sCONTROL_PARAM& addParam(const char* name) {
        qr::sCONTROL_PARAM& param = algorithm.Params().emplace_back();
        param.m_sName = name;
        return param;
    }
};

} // namespace tonaro::testing
