#include "quarvilib/runtime/ZPAPI_PROCESS_MEMORY.h"

#include <cstring>

namespace qrQuarviV12_6_0_140 {
namespace {

template <typename T> int Store(T value, void* address) {
    std::memcpy(address, &value, sizeof value);
    return int(sizeof value);
}

template <typename T> T Load(const void* address) {
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

} // namespace

int DefaultConvertFrac(double value, void* address) {
    return Store(static_cast<float>(value), address);
}

int DefaultUnConvertFrac(const void* address, double& value) {
    value = Load<float>(address);
    return int(sizeof(float));
}

int DefaultConvertInt(int32_t value, void* address) {
    return Store(value, address);
}

int DefaultUnConvertInt(const void* address, int32_t& value) {
    value = Load<int32_t>(address);
    return int(sizeof(int32_t));
}

int DefaultConvertDFrac(double value, void* address, void*) {
    return Store(value, address);
}

int DefaultUnConvertDFrac(const void* address, const void*, double& value) {
    value = Load<double>(address);
    return int(sizeof(double));
}

} // namespace qrQuarviV12_6_0_140
