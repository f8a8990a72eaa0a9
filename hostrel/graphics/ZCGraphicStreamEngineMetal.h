#pragma once
// The interpreter of a plug-in's graphics stream that draws it on the GPU into the plug-in view.
// Main thread: each frame is drawn from the view's display link on the main run loop.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "hostrel/graphics/QuarviMetalRenderer.h"
#include "hostrel/graphics/ZCTextDraw_Metal.h"
#include "quarvilib/controls/gs/ZCGraphicStreamEngineBase.h"

namespace qrQuarviV12_6_0_140::qrGS {

/** Buffers of one exact length; `next` is the one handed out next. */
struct MetalBuffersBucket {
    std::size_t next = 0;
    std::vector<std::shared_ptr<gpu::Buffer>> buffers;
};

/** Draws through the renderer's encoder and states, read at every draw. Geometry is prepared in
    pixels and placed by the projection and model-view matrices; clip rectangles are scissors,
    clip shapes are drawn into the stencil. Buffers are pooled by length and rewound at each
    outermost stream, so a repeated frame allocates nothing. Main thread only. */
class HOSTREL_API ZCGraphicStreamEngineMetal : public ZCGraphicStreamEngineBase {
public:
    /** With the message of the feature flag "DisplayEngineMessage" (off by default). */
    explicit ZCGraphicStreamEngineMetal(QuarviMetalRenderer* renderer);
    ZCGraphicStreamEngineMetal(QuarviMetalRenderer* renderer, bool displayEngineMessage);
    /** Empties and releases the pooled buffers. */
    ~ZCGraphicStreamEngineMetal() override;

    void SetPixelScale(double scale) { m_Scale = scale; }
    double GetPixelScale() const { return m_Scale; }
    void SetUIScale(double scale) { uiScale = scale; }
    double GetUIScale() const { return uiScale; }
    const float4x4& GetProjection() const { return projection; }
    const float4x4& GetModelView() const { return modelView; }
    const std::vector<ZURect<short>>& GetScissorStack() const { return scissorStack; }
    std::size_t GetPooledBufferCount() const;
    bool HasMessageDrawer() const { return messageDrawer != nullptr; }

    /** Draws the texture stretched over dest and cut to visible; alpha 0 to 255. */
    void DrawMetalTexture(gpu::Texture* texture, ZURect<short> dest, ZURect<short> visible, int alpha);
    /** The same cut to each clip, in one draw. */
    void DrawMetalTextureMultipleClips(gpu::Texture* texture, ZURect<short> dest,
                                       const std::vector<ZURect<short>>& clips, int alpha);
    /** A buffer of exactly `length` bytes from the pool. */
    gpu::Buffer* GetNextAvailableBufferWithLength(std::size_t length);
    /** The drawn size in frame units of an image of the resource folder the last stream drew
        from, as a draw at w = h = 0 places it; false when there is no such image. */
    bool GetImageSize(std::int32_t resID, SGSSize& size);
    /** A diagnostic with no caller. */
    int DrawMetalTest() { return 0; }

    /** The most vertices or instances one draw carries; longer lists are split. */
    std::uint64_t maxItemsPerDraw = 4'000'000'000ULL;

protected:
    int BeginStream(const SGSStream& record) override;
    int EndStream(const SGSCommandHeader& record) override;
    int BeginFrame(const SGSFrame& record) override;
    int EndFrame(const SGSCommandHeader& record) override;
    int RotateFrame(const SGSFrameRotate& record) override;
    int DrawOldStyle(const SGSOldStyleDraw& record) override;
    int DrawPNG(const SGSDrawPNG& record) override;
    int DrawPNGMultipleClips(const SGSDrawPNGMultipleClips& record) override;
    int DrawTheText(const SGSDrawText& record) override;
    int DrawOval(const SGSDrawOval& record) override;
    int DrawVertices(const SGSDrawVertices& record) override;
    int ClipVertices(const SGSDrawVertices& record) override;
    int ClipRect(const SGSClipRect& record) override;
    int ClipMultipleRects(const SGSClipMultipleRects& record) override;
    std::unique_ptr<ZCStResContainerGraphicStream> NewResContainerData(const FM::ZCStPath& folder) override;
    /** Forgets the last stream's resource folder: a walk may close it. */
    void BeforeExceStream() override;

private:
    gpu::RenderCommandEncoder* Encoder() const { return renderer ? renderer->commandEncoder : nullptr; }
    bool IsOutermost() const { return GetFrameStack().size() == 1; }
    /** Cut to the current drawable's size. */
    ZURect<short> LimitToDrawable(ZURect<short> rect) const;
    void SetEncoderScissor(const ZURect<short>& rect);
    void ApplyModelView(const float4x4& transform) { modelView = modelView * transform; }
    /** Copies `bytes` into a pooled buffer of that length. */
    gpu::Buffer* Upload(const void* data, std::size_t bytes);
    void BindUniforms(MetalDrawUniforms uniforms);
    void SetStencilUse();
    void SetStencilWrite();
    /** The image rectangle of a draw or clip record (frame units): w = h = 0 takes the
        texture's scaled size. */
    static ZURect<short> ImageRect(const SGSRect& rect, gpu::Texture* texture, double scaling);
    ZURect<short> ToPixels(ZURect<short> rect) const;
    struct ImageToDraw {
        gpu::Texture* texture = nullptr;
        double scaling = 1.0;
        ZURect<short> dest; // frame units
    };
    /** The frame's container's texture of the id and its draw rectangle; false when there is none. */
    bool LoadImage(std::int32_t resID, const SGSRect& drawRect, ImageToDraw& image);
    void SelectImageSampler(double scaling);
    void DrawMetalVertices(const SGSDrawVertices& record);
    void DrawMetalRects(const std::vector<ZURect<float>>& rectangles);
    void DrawThickLines(const SGSDrawVertices& record, const float* values, std::size_t n, float lineWidth);
    void DrawPointSeries(const SGSDrawVertices& record, const float* values, std::size_t n, float lineWidth);
    void DrawFilled(const SGSDrawVertices& record, const float* values, std::size_t n);
    /** A float4 position and colour per point, in the base's pools. */
    void PositionsAndColours(const SGSDrawVertices& record, const float* values, std::size_t n, float4*& positions,
                             float4*& colours);
    ZCTextDraw_Metal* MessageDrawer() const { return messageDrawer.get(); }

    float4x4 projection{};
    float4x4 modelView{};
    std::vector<ZURect<short>> scissorStack;
    /** The scissor stack's depth at each open frame's start; its end pops back to it. */
    std::vector<std::size_t> scissorDepthAtFrame;
    std::map<std::uint64_t, MetalBuffersBucket> bufferPool;
    double uiScale = 1.0;
    QuarviMetalRenderer* renderer;
    std::unique_ptr<ZCTextDraw_Metal> messageDrawer;
    /** The outermost stream's resource folder at its end; the base keeps it while streams name it. */
    ZCStResContainerGraphicStream* lastContainer = nullptr;
};

} // namespace qrQuarviV12_6_0_140::qrGS
