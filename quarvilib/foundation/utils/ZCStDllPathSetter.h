#pragma once
// Points the loader at an extra library folder for a scope; the loader here needs none.

namespace qrQuarviV12_6_0_140::FM {
class ZCStPath;
}

namespace qrQuarviV12_6_0_140::Utils {

/** Does nothing on this platform. */
class ZCStDllPathSetter final {
public:
    ZCStDllPathSetter(const FM::ZCStPath&, const char*) {}
    ZCStDllPathSetter(const ZCStDllPathSetter&) = delete;
    ZCStDllPathSetter& operator=(const ZCStDllPathSetter&) = delete;
};

} // namespace qrQuarviV12_6_0_140::Utils
