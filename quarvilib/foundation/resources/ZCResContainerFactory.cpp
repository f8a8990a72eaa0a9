/*
 * Picks the container class from the type in the information: both known types share the bundle
 * class, and any other value yields a null pointer.
 */
#include "quarvilib/foundation/resources/ZCResContainerFactory.h"

#include "quarvilib/foundation/resources/ZCResContainer_Bundle.h"

namespace qrQuarviV12_6_0_140 {

std::unique_ptr<ZCResContainer_Base> ZCResContainerFactory::Create(const ZCResContainerInfo& info) {
    switch (info.fContainerType) {
    case eBundleContainer:
    case eNativeContainer:
        return std::make_unique<ZCResContainer_Bundle>(info);
    default:
        return nullptr;
    }
}

} // namespace qrQuarviV12_6_0_140
