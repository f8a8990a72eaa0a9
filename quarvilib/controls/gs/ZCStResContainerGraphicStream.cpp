#include "quarvilib/controls/gs/ZCStResContainerGraphicStream.h"

namespace qrQuarviV12_6_0_140::qrGS {

namespace {
constexpr std::int32_t kOpenMode = 0;
constexpr std::uint32_t kNoFlags = 0;
} // namespace

ZCStResContainerGraphicStream::ZCStResContainerGraphicStream(const FM::ZCStPath& folder,
                                                             ZCGraphicStreamEngineBase* engine)
    : RM::ZCStResContainer(folder, kOpenMode, kNoFlags), m_Engine(engine) {}

} // namespace qrQuarviV12_6_0_140::qrGS
