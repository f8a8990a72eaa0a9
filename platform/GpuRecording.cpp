/*
 * Records rendering commands by keeping a running state in the encoder and copying it into a new
 * entry at each draw. The setters change only that state, though scissor and stencil reference
 * calls are also logged one by one. Queues and command buffers keep the objects they hand out, so
 * a test can inspect them afterwards.
 */
#include "platform/GpuRecording.h"

#include <cstring>

namespace platform::gpu {

RecordingBuffer::RecordingBuffer(std::size_t length, std::atomic<long>& live) : bytes_(length), live_(live) { ++live_; }
RecordingBuffer::~RecordingBuffer() { --live_; }

RecordingTexture::RecordingTexture(const Image& image, bool originBottomLeft, std::atomic<long>& live)
    : image_(image), live_(live) {
    if (originBottomLeft) {
        // Flips the rows so that texture row 0 is the image's last: with height 3, rows 0, 1, 2
        // take image rows 2, 1, 0. Each pixel is 4 bytes.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(image_.at(0, y), image.at(0, image.height - 1 - y), std::size_t(image.width) * 4);
    }
    ++live_;
}
RecordingTexture::~RecordingTexture() { --live_; }

void RecordingEncoder::setRenderPipelineState(PipelineState* state) {
    // A null state only clears the flag; the kind set before stays in state_.pipeline, so read it
    // only when hasPipeline is true.
    state_.hasPipeline = state != nullptr;
    if (state) state_.pipeline = state->kind();
}

void RecordingEncoder::setDepthStencilState(DepthStencilState* state) {
    if (state) state_.stencil = state->kind();
}

void RecordingEncoder::setStencilReferenceValue(uint32_t value) {
    state_.stencilReference = value;
    changes.push_back({RecordedStateChange::StencilReference, {}, value, draws.size()});
}

void RecordingEncoder::setScissorRect(const ScissorRect& rect) {
    state_.scissor = rect;
    state_.hasScissor = true;
    changes.push_back({RecordedStateChange::Scissor, rect, 0, draws.size()});
}

void RecordingEncoder::setVertexBuffer(Buffer* buffer, std::size_t offset, int index) {
    // There are three slots, so other indices are dropped. A null buffer within range unbinds its
    // slot.
    if (index < 0 || index > 2) return;
    state_.buffers[index] = buffer;
    offsets_[index] = offset;
}

void RecordingEncoder::setFragmentTexture(Texture* texture, int index) {
    if (index == 0) state_.texture = texture;
}

void RecordingEncoder::setFragmentSamplerState(SamplerState* sampler, int index) {
    if (index != 0 || !sampler) return;
    state_.filter = sampler->filter();
    state_.hasSampler = true;
}

// Returns a reference into draws, which the next draw may invalidate as the vector grows; callers
// fill in their remaining fields at once.
RecordedDraw& RecordingEncoder::Draw(Primitive primitive, std::size_t count, std::size_t instances) {
    RecordedDraw& draw = draws.emplace_back();
    draw.pipeline = state_.pipeline;
    draw.hasPipeline = state_.hasPipeline;
    draw.stencil = state_.stencil;
    draw.stencilReference = state_.stencilReference;
    draw.scissor = state_.scissor;
    draw.hasScissor = state_.hasScissor;
    draw.cull = state_.cull;
    draw.texture = state_.texture;
    draw.filter = state_.filter;
    draw.hasSampler = state_.hasSampler;
    draw.primitive = primitive;
    draw.count = count;
    draw.instances = instances;
    for (int i = 0; i < 3; ++i) {
        draw.buffers[i] = state_.buffers[i];
        // The bytes are copied now because the caller may rewrite the buffer before the recording
        // is read. A 64-byte buffer bound at offset 16 yields 48 bytes; an offset past the end
        // yields none.
        if (!copy_ || !state_.buffers[i] || offsets_[i] > state_.buffers[i]->length()) continue;
        const auto* bytes = static_cast<const uint8_t*>(state_.buffers[i]->contents());
        draw.bytes[i].assign(bytes + offsets_[i], bytes + state_.buffers[i]->length());
    }
    return draw;
}

void RecordingEncoder::drawPrimitives(Primitive primitive, std::size_t start, std::size_t count, std::size_t instances) {
    // The copied bytes begin at the bound offset, not at start, so the first vertex drawn is
    // element start of the copy.
    Draw(primitive, count, instances).start = start;
}

void RecordingEncoder::drawIndexedPrimitives(Primitive primitive, std::size_t indexCount, Buffer* indices,
                                             std::size_t indexOffset, std::size_t instances) {
    RecordedDraw& draw = Draw(primitive, indexCount, instances);
    draw.indexed = true;
    if (!copy_ || !indices) return;
    const auto* first = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(indices->contents()) + indexOffset);
    // Indices are 2 bytes each: a 12-byte buffer read from offset 4 has 4 left, so a draw asking
    // for 6 stores 4 while count stays 6. The inner min keeps the unsigned subtraction from
    // wrapping.
    std::size_t available = (indices->length() - std::min(indexOffset, indices->length())) / 2;
    draw.indices.assign(first, first + std::min(indexCount, available));
}

RenderCommandEncoder* RecordingCommandBuffer::renderCommandEncoder(const RenderPassDescriptor& pass) {
    passes.push_back(pass);
    // passes and encoders grow together, so one index serves both. The returned pointer survives
    // growth because the vector holds unique_ptrs.
    return encoders.emplace_back(std::make_unique<RecordingEncoder>(copy_)).get();
}

void RecordingCommandBuffer::complete() {
    // Moved out first, so a handler that adds another does not disturb the loop; the added one
    // waits for the next complete().
    auto handlers = std::move(handlers_);
    handlers_.clear();
    for (auto& handler : handlers) handler();
}

std::shared_ptr<CommandBuffer> RecordingCommandQueue::commandBuffer() {
    return buffers.emplace_back(std::make_shared<RecordingCommandBuffer>(copy_));
}

std::shared_ptr<Buffer> RecordingDevice::newBuffer(std::size_t length) {
    ++buffersCreated;
    return std::make_shared<RecordingBuffer>(length, liveBuffers);
}

std::shared_ptr<Texture> RecordingDevice::newTexture(const Image& image, bool originBottomLeft) {
    if (image.width <= 0 || image.height <= 0) return nullptr;
    return std::make_shared<RecordingTexture>(image, originBottomLeft, liveTextures);
}

std::unique_ptr<CommandQueue> RecordingDevice::newCommandQueue() {
    auto queue = std::make_unique<RecordingCommandQueue>(copy_);
    lastQueue = queue.get();
    return queue;
}

std::shared_ptr<PipelineState> RecordingDevice::newRenderPipelineState(PipelineKind kind) {
    return std::make_shared<PipelineState>(kind);
}

std::shared_ptr<DepthStencilState> RecordingDevice::newDepthStencilState(StencilKind kind) {
    return std::make_shared<DepthStencilState>(kind);
}

std::shared_ptr<SamplerState> RecordingDevice::newSamplerState(Filter filter) {
    return std::make_shared<SamplerState>(filter);
}

bool RecordingView::currentRenderPassDescriptor(RenderPassDescriptor& pass) {
    if (!hasDrawable) return false;
    pass = {true, LoadAction::DontCare, drawableWidth(), drawableHeight(), this};
    return true;
}

} // namespace platform::gpu
