#include "quarvilib/foundation/utils/CPUTypeClassification.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t kAvx512 = 0x40000;
constexpr uint32_t kAvx = 0x20000;
constexpr uint32_t kMultiCore = 0x4000;
constexpr uint32_t kFeature2000 = 0x2000;
constexpr uint32_t kFeature400 = 0x400;

/** The feature-bit types, tested from the highest; the two lowest differ by vendor. */
uint32_t byFeatures(uint32_t features, uint32_t type2000, uint32_t type400, uint32_t none) {
    if (features & kAvx512) return 12;
    if (features & kAvx) return 11;
    if (features & kMultiCore) return 10;
    if (features & kFeature2000) return type2000;
    if (features & kFeature400) return type400;
    return none;
}

bool isOneOf(uint32_t value, std::initializer_list<uint32_t> values) {
    for (uint32_t candidate : values)
        if (candidate == value) return true;
    return false;
}

uint32_t classifyIntel(uint32_t family, uint32_t model, uint32_t features) {
    if (family == 4 || family == 5) return 0;
    if (family == 6) {
        if (isOneOf(model, {7, 8, 10, 11})) return 4;
        if (isOneOf(model, {14, 15, 22, 23})) return 10;
        if (isOneOf(model, {9, 13})) return 7;
    }
    if (family == 15) {
        if (isOneOf(model, {1, 2})) return 5;
        if (isOneOf(model, {3, 6})) return 8;
    }
    return byFeatures(features, 5, 4, 0);
}

} // namespace

uint32_t ClassifyCPUType(const char* vendor, uint32_t family, uint32_t model, uint32_t features) {
    if (std::strcmp(vendor, "AuthenticAMD") == 0) return family <= 5 ? 1 : byFeatures(features, 6, 3, 2);
    if (std::strcmp(vendor, "GenuineIntel") == 0) return classifyIntel(family, model, features);
    return 0;
}
