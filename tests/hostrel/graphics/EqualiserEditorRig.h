#pragma once
// The real equaliser bundle started as the shell's audio unit starts it, through the instance
// proxy, with its primary GUI in a plug-in view of an overlay layer drawn on OpenGL ES 3.0: the
// editor's frames as the app draws them, one at a time. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "hostrel/graphics/ZCGraphicaOverlayViews.h"
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"
#include "hostrel/host/ZCCallBackCommon.h"
#include "hostrel/host/ZCCallBackNative.h"
#include "hostrel/host/ZCPluginInstanceProxy.h"
#include "hostrel/host/ZCProcessMemoryNative.h"
#include "platform/GpuGLES3.h"
#include "platform/OverlayHost.h"
#include "plugins/eqwell/EqwnAlg.h"
#include "quarvilib/foundation/resources/RM.h"
#include "quarvilib/foundation/utils/ZCStMemObj.h"

namespace tonaro::testing {

namespace qr = qrQuarviV12_6_0_140;
namespace gpu = platform::gpu;

/** The equaliser started as the shell's audio unit starts it, its editor in an overlay view. */
class EqualiserEditorRig {
public:
    /** `shown`: the view's size in points, as the window's panel fits it; none: the editor's own. */
    explicit EqualiserEditorRig(std::shared_ptr<gpu::GLES3Device> device, std::optional<std::pair<int, int>> shown = {})
        : views_(device, host_, 1.0, false), graphica_("Primary", &views_, device) {
        qr::RM::Init(0, "Bench");
        qr::QuarviComponentInfo info;
        info.componentType = qr::ZCFourCC("aufx");
        info.componentSubType = qr::ZCFourCC("EQAS");
        info.shortName = "Eqwell";
        info.pluginFilePath = qr::FM::ZCStPath(TONARO_EQWELL_FRAMEWORK);
        proxy_ = std::make_unique<qr::ZCPluginInstanceProxy>(info);
        started_ = Start() && graphica_.Init(proxy_.get(), &IgnoreHostCall, 1, false) == 0 &&
                   graphica_.CreateView(nullptr, {0, 0}, nullptr) == 0 && graphica_.ActivateView() == 0;
        if (started_ && shown) views_.ResizeView(graphica_.GetPluginViewRef(), shown->first, shown->second, false);
        // The first frames fit the view to the editor's size and scale.
        for (int i = 0; started_ && i < 4; ++i) Frame();
        pictures_ = host_.addPictureObserver([this] { ++drawn_; });
    }
    ~EqualiserEditorRig() {
        host_.removePictureObserver(pictures_);
        graphica_.DeactivateView();
        graphica_.DisposeView();
        proxy_->DisposeGUI();
        proxy_->DisposeAlg();
        proxy_->UnloadPluginDLL();
        proxy_.reset();
        qr::RM::Dispose();
    }

    static constexpr int kRate = 48000;

    bool Started() const { return started_; }
    void Frame() { views_.DrawFrame(graphica_.GetPluginViewRef()); }
    /** Sets the parameter as a control of the editor does: its state, then the coefficient chain. */
    void Set(unsigned long index, double value) {
        const double state = proxy_->GetPluginInstance()->m_algorithm->RealWorldToState(index, value);
        qr::ZPAPI_PROCESS_MEMORY::BUFFER_HEADER* chain = nullptr;
        proxy_->UpdatePar(unsigned(index), int(state), &chain);
        if (chain != nullptr) {
            memory_.ExecuteAndSwitchCoefs(chain);
            memory_.DisposeBufferChain(chain);
        }
    }
    /** The plug-in's share of a frame: the idle call and the stream fetch, nothing drawn. */
    std::size_t IdleAndFetch() {
        proxy_->DoIdleAlg();
        stream_.ResizePtr(0);
        proxy_->GetDrawInstructionsForGui("Primary", stream_);
        return std::size_t(stream_.GetPtrSize());
    }
    /** The frames that gave the overlay view a new picture since the editor was fitted. */
    long Drawn() const { return drawn_; }
    int Width() const { return Size().right - Size().left; }
    int Height() const { return Size().bottom - Size().top; }
    qr::ZCPluginGraphicaGSMetal& Graphica() { return graphica_; }
    /** The drawable's frames, and the picture the overlay shows of them. */
    gpu::GLES3View& GpuView() { return *static_cast<gpu::GLES3View*>(views_.GetNativeView(graphica_.GetPluginViewRef())); }
    std::shared_ptr<const platform::Image> Picture() const {
        return views_.GetOverlayView(graphica_.GetPluginViewRef())->picture();
    }

private:
    bool Start() {
        qr::ZCPluginInstanceProxy& p = *proxy_;
        if (p.LoadPluginDLL() != 0 || p.CreateAlg() != 0) return false;
        if (p.InitAlgToHardware(&qr::CommonCallBack, long(callback_.RefCon()), kRate) != 0) return false;
        if (memory_.AllocateProcessMemoryForPlugin(p) != 0) return false;
        if (p.CreateGUI() != 0 || p.InitGUI(false) != 0) return false;
        p.SetProcessActive(true);
        p.InitInstanceData();
        p.InitAlg();
        if (p.UpdateAlg() != 0) return false;
        memory_.CopyStatesSaved();
        p.InitComplete();
        return true;
    }
    const qr::ZURect<short>& Size() const { return graphica_.GetScaledPluginRect(); }
    static int32_t IgnoreHostCall(int32_t, int64_t, void*, void*, void*) { return 0; }

    platform::OverlayHost host_;
    qr::ZCGraphicaOverlayViews views_;
    qr::ProcessMemory::ZCProcessMemoryNative memory_;
    qr::ZCCallBackNative callback_{memory_};
    std::unique_ptr<qr::ZCPluginInstanceProxy> proxy_;
    qr::ZCPluginGraphicaGSMetal graphica_;
    qr::Utils::ZCStMemObj stream_;
    bool started_ = false;
    uint64_t pictures_ = 0;
    long drawn_ = 0;
};


} // namespace tonaro::testing
