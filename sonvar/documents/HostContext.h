#pragma once
// The one host context the documents hand to every module controller they create.

#include "brimvale/base/CmObject.h"
#include "brimvale/sdk/host/IHostApplication.h"
#include "brimvale/sdk/host/IHostClasses.h"

namespace Sonvar {

/** Stateless: creates registered classes and the messages controllers exchange with their
    processors, and names no host. */
class HostContext final : public Brimvale::CmObject,
                          public Brimvale::Kmx::IHostClasses,
                          public Brimvale::Kmx::IHostApplication {
    BRIMVALE_CLASS(HostContext, CmObject)
public:
    /** The process-wide object, made on first use; no reference for the caller. */
    static HostContext* instance();
    /** The object as the context handed to `initialize`. */
    Brimvale::FUnknown* unknown() { return static_cast<Brimvale::CmObject*>(this); }

    Brimvale::tresult findInterface(const Brimvale::FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(CmObject)

    /** A registered class by id: 0, or 1 and `obj` null. */
    Brimvale::tresult createClassInstance(const Brimvale::FUID& classId, void** obj);
    /** Only messages: 0 (or -1 without the interface); any other class 1, `obj` untouched. */
    Brimvale::tresult createMessageInstance(const Brimvale::FUID* classId, const Brimvale::FUID* interfaceId,
                                            void** obj);
    /** The empty name. */
    Brimvale::tresult getName(char16_t name[128]);

    // Interfaces
    Brimvale::tresult createInstance(const Brimvale::FUID& classId, void** obj) override {
        return createClassInstance(classId, obj);
    }
    Brimvale::tresult hostName(char16_t name[128]) override { return getName(name); }
    Brimvale::tresult createInstance(const Brimvale::FUID* classId, const Brimvale::FUID* interfaceId,
                                     void** obj) override {
        return createMessageInstance(classId, interfaceId, obj);
    }

private:
    HostContext() = default;
    ~HostContext() override = default;
};

} // namespace Sonvar
