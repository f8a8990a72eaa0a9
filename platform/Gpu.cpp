/*
 * Chooses the GPU back end, falling back to a RecordingDevice when GLES3Device::create() gives
 * null.
 */
#include "platform/Gpu.h"

#include "platform/GpuGLES3.h"
#include "platform/GpuRecording.h"

namespace platform::gpu {

std::shared_ptr<Device> CreateSystemDefaultDevice() {
    if (auto device = GLES3Device::create()) return device;
    return std::make_shared<RecordingDevice>();
}

} // namespace platform::gpu
