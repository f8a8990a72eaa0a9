#pragma once
// Makes the container kind that a container information names.

#include <memory>

namespace qrQuarviV12_6_0_140 {

class ZCResContainer_Base;
class ZCResContainerInfo;

class ZCResContainerFactory final {
public:
    /** A bundle container for the bundle and native types; null for any other type. */
    static std::unique_ptr<ZCResContainer_Base> Create(const ZCResContainerInfo& info);
};

} // namespace qrQuarviV12_6_0_140
