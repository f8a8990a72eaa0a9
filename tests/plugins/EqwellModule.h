#pragma once
// The equaliser module loaded as the shell loads it (by path, functions by name), and the
// process-memory images its process functions run on.
#include <cstring>
#include <string>
#include <vector>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/utils/DynamicLibraries.h"
#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"
#include "quarvilib/runtime/src/QuarviSoundBuf.h"

namespace tonaro::testing {

namespace qrpm = qrQuarviV12_6_0_140::ZPAPI_PROCESS_MEMORY;

class EqwellModule {
public:
    static EqwellModule& Get() {
        static EqwellModule module;
        return module;
    }
    qrQuarviV12_6_0_140::ZTNativeDLLRefType* Handle() const { return handle_; }
    void* Symbol(const char* name) const { return qrQuarviV12_6_0_140::Utils::GetSymbolIfExist(handle_, name); }
    template <typename Function> Function* Function_(const char* name) const {
        return reinterpret_cast<Function*>(Symbol(name));
    }
    qrpm::NativeProcessFunction Process(const char* name) const {
        return reinterpret_cast<qrpm::NativeProcessFunction>(Symbol(name));
    }

private:
    EqwellModule() { qrQuarviV12_6_0_140::Utils::LoadDLL(qrQuarviV12_6_0_140::FM::ZCStPath(TONARO_EQWELL_MODULE), handle_); }
    qrQuarviV12_6_0_140::ZTNativeDLLRefType* handle_ = nullptr;
};

/** Byte images of one variant's coefficient and state memory, with typed access. */
struct EqwellImages {
    std::vector<char> coefs;
    std::vector<char> states;

    EqwellImages(std::size_t coefBytes, std::size_t stateBytes) : coefs(coefBytes, 0), states(stateBytes, 0) {}
    template <typename T> void Put(std::vector<char>& image, std::size_t at, T value) {
        std::memcpy(image.data() + at, &value, sizeof value);
    }
    template <typename T> T Read(const std::vector<char>& image, std::size_t at) const {
        T value;
        std::memcpy(&value, image.data() + at, sizeof value);
        return value;
    }
};

/** Runs one block through a process function over separate channel buffers. */
inline void RunBlock(qrpm::NativeProcessFunction process, EqwellImages& images, std::vector<std::vector<float>>& in,
                     std::vector<std::vector<float>>& out) {
    qrpm::QuarviSoundBuf inputs[2];
    qrpm::QuarviSoundBuf outputs[2];
    for (std::size_t ch = 0; ch < in.size(); ++ch) {
        inputs[ch].pData = in[ch].data();
        outputs[ch].pData = out[ch].data();
    }
    qrpm::sNativeShellInfo shell;
    int processed = -1;
    process(inputs, int(in.size()), int(in[0].size()), outputs, int(out.size()), &processed, images.coefs.data(),
            images.states.data(), nullptr, &shell);
}

} // namespace tonaro::testing
