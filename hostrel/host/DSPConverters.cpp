/*
 * Converts numbers to and from the words a process block holds, through the Store and Load
 * helpers, and reports the bytes used so that a caller can step through packed data.
 */
#include "hostrel/host/DSPConverters.h"

#include <cmath>
#include <cstring>

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr double kFixScale = 2147483648.0;
constexpr double kFixMax = 2147483647.0;
constexpr double kFixMin = -2147483648.0;
constexpr double kFixUnit = 4.65661287308e-10;

template <typename T> int Store(const T& value, void* destination) {
    // Copying bytes lets the destination have any alignment.
    std::memcpy(destination, &value, sizeof(T));
    return int(sizeof(T));
}

template <typename T> T Load(const void* source) {
    T value;
    std::memcpy(&value, source, sizeof(T));
    return value;
}

} // namespace

int Double_to_DSP(double value, void* destination) {
    return Store(float(value), destination);
}

int DSP_to_Double(const void* source, double& value) {
    value = Load<float>(source);
    return 4;
}

int Long_to_DSP(int32_t value, void* destination) {
    return Store(value, destination);
}

int DSP_to_Long(const void* source, int32_t& value) {
    value = Load<int32_t>(source);
    return 4;
}

int Double_to_DSPFix(double value, void* destination) {
    double scaled = value * kFixScale;
    if (std::isnan(scaled)) scaled = kFixMin;
    // Limiting comes before the cast, as an out-of-range double has no defined int32_t value: 0.5
    // scales to 1073741824, while 1.0 scales to 2147483648 and is held at 2147483647.
    scaled = std::fmin(std::fmax(scaled, kFixMin), kFixMax);
    return Store(int32_t(std::floor(scaled + 0.5) > kFixMax ? kFixMax : std::floor(scaled + 0.5)), destination);
}

int DSPFix_to_Double(const void* source, double& value) {
    // The unit is a rounded decimal, so values read back are very close but not exact.
    value = double(Load<int32_t>(source)) * kFixUnit;
    return 4;
}

int Double_to_DNative(double value, void* destination, void*) {
    return Store(value, destination);
}

int DNative_to_Double(const void* source, const void*, double& value) {
    value = Load<double>(source);
    return 8;
}

} // namespace qrQuarviV12_6_0_140
