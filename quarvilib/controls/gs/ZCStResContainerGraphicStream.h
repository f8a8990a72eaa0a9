#pragma once
// The resource container from which a stream's images are loaded.

#include <cstdint>

#include "quarvilib/foundation/files/ZCStPath.h"
#include "quarvilib/foundation/resources/ZCStResContainer.h"

namespace qrQuarviV12_6_0_140::qrGS {

class ZCGraphicStreamEngineBase;

/** A container opened through the resource manager over one folder, with no flags, and shared
    by use count within a pass of the interpreter. Renderers derive their own and create it in
    NewResContainerData. */
class ZCStResContainerGraphicStream : public RM::ZCStResContainer {
public:
    ZCStResContainerGraphicStream(const FM::ZCStPath& folder, ZCGraphicStreamEngineBase* engine);
    ~ZCStResContainerGraphicStream() override = default;

    std::int64_t m_UseCount = 1; // resource-folder records that named it in the current pass
    ZCGraphicStreamEngineBase* m_Engine; // not owned
};

} // namespace qrQuarviV12_6_0_140::qrGS
