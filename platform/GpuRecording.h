/*
 * Lets a test use a RecordingDevice as its Device and read back what was asked of it. The path
 * runs from the device's lastQueue through its command buffers and their encoders to the draws,
 * each a snapshot that later commands do not change. The copyContents flag given to the device
 * passes down that path and decides whether draws hold buffer contents or only pointers. Buffers
 * and textures count themselves in the device, which must therefore outlive them.
 */
#pragma once
// A GPU back end that draws nothing and notes every command, for tests and benchmarks.

#include <atomic>
#include <vector>

#include "platform/Gpu.h"

namespace platform::gpu {

// Plain memory in place of a GPU allocation. It is never resized, so the pointer from contents()
// holds for the buffer's whole life.
class RecordingBuffer final : public Buffer {
public:
    RecordingBuffer(std::size_t length, std::atomic<long>& live);
    ~RecordingBuffer() override;
    std::size_t length() const override { return bytes_.size(); }
    void* contents() override { return bytes_.data(); }
    // Only sets a flag: the bytes stay readable, and nothing clears the flag again.
    void setPurgeableEmpty() override { purged_ = true; }
    bool purged() const { return purged_; }

private:
    std::vector<uint8_t> bytes_;
    std::atomic<long>& live_;
    bool purged_ = false;
};

class RecordingTexture final : public Texture {
public:
    RecordingTexture(const Image& image, bool originBottomLeft, std::atomic<long>& live);
    ~RecordingTexture() override;
    int width() const override { return image_.width; }
    int height() const override { return image_.height; }
    void setPurgeableEmpty() override { purged_ = true; }
    /** Rows in texture order: row 0 first. */
    const Image& texels() const { return image_; }
    bool purged() const { return purged_; }

private:
    Image image_;
    std::atomic<long>& live_;
    bool purged_ = false;
};

/** One draw with the state it was made in and copies of its bound buffers. */
struct RecordedDraw {
    // These defaults are also an encoder's starting state, since it keeps a RecordedDraw as its
    // running state.
    PipelineKind pipeline = PipelineKind::Vertexes;
    bool hasPipeline = false;
    StencilKind stencil = StencilKind::Use;
    uint32_t stencilReference = 0;
    ScissorRect scissor{};
    bool hasScissor = false;
    CullMode cull = CullMode::Back;
    Primitive primitive = Primitive::Triangle;
    bool indexed = false;
    // For an indexed draw, count is the number of indices asked for and start stays 0.
    std::size_t start = 0, count = 0, instances = 1;
    // Not owned: good for comparing identity, but a buffer may be gone by the time the draw is
    // read.
    Buffer* buffers[3] = {};
    std::vector<uint8_t> bytes[3]; // contents of vertex buffers 0 to 2 from their offsets
    // Empty when contents are not copied; shorter than count when the index buffer ran out.
    std::vector<uint16_t> indices;
    Texture* texture = nullptr;
    Filter filter = Filter::Nearest;
    bool hasSampler = false;

    // T must match the layout the caller wrote, and index must be 0 to 2. Check countOf first, as
    // an empty copy has nothing to read.
    template <typename T> const T* as(int index) const { return reinterpret_cast<const T*>(bytes[index].data()); }
    // Counts whole elements and drops a remainder: 50 bytes of a 16-byte T give 3.
    template <typename T> std::size_t countOf(int index) const { return bytes[index].size() / sizeof(T); }
};

/** Every scissor and stencil reference set, in order, with the number of draws before it. */
struct RecordedStateChange {
    // Says which field to read: scissor for Scissor, value for StencilReference.
    enum Kind { Scissor, StencilReference } kind;
    ScissorRect scissor{};
    uint32_t value = 0;
    // A value of 2 puts the change between draws[1] and draws[2].
    std::size_t drawsBefore = 0;
};

class RecordingEncoder final : public RenderCommandEncoder {
public:
    explicit RecordingEncoder(bool copyContents) : copy_(copyContents) {}
    void setRenderPipelineState(PipelineState* state) override;
    void setDepthStencilState(DepthStencilState* state) override;
    void setStencilReferenceValue(uint32_t value) override;
    void setScissorRect(const ScissorRect& rect) override;
    void setCullMode(CullMode mode) override { state_.cull = mode; }
    void setVertexBuffer(Buffer* buffer, std::size_t offset, int index) override;
    void setFragmentTexture(Texture* texture, int index) override;
    void setFragmentSamplerState(SamplerState* sampler, int index) override;
    void drawPrimitives(Primitive primitive, std::size_t start, std::size_t count, std::size_t instances) override;
    void drawIndexedPrimitives(Primitive primitive, std::size_t indexCount, Buffer* indices, std::size_t indexOffset,
                               std::size_t instances) override;
    // Counted, so a test can tell a missing end (0) from a repeated one (2 or more).
    void endEncoding() override { ++endCount; }

    std::vector<RecordedDraw> draws;
    std::vector<RecordedStateChange> changes;
    int endCount = 0;

private:
    RecordedDraw& Draw(Primitive primitive, std::size_t count, std::size_t instances);

    bool copy_;
    // Carries over from draw to draw; its own bytes, indices and counts are never filled.
    RecordedDraw state_;
    std::size_t offsets_[3] = {};
};

class RecordingCommandBuffer final : public CommandBuffer {
public:
    explicit RecordingCommandBuffer(bool copyContents) : copy_(copyContents) {}
    RenderCommandEncoder* renderCommandEncoder(const RenderPassDescriptor& pass) override;
    void presentDrawable() override { presented = true; }
    void addCompletedHandler(std::function<void()> handler) override { handlers_.push_back(std::move(handler)); }
    // Only sets the flag; handlers run when complete() is called, so a test decides when the work
    // counts as done.
    void commit() override { committed = true; }
    /** Runs the completion handlers, as the GPU would when done. */
    void complete();

    std::vector<std::unique_ptr<RecordingEncoder>> encoders;
    std::vector<RenderPassDescriptor> passes;
    bool presented = false;
    bool committed = false;

private:
    bool copy_;
    std::vector<std::function<void()>> handlers_;
};

class RecordingCommandQueue final : public CommandQueue {
public:
    explicit RecordingCommandQueue(bool copyContents) : copy_(copyContents) {}
    std::shared_ptr<CommandBuffer> commandBuffer() override;
    // Shared ownership keeps each command buffer readable after its user drops it, and the list
    // grows until forget().
    std::vector<std::shared_ptr<RecordingCommandBuffer>> buffers;
    /** Drops the buffers noted so far (a benchmark keeps memory flat with it). */
    void forget() { buffers.clear(); }

private:
    bool copy_;
};

class RecordingDevice final : public Device {
public:
    explicit RecordingDevice(std::string name = "Recording GPU", bool copyContents = true)
        : name_(std::move(name)), copy_(copyContents) {}
    std::string name() const override { return name_; }
    std::shared_ptr<Buffer> newBuffer(std::size_t length) override;
    std::shared_ptr<Texture> newTexture(const Image& image, bool originBottomLeft) override;
    std::unique_ptr<CommandQueue> newCommandQueue() override;
    std::shared_ptr<PipelineState> newRenderPipelineState(PipelineKind kind) override;
    std::shared_ptr<DepthStencilState> newDepthStencilState(StencilKind kind) override;
    std::shared_ptr<SamplerState> newSamplerState(Filter filter) override;

    /** Buffers made so far, and buffers and textures alive now. */
    long buffersCreated = 0;
    // Raised by constructors and lowered by destructors, so both counts are back at 0 once
    // everything is released. Atomic, as a last release may come on another thread.
    std::atomic<long> liveBuffers{0};
    std::atomic<long> liveTextures{0};
    /** The queue made last (owned by its caller). */
    RecordingCommandQueue* lastQueue = nullptr;

private:
    std::string name_;
    bool copy_;
};

/** A view of a fixed size in points and a content scale; no drawable when `hasDrawable` is off. */
class RecordingView final : public View {
public:
    RecordingView(double widthPoints, double heightPoints, double scale = 1.0)
        : width_(widthPoints), height_(heightPoints), scale_(scale) {}
    void setBounds(double widthPoints, double heightPoints) { width_ = widthPoints, height_ = heightPoints; }
    void setContentScaleFactor(double scale) { scale_ = scale; }
    double boundsWidth() const override { return width_; }
    double boundsHeight() const override { return height_; }
    double contentScaleFactor() const override { return scale_; }
    // Truncates: 100.5 points at scale 1.5 make 150.75, so 150 pixels.
    int drawableWidth() const override { return int(width_ * scale_); }
    int drawableHeight() const override { return int(height_ * scale_); }
    bool currentRenderPassDescriptor(RenderPassDescriptor& pass) override;
    bool hasDrawable = true;

private:
    double width_, height_, scale_;
};

} // namespace platform::gpu
