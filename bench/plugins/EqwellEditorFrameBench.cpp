// The equaliser editor's frame as the app draws it: the shell's proxy over the real bundle, its
// primary GUI in a plug-in view of the overlay layer, and one display-link frame of that view
// (idle call, stream fetch, draw on OpenGL ES 3.0 at the editor's size with 4x multisampling, and
// the presented frame read back as the overlay's picture). Goal: 16 ms per frame.
//
// BM_EditorFrameWithAKnobTurning turns one band's gain between frames, so every frame is drawn;
// BM_EditorFrameUnchanged is the idle frame whose stream repeats the last one and is not drawn.
// BM_EditorIdleAndStreamFetchWithAKnobTurning is the plug-in's share alone, nothing drawn.
// Counter "drawn": the share of the frames that gave the view a new picture.
#include <benchmark/benchmark.h>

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

namespace qr = qrQuarviV12_6_0_140;
namespace P = qr::EqwnParams;
namespace gpu = platform::gpu;

namespace {

constexpr int kRate = 48000;

/** The equaliser started as the shell's audio unit starts it, its editor in an overlay view. */
class EditorRig {
public:
    /** `shown`: the view's size in points, as the window's panel fits it; none: the editor's own. */
    explicit EditorRig(std::shared_ptr<gpu::GLES3Device> device, std::optional<std::pair<int, int>> shown = {})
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
    ~EditorRig() {
        host_.removePictureObserver(pictures_);
        graphica_.DeactivateView();
        graphica_.DisposeView();
        proxy_->DisposeGUI();
        proxy_->DisposeAlg();
        proxy_->UnloadPluginDLL();
        proxy_.reset();
        qr::RM::Dispose();
    }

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

/** Runs `body` on a started editor, or skips the benchmark with the reason. */
template <typename Body>
void WithStartedEditor(benchmark::State& state, Body body, std::optional<std::pair<int, int>> shown = {}) {
    auto device = gpu::GLES3Device::create();
    if (!device) {
        state.SkipWithError("no OpenGL ES 3.0 context");
        return;
    }
    EditorRig rig(device, shown);
    if (!rig.Started()) {
        state.SkipWithError("the equaliser's editor did not start");
        return;
    }
    body(rig);
}

/** Runs the frames; `between` changes what the next frame shows. */
template <typename Between>
void RunFrames(benchmark::State& state, Between between, std::optional<std::pair<int, int>> shown = {}) {
    WithStartedEditor(state, [&](EditorRig& rig) {
        long frame = 0;
        for (auto _ : state) {
            between(rig, frame++);
            rig.Frame();
        }
        state.counters["drawn"] = double(rig.Drawn()) / double(frame);
        state.counters["width"] = rig.Width();
        state.counters["height"] = rig.Height();
    }, shown);
}

/** The view's size in the 1024 x 768 window's effect panel (1024 x 342), at the editor's shape. */
constexpr std::pair<int, int> kPanelFitted{519, 342};

void TurnAKnob(EditorRig& rig, long frame) { rig.Set(P::Band(0, 2, P::kGain), frame % 2 == 0 ? 6.0 : -6.0); }

void BM_EditorFrameWithAKnobTurning(benchmark::State& state) {
    RunFrames(state, TurnAKnob);
}
BENCHMARK(BM_EditorFrameWithAKnobTurning)->Unit(benchmark::kMillisecond);

void BM_EditorFrameInThePanelWithAKnobTurning(benchmark::State& state) {
    RunFrames(state, TurnAKnob, kPanelFitted);
}
BENCHMARK(BM_EditorFrameInThePanelWithAKnobTurning)->Unit(benchmark::kMillisecond);

void BM_EditorFrameUnchanged(benchmark::State& state) {
    RunFrames(state, [](EditorRig&, long) {});
}
BENCHMARK(BM_EditorFrameUnchanged)->Unit(benchmark::kMillisecond);

void BM_EditorIdleAndStreamFetchWithAKnobTurning(benchmark::State& state) {
    WithStartedEditor(state, [&](EditorRig& rig) {
        long frame = 0;
        std::size_t bytes = 0;
        for (auto _ : state) {
            TurnAKnob(rig, frame++);
            bytes = rig.IdleAndFetch();
        }
        state.counters["streamBytes"] = double(bytes);
    });
}
BENCHMARK(BM_EditorIdleAndStreamFetchWithAKnobTurning)->Unit(benchmark::kMillisecond);

} // namespace
