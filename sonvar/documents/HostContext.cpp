/*
 * Provides the single host object that processors ask for new objects and messages. It is made on
 * first use and given back when the program exits. Both creation calls leave the caller with one
 * reference to release.
 */
#include "sonvar/documents/HostContext.h"

// Messages of the synth side, the side the engine's processors take them on.
#undef BRIMVALE_SIDE_APP
#ifndef BRIMVALE_SIDE_SYNTH
#define BRIMVALE_SIDE_SYNTH 1
#endif

#include <cstdlib>

#include "brimvale/base/ClassFactory.h"
#include "brimvale/sdk/host/KmxMessage.h"

namespace Sonvar {

namespace {

HostContext* hostContextInstance = nullptr;

void releaseHostContextAtExit() {
    HostContext* context = hostContextInstance;
    // Cleared before the release, so that nothing run by it finds the old object through this
    // pointer.
    hostContextInstance = nullptr;
    if (context != nullptr) context->release();
}

} // namespace

HostContext* HostContext::instance() {
    // A local static is initialised once even with several threads, so one object is made and one
    // exit handler registered for its one reference.
    static HostContext* const made = [] {
        hostContextInstance = new HostContext;
        std::atexit(releaseHostContextAtExit);
        return hostContextInstance;
    }();
    return made;
}

Brimvale::tresult HostContext::findInterface(const Brimvale::FUID& iid, void** obj) {
    if (iid == Brimvale::Kmx::IHostClasses::iid)
        return answerInterface(static_cast<Brimvale::Kmx::IHostClasses*>(this), obj);
    if (iid == Brimvale::Kmx::IHostApplication::iid)
        return answerInterface(static_cast<Brimvale::Kmx::IHostApplication*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

Brimvale::tresult HostContext::createClassInstance(const Brimvale::FUID& classId, void** obj) {
    if (obj == nullptr) return Brimvale::kInvalidArgument;
    Brimvale::FUnknown* created = Brimvale::ClassFactory::instance()->createInstance(classId);
    *obj = created;
    if (created == nullptr) return Brimvale::kResultFalse;
    void* asked = nullptr;
    // A successful query adds a reference, so the one from creation is released; otherwise the
    // created pointer stays, still with its first reference.
    if (created->findInterface(classId, &asked) == Brimvale::kResultOk && asked != nullptr) {
        created->release();
        *obj = asked;
    }
    return Brimvale::kResultOk;
}

Brimvale::tresult HostContext::createMessageInstance(const Brimvale::FUID* classId, const Brimvale::FUID* interfaceId,
                                                     void** obj) {
    const Brimvale::FUID asked = classId != nullptr ? *classId : Brimvale::FUID();
    if (asked != Brimvale::Kmx::IMessage::iid || obj == nullptr) return Brimvale::kResultFalse;
    auto* message = new Brimvale::Kmx::KmxMessage;
    const Brimvale::FUID wanted = interfaceId != nullptr ? *interfaceId : Brimvale::FUID();
    const Brimvale::tresult result = message->findInterface(wanted, obj);
    // After a successful query the caller's reference keeps the message alive; after a failed one
    // this release destroys it.
    message->release();
    return result == Brimvale::kResultOk ? Brimvale::kResultOk : -1;
}

Brimvale::tresult HostContext::getName(char16_t name[128]) {
    // The name is left empty but reported as a success; the buffer must not be null.
    name[0] = 0;
    return Brimvale::kResultOk;
}

} // namespace Sonvar
