/*
 * Draws a plug-in's stream of GUI instructions on the GPU and redraws only what changed since the
 * last committed picture. Activating the view prepares the renderer and builds an engine over it;
 * a frame then needs BeforeDraw, ExecStream and AfterDraw in that order. BeforeDraw settles
 * scales, fetches the stream, finds the damage and opens an encoder; ExecStream runs the stream
 * through the engine; AfterDraw records the stream as the picture shown and commits. The fDrawn
 * members describe that picture and the fFetched ones the current stream, so a skipped frame does
 * not disturb the recorded stream.
 */
#include "hostrel/graphics/ZCPluginGraphicaGSMetal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "hostrel/graphics/ZCGraphicStreamEngineMetal.h"
#include "hostrel/graphics/ZCGraphicaOverlayViews.h"

namespace qrQuarviV12_6_0_140 {

namespace {

// Takes a copy so it can lower the case in place; the unsigned char parameter keeps negative char
// values out of std::tolower, which is undefined for them.
bool NamesNvidia(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("nvidia") != std::string::npos;
}

} // namespace

ZCPluginGraphicaGSMetal::ZCPluginGraphicaGSMetal(const char* gui, ZCGraphicaViewCalls* views,
                                                 std::shared_ptr<gpu::Device> device)
    : ZCPluginGraphicaGS(gui, nullptr, views), fDevice(std::move(device)), fRenderer(std::make_unique<QuarviMetalRenderer>()) {
    // The engine is looked up on each call because every activation makes a new one. With no
    // engine the size counts as unknown.
    fChecksums.SetImageSize([this](std::int32_t resID, qrGS::SGSSize& size) {
        qrGS::ZCGraphicStreamEngineMetal* engine = GetMetalEngine();
        return engine && engine->GetImageSize(resID, size);
    });
}

void ZCPluginGraphicaGSMetal::SetUpRendererOnce() {
    if (fRendererSetUp) return;
    // Set before a device is found, so a failed attempt is not repeated on later activations.
    fRendererSetUp = true;
    std::shared_ptr<gpu::Device> device = std::move(fDevice);
    if (!device)
        if (auto* overlays = dynamic_cast<ZCGraphicaOverlayViews*>(fViews)) device = overlays->Device();
    SetUpRenderer(*fRenderer, device ? std::move(device) : gpu::CreateSystemDefaultDevice());
}

void ZCPluginGraphicaGSMetal::SetUpRenderer(QuarviMetalRenderer& r, std::shared_ptr<gpu::Device> device) {
    r.systemDevice = std::move(device);
    // Without a device the states stay unset; ActivateView then gets no command queue and
    // BeforeDraw skips its frames.
    if (!r.systemDevice) return;
    gpu::Device& d = *r.systemDevice;
    // Points at the device that systemDevice owns, so it must not be used after systemDevice is
    // replaced or released.
    r.metalTextureLoader = &d;
    r.stencilDrawState = d.newDepthStencilState(gpu::StencilKind::Draw);
    r.stencilUseState = d.newDepthStencilState(gpu::StencilKind::Use);
    r.stencilPipelineState = d.newRenderPipelineState(gpu::PipelineKind::Stencil);
    r.vertexesPipelineState = d.newRenderPipelineState(gpu::PipelineKind::Vertexes);
    r.vertexesXorPipelineState = d.newRenderPipelineState(gpu::PipelineKind::VertexesXor);
    r.thickLinesXorPipelineState = d.newRenderPipelineState(gpu::PipelineKind::ThickLinesXor);
    r.thickLinesPipelineState = d.newRenderPipelineState(gpu::PipelineKind::ThickLines);
    r.pointSeriesPipelineState = d.newRenderPipelineState(gpu::PipelineKind::PointSeries);
    r.texturePipelineState = d.newRenderPipelineState(gpu::PipelineKind::Texture);
    r.linearTextureSamplerState = d.newSamplerState(gpu::Filter::Linear);
    r.nearestTextureSamplerState = d.newSamplerState(gpu::Filter::Nearest);
}

ZCPluginGraphicaGSMetal::~ZCPluginGraphicaGSMetal() {
    // The engine's buffers and the resource textures go before the device that made them.
    fEngine.reset();
    // The view holds a raw pointer to the renderer's device, so it is disposed while the renderer
    // still exists. Doing it here rather than in the base destructor also lets virtual calls still
    // reach this class's overrides.
    if (fView) DisposeView();
    fRenderer.reset();
}

// The unchecked cast relies on ActivateView having stored this engine type. Null until the view is
// activated and again after DeactivateView.
qrGS::ZCGraphicStreamEngineMetal* ZCPluginGraphicaGSMetal::GetMetalEngine() const {
    return static_cast<qrGS::ZCGraphicStreamEngineMetal*>(fEngine.get());
}

int32_t ZCPluginGraphicaGSMetal::ActivateView() {
    SetUpRendererOnce();
    gpu::View* view = fView && fViews ? fViews->GetNativeView(fView) : nullptr;
    if (view) {
        view->sampleCount = 4;
        view->device = fRenderer->systemDevice.get();
        view->colorPixelFormat = gpu::PixelFormat::BGRA8Unorm;
        view->depthStencilPixelFormat = gpu::PixelFormat::Stencil8;
    }
    // May be null when there is no native view; activation still goes on, and BeforeDraw tests the
    // pointer before it encodes.
    fRenderer->metalView = view;
    fRenderer->commandQueue = fRenderer->systemDevice ? fRenderer->systemDevice->newCommandQueue() : nullptr;
    auto engine = std::make_unique<qrGS::ZCGraphicStreamEngineMetal>(fRenderer.get());
    if (fRenderer->systemDevice && NamesNvidia(fRenderer->systemDevice->name())) engine->maxItemsPerDraw = 4096;
    fEngine = std::move(engine);
    // Integer arithmetic: 1000 / 80 - 1 is 11, so intervals of 12 and more set a rate. The default
    // of 12 gives 1000 / 12 = 83 frames per second; shorter intervals leave the view's rate as it
    // is.
    if (view && fUpdateInterval != 0 && fUpdateInterval > 1000 / 80 - 1)
        view->preferredFramesPerSecond = int(1000 / fUpdateInterval);
    return ZCPluginGraphicaGS::ActivateView();
}

int32_t ZCPluginGraphicaGSMetal::DeactivateView() {
    fEngine.reset();
    // The recorded picture no longer counts, so the first frame after the next activation is drawn
    // whole.
    fDrawnFramesValid = false;
    return ZCPluginGraphicaGS::DeactivateView();
}

// Returns 0 only at its very end, after asking for an encoder; any other result means there is
// nothing to execute for this frame.
int32_t ZCPluginGraphicaGSMetal::BeforeDraw() {
    if (IsFrameInFlight()) return kFrameSkipped;
    if (!fPlugin) return kFrameSkipped;
    ZURect<int> bounds;
    const int32_t b = fView && fViews ? fViews->GetViewBounds(fView, bounds) : -4003;
    const float screenScale = float(fView && fViews ? fViews->GetRetinaScaleFactor(fView) : 1.0);
    const double width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
    // A view whose shape is off by more than 0.1 is resized instead of drawn: 800 by 600 gives
    // 1.33, too far from a stored ratio of 1.0. Off the creating thread the resize is only
    // requested by message.
    if (std::fabs(width / height - fAspectRatio) > 0.1) {
        if (!fViews || fViews->IsOnCreatingThread(fView))
            ResizeViewPluginRectOptimalCallBack();
        else
            fViews->SendMessageToMainThreadViewSizeChanged(fView);
        return kFrameSkipped;
    }
    if (!(bounds == fViewBounds) || screenScale != fScreenScale) {
        fDrawnFramesValid = false;
        fViewBounds = bounds;
        fScreenScale = screenScale;
        ZURect<short> rect;
        fPlugin->GetViewRectForGui(fGUIName.c_str(), rect);
        // For a view 1200 wide and a plug-in rectangle 800 wide this is 1.5; with a screen scale
        // of 2 the event scale becomes 0.67 and the draw scale 3. Differences up to 0.05 keep the
        // old GUI scale, and the other two scales follow the kept value.
        const double s = width / double(short(rect.right - rect.left));
        if (std::fabs(fGUIScale - s) > 0.05) {
            fGUIScale = s;
            fPlugin->SetPluginValue_double(ValueKey("GUI_scaling_factor").c_str(), s);
        }
        fPlugin->SetPluginValue_uint32_t(ValueKey("GUI_needs_redraw").c_str(), 2);
        fEventScale = 1 / fGUIScale;
        NoteEventScale();
        fDrawScale = fGUIScale * fScreenScale;
        if (auto* engine = GetMetalEngine()) {
            engine->SetPixelScale(fDrawScale);
            engine->SetUIScale(fGUIScale);
        }
    }
    if (b != 0) return b;
    // Emptied first so that instructions from an earlier frame cannot be taken for this one's.
    fDrawInstructions.ResizePtr(0);
    if (const int32_t result = fPlugin->GetDrawInstructionsForGui(fGUIName.c_str(), fDrawInstructions)) return result;
    QuarviMetalRenderer& r = *fRenderer;
    if (!r.commandQueue || !r.metalView) return kFrameSkipped;
    // A software rasteriser would spend the main thread on redrawing unchanged pixels.
    if (!FindChangedRegion()) return kFrameSkipped;
    r.commandBuffer.reset(); // the queue hands out the same buffer again
    r.commandBuffer = r.commandQueue->commandBuffer();
    gpu::RenderPassDescriptor pass;
    if (!r.metalView->currentRenderPassDescriptor(pass)) return kFrameSkipped;
    // Keeps the pixels already there, since a partial frame paints only inside the damage.
    if (pass.hasColorAttachment) pass.colorLoadAction = gpu::LoadAction::Load;
    std::copy(std::begin(fDamage), std::end(fDamage), std::begin(pass.damage));
    // The flag is still set if an earlier frame opened an encoder but never reached AfterDraw;
    // that encoder is ended before it is replaced.
    if (fEncoderOpen && r.commandEncoder) r.commandEncoder->endEncoding();
    fEncoderOpen = true;
    r.commandEncoder = r.commandBuffer->renderCommandEncoder(pass);
    return 0;
}

int32_t ZCPluginGraphicaGSMetal::ExecStream() {
    if (fDrawInstructions.GetPtrSize() == 0 || !fEngine) return 0;
    const char* stream = static_cast<const char*>(fDrawInstructions.GetPtr());
    const std::size_t length = fDrawInstructions.GetPtrSize();
    // The two lists come from FindChangedRegion for this same stream and are meaningless with any
    // other.
    if (fExecuteChangedOnly) return fEngine->ExecStreamWithFrameChecksums(stream, length, fOldChecksums, fNewChecksums);
    return fEngine->ExecStream(stream, length);
}

bool ZCPluginGraphicaGSMetal::FindChangedRegion() {
    const char* stream = static_cast<const char*>(fDrawInstructions.GetPtr());
    const std::size_t length = fDrawInstructions.GetPtrSize();
    // The same bytes and the same data they point to draw the same: no need to walk them.
    if (fDrawnFramesValid && length == fDrawnStream.size() && std::memcmp(stream, fDrawnStream.data(), length) == 0 &&
        qrGS::ZCGraphicStreamFrameChecksums::PointedDataChecksum(stream, length) == fDrawnPointedData)
        return false;
    // A stream that yields no frames counts as not valid too, which forces a whole redraw.
    fFetchedFramesValid = fChecksums.Summarise(stream, length, fFetchedFrames) == 0 &&
                          !fFetchedFrames.empty();
    fFetchedUnknownImages = fChecksums.HadUnknownImages();
    fExecuteChangedOnly = false;
    // Must be cleared before the early return below, because empty rectangles stand for the whole
    // picture.
    std::fill(std::begin(fDamage), std::end(fDamage), gpu::ScissorRect{});
    const double scale = fDrawScale;
    if (!fDrawnFramesValid || !fFetchedFramesValid || !(scale > 0)) return true; // drawn whole
    const qrGS::SGSRegion changed = qrGS::ZCGraphicStreamFrameChecksums::ChangedRegion(fDrawnFrames, fFetchedFrames);
    // In drawable pixels, with a margin for smoothed edges.
    const double width = fRenderer->metalView->drawableWidth(), height = fRenderer->metalView->drawableHeight();
    qrGS::SGSRegion redrawn;
    int damaged = 0;
    for (int i = 0; i < changed.count; ++i) {
        const ZURect<int>& r = changed.rects[i];
        // At scale 2, a change from 10 to 50 across becomes pixels 18 to 102, a damage width of
        // 84. Converted back and widened by one, the region to redraw spans 8 to 52.
        const double left = std::clamp(std::floor(r.left * scale) - 2, 0.0, width);
        const double top = std::clamp(std::floor(r.top * scale) - 2, 0.0, height);
        const double right = std::clamp(std::ceil(r.right * scale) + 2, 0.0, width);
        const double bottom = std::clamp(std::ceil(r.bottom * scale) + 2, 0.0, height);
        if (right <= left || bottom <= top) continue; // outside the drawable
        fDamage[damaged++] = {int(left), int(top), int(right - left), int(bottom - top)};
        // Every frame that reaches into the damage is drawn again over what the damage redraws.
        redrawn.Add({int(std::floor(top / scale)) - 1, int(std::floor(left / scale)) - 1,
                     int(std::ceil(bottom / scale)) + 1, int(std::ceil(right / scale)) + 1});
    }
    if (damaged == 0) return false; // the picture shows the same
    // A nested stream takes checksum entries inside skipped frames too: such streams run whole.
    if (!fChecksums.HadNestedStreams()) {
        qrGS::ZCGraphicStreamFrameChecksums::ListsExecutingOnly(fFetchedFrames, redrawn, fOldChecksums, fNewChecksums);
        fExecuteChangedOnly = true;
    }
    return true;
}

int32_t ZCPluginGraphicaGSMetal::AfterDraw() {
    // Swapping rather than copying leaves the old vector's storage for the next fetch.
    std::swap(fDrawnFrames, fFetchedFrames);
    fDrawnFramesValid = fFetchedFramesValid;
    const auto* drawn = static_cast<const char*>(fDrawInstructions.GetPtr());
    fDrawnStream.assign(drawn, drawn + fDrawInstructions.GetPtrSize());
    fDrawnPointedData = qrGS::ZCGraphicStreamFrameChecksums::PointedDataChecksum(drawn, fDrawnStream.size());
    // Images are known once drawn: the frames are placed again, or the next change would
    // redraw wherever such an image might have been.
    if (fDrawnFramesValid && fFetchedUnknownImages)
        fDrawnFramesValid = fChecksums.Summarise(drawn, fDrawnStream.size(), fDrawnFrames) == 0 && !fDrawnFrames.empty();
    QuarviMetalRenderer& r = *fRenderer;
    fEncoderOpen = false;
    // Set before the commit: a completion that ran first would have its false overwritten, and
    // BeforeDraw would then skip every later frame.
    fFrameInFlight.store(true, std::memory_order_release);
    if (r.commandEncoder) r.commandEncoder->endEncoding();
    if (!r.commandBuffer) return 0;
    r.commandBuffer->presentDrawable();
    // Added before the commit so the completion cannot be missed. Its release store pairs with the
    // acquire load in IsFrameInFlight.
    r.commandBuffer->addCompletedHandler(
        [flag = fFrameInFlightShared] { flag->store(false, std::memory_order_release); });
    r.commandBuffer->commit();
    return 0;
}

} // namespace qrQuarviV12_6_0_140
