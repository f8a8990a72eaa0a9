// The plug-in value keys a host sends: the first byte picks the call (text or byte read, type
// information, text or byte write), the key runs to the first zero byte, the rest is the data.
// Every call answers one of its codes, and no text outgrows its capacity.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "tests/quarvilib/support/TestAlgorithm.h"
#include "tests/quarvilib/support/TestValueGUI.h"

namespace {

namespace qr = qrQuarviV12_6_0_140;

bool IsAnswer(int code) {
    return code == qr::eNoErr || code == qr::eValueNotFound || code == qr::eValueWrongSize;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const auto* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t rest = size - 1;
    const std::size_t keyLength = strnlen(text, rest);
    const std::string key(text, keyLength);
    const std::vector<char> payload(text + std::min(rest, keyLength + 1), text + rest);

    qr::ZTResContainerType* container = nullptr;
    tonaro::testing::TestAlgorithm algorithm(container);
    algorithm.Params().resize(2);
    algorithm.Params()[0].SetScaleLin(-24, 24, 0.001);
    algorithm.FinishCreate();
    algorithm.SetPluginValue_bool("GUI_resize_supported", true);
    const tonaro::testing::TestValueGUI gui(algorithm);

    int code = 0;
    switch (data[0] % 5) {
        case 0: {
            qr::ZCFixedString<63> value;
            code = algorithm.GetPluginValueStr(key.c_str(), value);
            if (value.size() > 63 || std::strlen(value.c_str()) != value.size()) __builtin_trap();
            break;
        }
        case 1: {
            std::vector<uint8_t> bytes(std::min<std::size_t>(payload.size(), 1024) + 1);
            code = algorithm.GetPluginValueBinary(key.c_str(), bytes.data(), bytes.size() - 1);
            break;
        }
        case 2: {
            qr::ZCFixedString<63> type;
            std::size_t bytes = 0;
            code = algorithm.GetPluginValueInfo(key.c_str(), type, bytes);
            break;
        }
        case 3: {
            const std::string value(payload.begin(), payload.end());
            code = algorithm.SetPluginValueStr(key.c_str(), value.c_str());
            break;
        }
        default:
            code = algorithm.SetPluginValueBinary(key.c_str(), payload.data(), payload.size());
            if (payload.empty() && code == qr::eMemNullPointer) code = 0;
            break;
    }
    if (!IsAnswer(code)) __builtin_trap();
    return 0;
}
