#pragma once
// The resource container from which a stream's images are loaded.

#include <cstdint>

#include "quarvilib/foundation/files/ZCStPath.h"

namespace qrQuarviV12_6_0_140::qrGS {

class ZCGraphicStreamEngineBase;

/** A container over one folder, shared by use count within a pass of the interpreter. It opens
    the folder itself until the resource manager's containers take over that part; renderers
    derive their own and create it in NewResContainerData. */
class ZCStResContainerGraphicStream {
public:
    ZCStResContainerGraphicStream(const FM::ZCStPath& folder, ZCGraphicStreamEngineBase* engine);
    virtual ~ZCStResContainerGraphicStream() = default;
    ZCStResContainerGraphicStream(const ZCStResContainerGraphicStream&) = delete;
    ZCStResContainerGraphicStream& operator=(const ZCStResContainerGraphicStream&) = delete;

    /** Whether the container can serve images. */
    virtual bool IsValid() const { return m_ErrorCode == 0; }
    /** 0, or why the folder could not be opened. */
    virtual int GetErrorCode() const { return m_ErrorCode; }
    const FM::ZCStPath& GetFolder() const { return m_Folder; }

    std::int64_t m_UseCount = 1; // resource-folder records that named it in the current pass
    ZCGraphicStreamEngineBase* m_Engine; // not owned

private:
    FM::ZCStPath m_Folder;
    int m_ErrorCode;
};

} // namespace qrQuarviV12_6_0_140::qrGS
