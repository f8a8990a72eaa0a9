#pragma once
// The GPU interface of the plug-in renderer: a device with its state objects, command queues and
// buffers, render encoders and the view they draw into. Two back ends: OpenGL ES 3.0 on an EGL
// context (GpuGLES3.h) and a recording one for tests (GpuRecording.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Image.h"

namespace platform::gpu {

enum class PixelFormat : uint32_t { Invalid = 0, BGRA8Unorm = 80, Stencil8 = 253 };
enum class Primitive { Point, Line, LineStrip, Triangle, TriangleStrip };
enum class CullMode { None, Front, Back };
enum class LoadAction { DontCare = 0, Load = 1, Clear = 2 };
enum class Filter { Nearest, Linear };

/** The seven pipelines of the renderer, named by their shader functions. */
enum class PipelineKind {
    Stencil,       // "VertexMain" only: writes the stencil, no colour
    Vertexes,      // "VertexMain", "FragmentMain"
    VertexesXor,   // the same, colour = source × (1 − destination)
    ThickLinesXor, // "ThickLinesVertexMain", "ThickLinesFragmentMain", exclusive-or
    ThickLines,
    PointSeries,   // "CircleMain", "FragmentMain"
    Texture,       // "TextureVertexMain", "TextureFragmentMain"
};
inline constexpr int kPipelineKindCount = 7;

/** Stencil writing: always passes and stores the reference. Stencil using: passes where the
    reference is at most the stored value and changes nothing. */
enum class StencilKind { Draw, Use };

/** Bytes of the uniform block every draw binds at vertex buffer 2. */
inline constexpr std::size_t kUniformBlockSize = 160;

class Object {
public:
    virtual ~Object() = default;
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }

private:
    std::string label_;
};

/** Exactly `length()` bytes the CPU writes and the GPU reads. */
class Buffer : public Object {
public:
    virtual std::size_t length() const = 0;
    virtual void* contents() = 0;
    /** Lets the storage go (the buffer stays usable as a handle). */
    virtual void setPurgeableEmpty() = 0;
};

class Texture : public Object {
public:
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void setPurgeableEmpty() = 0;
};

/** A state object made for one kind of use. */
template <typename Kind> class KindedState : public Object {
public:
    explicit KindedState(Kind kind) : kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class PipelineState : public KindedState<PipelineKind> {
public:
    using KindedState::KindedState;
};

class DepthStencilState : public KindedState<StencilKind> {
public:
    using KindedState::KindedState;
};

class SamplerState : public KindedState<Filter> {
public:
    using KindedState::KindedState;
    Filter filter() const { return kind(); }
};

struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0; // top-left origin, pixels
    bool operator==(const ScissorRect&) const = default;
    bool empty() const { return width <= 0 || height <= 0; }
};

/** The bounding rectangle of two; an empty one adds nothing. */
inline ScissorRect Bounds(const ScissorRect& a, const ScissorRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = a.x < b.x ? a.x : b.x, y0 = a.y < b.y ? a.y : b.y;
    const int x1 = a.x + a.width > b.x + b.width ? a.x + a.width : b.x + b.width;
    const int y1 = a.y + a.height > b.y + b.height ? a.y + a.height : b.y + b.height;
    return {x0, y0, x1 - x0, y1 - y0};
}

/** What a frame draws into: the view's drawable, its colour load action. */
struct RenderPassDescriptor {
    bool hasColorAttachment = true;
    LoadAction colorLoadAction = LoadAction::DontCare;
    int width = 0, height = 0;
    class View* view = nullptr; // whose drawable
    /** The only pixels the pass may change (top-left origin), in up to four rectangles: the
        commands run once cut to each, and only they are presented again. None (all empty): the
        whole drawable. */
    static constexpr int kDamageRects = 4;
    ScissorRect damage[kDamageRects]{};
};

class View;

class RenderCommandEncoder {
public:
    virtual ~RenderCommandEncoder() = default;
    virtual void setRenderPipelineState(PipelineState* state) = 0;
    virtual void setDepthStencilState(DepthStencilState* state) = 0;
    virtual void setStencilReferenceValue(uint32_t value) = 0;
    virtual void setScissorRect(const ScissorRect& rect) = 0;
    virtual void setCullMode(CullMode mode) = 0;
    virtual void setVertexBuffer(Buffer* buffer, std::size_t offset, int index) = 0;
    virtual void setFragmentTexture(Texture* texture, int index) = 0;
    virtual void setFragmentSamplerState(SamplerState* sampler, int index) = 0;
    virtual void drawPrimitives(Primitive primitive, std::size_t start, std::size_t count,
                                std::size_t instances = 1) = 0;
    /** 16-bit unsigned indices. */
    virtual void drawIndexedPrimitives(Primitive primitive, std::size_t indexCount, Buffer* indices,
                                       std::size_t indexOffset, std::size_t instances = 1) = 0;
    virtual void endEncoding() = 0;
};

class CommandBuffer {
public:
    virtual ~CommandBuffer() = default;
    /** A new encoder for the pass; the buffer owns it until the buffer goes. */
    virtual RenderCommandEncoder* renderCommandEncoder(const RenderPassDescriptor& pass) = 0;
    /** Shows the view's drawable once the commands are done. */
    virtual void presentDrawable() = 0;
    /** Runs once the GPU completed the buffer, on a thread of the back end. */
    virtual void addCompletedHandler(std::function<void()> handler) = 0;
    virtual void commit() = 0;
};

class CommandQueue {
public:
    virtual ~CommandQueue() = default;
    virtual std::shared_ptr<CommandBuffer> commandBuffer() = 0;
};

class Device {
public:
    virtual ~Device() = default;
    virtual std::string name() const = 0;
    /** A buffer of exactly `length` bytes. */
    virtual std::shared_ptr<Buffer> newBuffer(std::size_t length) = 0;
    /** A texture of the image's pixels; with `originBottomLeft` the image's bottom row is row 0.
        nullptr for an empty image. */
    virtual std::shared_ptr<Texture> newTexture(const Image& image, bool originBottomLeft) = 0;
    virtual std::unique_ptr<CommandQueue> newCommandQueue() = 0;
    virtual std::shared_ptr<PipelineState> newRenderPipelineState(PipelineKind kind) = 0;
    virtual std::shared_ptr<DepthStencilState> newDepthStencilState(StencilKind kind) = 0;
    virtual std::shared_ptr<SamplerState> newSamplerState(Filter filter) = 0;
};

/** The view a device draws into: 4 samples, BGRA8 colour and 8-bit stencil by default. */
class View {
public:
    virtual ~View() = default;
    int sampleCount = 4;
    PixelFormat colorPixelFormat = PixelFormat::BGRA8Unorm;
    PixelFormat depthStencilPixelFormat = PixelFormat::Stencil8;
    int preferredFramesPerSecond = 60;
    Device* device = nullptr;

    /** Points. */
    virtual double boundsWidth() const = 0;
    virtual double boundsHeight() const = 0;
    virtual double contentScaleFactor() const = 0;
    /** Pixels of the drawable. */
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    /** The pass of the current drawable; false when there is no drawable. */
    virtual bool currentRenderPassDescriptor(RenderPassDescriptor& pass) = 0;
};

/** The machine's GPU: OpenGL ES 3.0 on an EGL context when one can be made, else the
    recording back end (nothing is drawn). */
std::shared_ptr<Device> CreateSystemDefaultDevice();

} // namespace platform::gpu
