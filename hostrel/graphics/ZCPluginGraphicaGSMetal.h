#pragma once
// The GPU back end of the plug-in graphics view: the renderer's states, the engine while the
// view is active, and one frame in flight at most. A frame redraws only the region where the
// fetched stream's frame checksums differ from those of the stream the picture shows.
// Main thread; a command buffer's completion clears the frame-in-flight flag on a thread of the GPU
// back end.

#include <atomic>
#include <memory>
#include <vector>

#include "hostrel/graphics/QuarviMetalRenderer.h"
#include "hostrel/graphics/ZCPluginGraphicaGS.h"
#include "quarvilib/controls/gs/ZCGraphicStreamFrameChecksums.h"

namespace qrQuarviV12_6_0_140 {

namespace qrGS {
class ZCGraphicStreamEngineMetal;
}

class HOSTREL_API ZCPluginGraphicaGSMetal : public ZCPluginGraphicaGS {
public:
    /** The renderer on `device`; when null, on the overlay views' device for views of the window's
        layer, else the system's default. The device and the renderer's states are made when the
        view first activates: a unit whose editor never opens holds no GPU state. */
    ZCPluginGraphicaGSMetal(const char* gui, ZCGraphicaViewCalls* views,
                            std::shared_ptr<platform::gpu::Device> device = nullptr);
    ~ZCPluginGraphicaGSMetal() override;
    /** The device, the texture loader and the pipeline, stencil and sampler states. */
    static void SetUpRenderer(QuarviMetalRenderer& renderer, std::shared_ptr<platform::gpu::Device> device);

    int32_t ActivateView() override;
    int32_t DeactivateView() override;
    int32_t BeforeDraw() override;
    int32_t ExecStream() override;
    int32_t AfterDraw() override;

    QuarviMetalRenderer& GetRenderer() { return *fRenderer; }
    qrGS::ZCGraphicStreamEngineMetal* GetMetalEngine() const;
    bool IsFrameInFlight() const { return fFrameInFlight.load(std::memory_order_acquire); }
    bool IsEncoderOpen() const { return fEncoderOpen; }
    float GetScreenScale() const { return fScreenScale; }

    /** The next frame draws the whole picture again, changed or not. */
    void RedrawWhole() { fDrawnFramesValid = false; }
    /** The pixels the last frame redrew (top-left origin); all empty: all of them. */
    const gpu::ScissorRect (&GetLastDamage() const)[gpu::RenderPassDescriptor::kDamageRects] { return fDamage; }

private:
    /** Compares the fetched stream's frame checksums with those of the picture: false when it
        shows the same, else notes the damage and the frames to execute. */
    bool FindChangedRegion();

    float fScreenScale = 1.0f;
    /** The renderer's device and states, once. */
    void SetUpRendererOnce();

    /** The device asked for, until the renderer is set up. */
    std::shared_ptr<platform::gpu::Device> fDevice;
    bool fRendererSetUp = false;
    /** The frames of the stream the picture shows; not valid when the next frame must be drawn
        whole. The fetched stream's frames become them when it is committed. */
    std::vector<qrGS::SGSFrameSummary> fDrawnFrames, fFetchedFrames;
    bool fDrawnFramesValid = false, fFetchedFramesValid = false;
    /** The bytes of the stream the picture shows, and the checksum of the data they point to. */
    std::vector<char> fDrawnStream;
    std::uint64_t fDrawnPointedData = 0;
    bool fFetchedUnknownImages = false;
    qrGS::ZCGraphicStreamFrameChecksums fChecksums;
    /** Lists for the engine that execute only the frames meeting the damage. */
    std::vector<std::uint64_t> fOldChecksums, fNewChecksums;
    bool fExecuteChangedOnly = false;
    gpu::ScissorRect fDamage[gpu::RenderPassDescriptor::kDamageRects]{};
    bool fEncoderOpen = false;
    /** Shared with the completion handler, which may run after the view went. */
    std::shared_ptr<std::atomic<bool>> fFrameInFlightShared = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool>& fFrameInFlight = *fFrameInFlightShared;
    std::unique_ptr<QuarviMetalRenderer> fRenderer;
};

} // namespace qrQuarviV12_6_0_140
