#pragma once

#include "brimvale/base/CmObject.h"
#include "brimvale/sdk/Kmx.h"
#include "brimvale/sdk/host/IMessage.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

class KmxAttributeList;

/** A message whose id is the 8-bit text attribute "KmxMessageID" of its own attribute list.
    Registered with the class registry by kClassId (without a name). */
class KmxMessage final : public CmObject, public IMessage {
    BRIMVALE_CLASS(KmxMessage, CmObject)
public:
    static constexpr FUID kClassId{0x782AD944, 0x33B47C84, 0x678A615C, 0xB7AD2CC0};
    static constexpr const char* kIdAttribute = "KmxMessageID";

    KmxMessage();
    ~KmxMessage() override;

    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** A new message with copies of id and attributes. */
    CmObject* clone() const override;

    const char* messageId() override;
    void setMessageId(const char* id) override;
    IAttributeList* attributes() override;

private:
    KmxAttributeList* attributes_; // one reference
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
