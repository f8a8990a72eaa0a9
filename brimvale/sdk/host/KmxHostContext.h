#pragma once

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IHostVersionPrivate.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A self-contained host context that makes KmxMessages. A static instance; its reference
    counting does nothing. Answers only IHostApplication and IHostVersionPrivate. */
class KmxHostContext final : public FObject, public IHostApplication, public IHostVersionPrivate {
    BRIMVALE_CLASS(KmxHostContext, FObject)
public:
    static constexpr int32_t kHostVersion = 9;

    /** The static instance. */
    static KmxHostContext& instance();

    tresult findInterface(const FUID& iid, void** obj) override;
    uint32_t retain() override { return 1; }
    uint32_t release() override { return 1; }

    /** The empty name. */
    tresult hostName(char16_t name[128]) override;
    /** A KmxMessage asked for `interfaceId`, when the class id is the IMessage id; else 1. */
    tresult createInstance(const FUID* classId, const FUID* interfaceId, void** obj) override;
    int32_t hostVersion() override { return kHostVersion; }
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
