/*
 * Implements a message as a thin layer over one attribute list, which it creates and releases with
 * itself. The id is an entry in that list, so it shares the key space with the attributes that
 * callers set through attributes().
 */
#include "brimvale/sdk/host/KmxMessage.h"

#include "brimvale/base/MetaClass.h"
#include "brimvale/sdk/host/KmxAttributeList.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

FUnknown* createMessage() {
    return static_cast<IMessage*>(new KmxMessage());
}

uint8_t classIdBytes[16] = {};

const uint8_t* bytesOf(const FUID& id) {
    // The bytes go to a static buffer because the caller gets a pointer to them; a second call
    // would overwrite the first id.
    id.copyBytesTo(classIdBytes);
    return classIdBytes;
}

const MetaClass messageRecord(nullptr, createMessage, bytesOf(KmxMessage::kClassId), nullptr);

} // namespace

KmxMessage::KmxMessage() : attributes_(new KmxAttributeList()) {}

KmxMessage::~KmxMessage() {
    attributes_->release();
}

tresult KmxMessage::findInterface(const FUID& iid, void** obj) {
    if (iid == IMessage::iid) return answerInterface(static_cast<IMessage*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

CmObject* KmxMessage::clone() const {
    auto* copy = new KmxMessage();
    // This carries the id across too, as it is one of the attributes.
    attributes_->values().copyTo(copy->attributes_->values());
    return copy;
}

const char* KmxMessage::messageId() {
    return attributes_->values().getString8(kIdAttribute);
}

void KmxMessage::setMessageId(const char* id) {
    attributes_->values().setString8(kIdAttribute, id);
}

IAttributeList* KmxMessage::attributes() {
    return attributes_;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
