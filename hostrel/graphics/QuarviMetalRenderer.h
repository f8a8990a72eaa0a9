#pragma once
// The long-lived GPU objects of one plug-in view, which the view fills and the engine reads at
// every draw; and the records the draws hand to the shaders.
// Main thread, where the view fills it and the engine draws.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "hostrel/graphics/MetalMatrices.h"
#include "platform/Gpu.h"

namespace qrQuarviV12_6_0_140 {

namespace gpu = platform::gpu;

/** A plain holder; it has no behaviour of its own. */
struct QuarviMetalRenderer {
    std::shared_ptr<gpu::Device> systemDevice;
    std::unique_ptr<gpu::CommandQueue> commandQueue;
    std::shared_ptr<gpu::CommandBuffer> commandBuffer;
    gpu::RenderCommandEncoder* commandEncoder = nullptr; // owned by the command buffer
    std::shared_ptr<gpu::DepthStencilState> stencilUseState;
    std::shared_ptr<gpu::DepthStencilState> stencilDrawState;
    std::shared_ptr<gpu::SamplerState> linearTextureSamplerState;
    std::shared_ptr<gpu::SamplerState> nearestTextureSamplerState;
    std::shared_ptr<gpu::PipelineState> stencilPipelineState;
    std::shared_ptr<gpu::PipelineState> texturePipelineState;
    std::shared_ptr<gpu::PipelineState> vertexesPipelineState;
    std::shared_ptr<gpu::PipelineState> thickLinesPipelineState;
    std::shared_ptr<gpu::PipelineState> pointSeriesPipelineState;
    std::shared_ptr<gpu::PipelineState> vertexesXorPipelineState;
    std::shared_ptr<gpu::PipelineState> thickLinesXorPipelineState;
    gpu::View* metalView = nullptr; // not owned
    /** Decodes images into textures: the device. */
    gpu::Device* metalTextureLoader = nullptr;
};

namespace qrGS {

/** The uniform block of every draw, at vertex buffer 2. */
struct MetalDrawUniforms {
    float alpha = 0;
    float angleStep = 0;
    float startAngle = 0;
    std::int32_t segmentCount = 0;
    float2 halfExtent;
    std::uint8_t unused[8] = {};
    float4x4 projection;
    float4x4 modelView;
};
static_assert(sizeof(MetalDrawUniforms) == gpu::kUniformBlockSize && offsetof(MetalDrawUniforms, halfExtent) == 16 &&
              offsetof(MetalDrawUniforms, projection) == 32 && offsetof(MetalDrawUniforms, modelView) == 96);

struct MetalThickLineSegment {
    float2 start;
    float startDistance = 0;
    std::uint8_t unused1[4] = {};
    float2 end;
    float endDistance = 0;
    std::uint8_t unused2[4] = {};
};
static_assert(sizeof(MetalThickLineSegment) == 32 && offsetof(MetalThickLineSegment, end) == 16);

} // namespace qrGS
} // namespace qrQuarviV12_6_0_140
