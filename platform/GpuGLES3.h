#pragma once
// The GPU back end on OpenGL ES 3.0: an ES3 context of its own, GLSL ES 3.0 shaders for the seven
// pipelines, and off-screen views with 4× multisampled colour and 8-bit stencil. Encoders note
// their commands; a command buffer runs them on the context when committed, cut to the pass's
// damage, and presents by resolving and reading back that damage only.

#include <memory>

#include "platform/Gpu.h"

namespace platform::gpu {

struct GLES3Shared;

class GLES3Device final : public Device, public std::enable_shared_from_this<GLES3Device> {
public:
    /** nullptr when no ES3 context can be made or a shader does not compile (logged). */
    static std::shared_ptr<GLES3Device> create();
    ~GLES3Device() override;

    std::string name() const override;
    std::shared_ptr<Buffer> newBuffer(std::size_t length) override;
    std::shared_ptr<Texture> newTexture(const Image& image, bool originBottomLeft) override;
    std::unique_ptr<CommandQueue> newCommandQueue() override;
    std::shared_ptr<PipelineState> newRenderPipelineState(PipelineKind kind) override;
    std::shared_ptr<DepthStencilState> newDepthStencilState(StencilKind kind) override;
    std::shared_ptr<SamplerState> newSamplerState(Filter filter) override;

    const std::shared_ptr<GLES3Shared>& shared() const { return shared_; }

private:
    explicit GLES3Device(std::shared_ptr<GLES3Shared> shared) : shared_(std::move(shared)) {}
    std::shared_ptr<GLES3Shared> shared_;
};

/** An off-screen view of the device: its drawable is kept between frames (load action Load)
    and the presented frame can be read back. */
class GLES3View final : public View {
public:
    GLES3View(GLES3Device& device, double widthPoints, double heightPoints, double scale = 1.0);
    ~GLES3View() override;
    double boundsWidth() const override { return width_; }
    double boundsHeight() const override { return height_; }
    double contentScaleFactor() const override { return scale_; }
    int drawableWidth() const override { return int(width_ * scale_); }
    int drawableHeight() const override { return int(height_ * scale_); }
    bool currentRenderPassDescriptor(RenderPassDescriptor& pass) override;
    /** New bounds in points; the drawable is made again (cleared) when its pixel size changes. */
    void setBounds(double widthPoints, double heightPoints);
    /** The last presented frame, rows top first (empty before the first). */
    Image lastPresentedFrame() const;
    /** The same without a copy; it changes at the next present. */
    const Image& presentedFrame() const;
    /** The pixels the presents since the last call changed (top-left origin, their bounding
        rectangle); the rest of the frame stood. */
    ScissorRect takePresentedDamage();
    /** Frames presented so far. */
    uint64_t presentCount() const;

    struct Targets;
    Targets& targets() { return *targets_; }

private:
    double width_, height_, scale_;
    std::unique_ptr<Targets> targets_;
};

} // namespace platform::gpu
