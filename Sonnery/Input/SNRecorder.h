#pragma once

#include <cstdint>

namespace tonaro {

/** Records inputs to WAV files. Minimal form: the calls the engine root makes. */
class SNRecorder {
public:
    SNRecorder() = default;
    virtual ~SNRecorder() = default;
    SNRecorder(const SNRecorder&) = delete;
    SNRecorder& operator=(const SNRecorder&) = delete;

    /** The recorder accepts input. */
    virtual bool recording() const { return false; }
    virtual void setRecording(bool /*recording*/) {}
    /** Audio thread. One block of one input (1 or 2 channels); `timeStamp` is host time. */
    virtual void receiveInputType(int /*type*/, uint32_t /*inputId*/, bool /*stereo*/, float** /*buffers*/,
                                  uint32_t /*length*/, uint64_t /*timeStamp*/) {}
};

} // namespace tonaro
