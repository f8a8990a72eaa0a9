#include "quarvilib/foundation/utils/ClockServices.h"

#include <cmath>
#include <locale>

#include "platform/HostTime.h"

namespace qrQuarviV12_6_0_140::Utils {

namespace {

constexpr double kTicksPerSecond = 60.0;

} // namespace

double GetSecondsCount() {
    return double(platform::hostTime()) * 1e-9;
}

double GetTickExact() {
    return GetSecondsCount() * kTicksPerSecond;
}

double GetTickCount() {
    return std::floor(GetTickExact());
}

int GetCurrentDateAndTimeString(ZCFixedStringBase& out) {
    out.clear();
    out << PCurrentDateAndTime{};
    return 0;
}

int GetHashFromString(const ZCFixedString<127>& text, int64_t& hash) {
    const auto& collate = std::use_facet<std::collate<char>>(std::locale());
    hash = int64_t(collate.hash(text.c_str(), text.c_str() + text.size()));
    return 0;
}

} // namespace qrQuarviV12_6_0_140::Utils
