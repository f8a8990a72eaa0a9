#pragma once
// One equaliser algorithm built in the test program over the module's own bundle, with its
// primary GUI made from the bundle's GUI description. The tests give it a home of its own, where
// the skin choices are stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "plugins/common/CJubileeGUI.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "plugins/eqwell/Skins.h"
#include "quarvilib/controls/ZCGUIControl.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/strings/ZCFourCC.h"
#include "tests/plugins/EqwellInstance.h"

namespace tonaro::testing {

class EqwellEditor {
public:
    static constexpr int16_t kGUIXML = 1000;

    explicit EqwellEditor(const char* subType = "EQAS", int rate = 48000) {
        qr::QuarviComponentInfo component;
        component.componentType = qr::ZCFourCC("aufx");
        component.componentSubType = qr::ZCFourCC(subType);
        component.shortName = "Eqwell";
        component.pluginFilePath = qr::FM::ZCStPath(std::filesystem::path(TONARO_EQWELL_MODULE).parent_path().c_str());
        EXPECT_EQ(qr::RM::AttachResContainer(EqwellModule::Get().Handle(), container_, 0), 0);
        algorithm_.reset(static_cast<qr::EqwnAlg*>(qr::CreateAlg(component, container_)));
        if (!algorithm_) return;
        qr::EqwnAlg& eq = *algorithm_;
        EXPECT_EQ(eq.FinishCreate(), 0);
        eq.SetSampleRate(rate);
        EXPECT_EQ(eq.SetExecCallBack(&TestProcessHost::Callback, host_.RefCon()), 0);
        eq.InitProcessCode();
        eq.InitData();
        eq.SetProcessActive(true);
        eq.InitInstanceData();
        eq.InitAlg(true);
        eq.UpdateAlg();
    }
    ~EqwellEditor() {
        if (algorithm_) {
            algorithm_->DisposeAdditionalGUIs();
            algorithm_->Dispose();
            algorithm_.reset();
        }
        if (guiContainer_ != nullptr) qr::RM::DetachResContainer(guiContainer_);
        qr::RM::DetachResContainer(container_);
    }
    EqwellEditor(const EqwellEditor&) = delete;
    EqwellEditor& operator=(const EqwellEditor&) = delete;

    /** The primary GUI, made, initialised and finished as the C API makes it. */
    qr::CJubileeGUI& OpenGUI() {
        if (guiContainer_ == nullptr)
            EXPECT_EQ(qr::RM::AttachResContainer(EqwellModule::Get().Handle(), guiContainer_, 0), 0);
        EXPECT_EQ(algorithm_->CreateGuiAndAddToMap(guiContainer_, kGUIXML, qr::cALGORITHM::kPrimaryGUIName), 0);
        auto* gui = dynamic_cast<qr::CJubileeGUI*>(algorithm_->GetGUIPtr(qr::cALGORITHM::kPrimaryGUIName));
        EXPECT_NE(gui, nullptr);
        Idle();
        return *gui;
    }
    /** Every parameter shown again, as the host's first idle pass after a full update does. */
    void Idle() {
        algorithm_->RefreshAllParams();
        algorithm_->DoIdle(1);
    }
    qr::EqwnAlg& Alg() { return *algorithm_; }
    TestProcessHost& Host() { return host_; }
    qr::ZTResContainerType* Container() const { return container_; }

    /** Sets the parameter's value in the active setup through its state, as a control does. */
    void Set(unsigned long index, double value) {
        qrpm::BUFFER_HEADER* chain = algorithm_->UpdateParamState(index, algorithm_->RealWorldToState(index, value), true);
        if (chain != nullptr) algorithm_->Memory().SendAndFreeBuffers(chain, qrpm::kExecuteRealTime, true);
    }
    double Value(unsigned long index) const { return algorithm_->GetParamRealWorld(index); }
    bool Disabled(unsigned long index) const { return algorithm_->GetParamDisabledMode(index) != 0; }

private:
    ResourceManagerScope resources_;
    TestProcessHost host_{1 << 12, 1 << 12};
    qr::ZTResContainerType* container_ = nullptr;
    qr::ZTResContainerType* guiContainer_ = nullptr;
    std::unique_ptr<qr::EqwnAlg> algorithm_;
};

} // namespace tonaro::testing
