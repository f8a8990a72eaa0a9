#pragma once

#include "brimvale/base/FObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IHostClasses.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** The host application object of the in-process effect host: its name, messages and the value
    objects of the controllers, and the platform singleton. No other host service. */
class AudioHost final : public FObject, public IHostApplication, public IHostClasses {
    BRIMVALE_CLASS(AudioHost, FObject)
public:
    static constexpr const char* kHostName = "KRNVWrapper";

    /** The process-wide host, or null (no reference added). */
    static AudioHost* instance();
    /** Sets the process-wide host (the caller's reference moves to it); null clears it. */
    static void setInstance(AudioHost* host);

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(FObject)

    /** "KRNVWrapper", terminated. */
    tresult hostName(char16_t name[128]) override;
    /** A new AudioMessage when both ids are the IMessage id; else 1, `obj` unchanged. */
    tresult createInstance(const FUID* classId, const FUID* interfaceId, void** obj) override;
    /** A new value of one of the five value classes (as IValue2), or the platform singleton
        (as IPlatform, one reference added) for the IPlatform id; else 1, `obj` unchanged. */
    tresult createInstance(const FUID& classId, void** obj) override;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
