/*
 * Keeps one shared record of the host's services behind a use count. The first successful start
 * gets the class-creation interface from the host and creates the services through it; later
 * starts only count, and the last exit releases what is held. The accessors return the stored
 * pointers without adding a reference, so a caller that keeps one past the last exit needs its
 * own. Nothing here is locked.
 */
#include "brimvale/sdk/kmx/ModuleContext.h"

#include "brimvale/base/IUpdateHandler.h"
#include "brimvale/sdk/host/IHostClasses.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

namespace {

struct Context {
    int32_t useCount = 0;
    IHostClasses* hostClasses = nullptr;
    FUnknown* service1 = nullptr;
    FUnknown* service2 = nullptr;
    FUnknown* service3 = nullptr;
    FUnknown* service4 = nullptr;
    IUpdateHandler* updateHandler = nullptr;
    bool installedUpdateHandler = false;
    FUnknown* service6 = nullptr;
    FUnknown* settings = nullptr;
};

Context context;

// Needs context.hostClasses to be set. A refused creation becomes null rather than an error, which
// lets a start succeed with services absent.
template <class T> T* fetch(const FUID& id) {
    void* object = nullptr;
    if (context.hostClasses->createInstance(id, &object) != kResultOk) return nullptr;
    return static_cast<T*>(object);
}

template <class T> void releaseAndClear(T*& object) {
    if (object != nullptr) object->release();
    object = nullptr;
}

} // namespace

bool initModuleContext(FUnknown* hostContext) {
    // `hostContext` is not looked at on this path, so even null succeeds once the module is
    // started.
    if (context.useCount > 0) {
        ++context.useCount;
        return true;
    }
    if (hostContext != nullptr) {
        void* classes = nullptr;
        // Leaves before the count goes up, so a failed start must not be paired with an exit.
        if (hostContext->findInterface(IHostClasses::iid, &classes) != kResultOk || classes == nullptr) return false;
        context.hostClasses = static_cast<IHostClasses*>(classes);
    } else if (context.hostClasses == nullptr) {
        return false;
    }
    ++context.useCount;
    context.service1 = fetch<FUnknown>(HostServiceIds::kService1);
    context.service2 = fetch<FUnknown>(HostServiceIds::kService2);
    context.service3 = fetch<FUnknown>(HostServiceIds::kService3);
    context.service4 = fetch<FUnknown>(HostServiceIds::kService4);
    context.updateHandler = fetch<IUpdateHandler>(IUpdateHandler::iid);
    // Remembered so that the exit withdraws the handler only if this module put it in place.
    context.installedUpdateHandler =
        context.updateHandler != nullptr && installGlobalUpdateHandler(context.updateHandler);
    context.service6 = fetch<FUnknown>(HostServiceIds::kService6);
    void* settings = nullptr;
    if (context.hostClasses->findInterface(HostServiceIds::kSettings, &settings) == kResultOk)
        context.settings = static_cast<FUnknown*>(settings);
    return true;
}

void exitModuleContext() {
    if (context.useCount <= 0) return;
    // After two starts the first exit goes from 2 to 1 and returns here; the second reaches 0 and
    // releases.
    if (--context.useCount > 0) return;
    // Cleared to null as well, so a start after this needs a host context again.
    releaseAndClear(context.hostClasses);
    releaseAndClear(context.service1);
    releaseAndClear(context.service2);
    releaseAndClear(context.service3);
    releaseAndClear(context.service4);
    if (context.updateHandler != nullptr) {
        // The module stops using the handler it installed, whether or not the host keeps it
        // alive; a handler that ends with this release is cleared in any case.
        IUpdateHandler* handler = context.updateHandler;
        // Asked before the clear below, which could change the answer.
        const bool isGlobal = globalUpdateHandler() == handler;
        if (context.installedUpdateHandler) clearGlobalUpdateHandler(handler);
        context.installedUpdateHandler = false;
        context.updateHandler = nullptr;
        if (handler->release() == 0 && isGlobal) clearGlobalUpdateHandler(handler);
    }
    releaseAndClear(context.service6);
    releaseAndClear(context.settings);
}

int32_t moduleUseCount() {
    return context.useCount;
}

IHostClasses* moduleHostClasses() {
    return context.hostClasses;
}

FUnknown* moduleClockService() {
    return context.service3;
}

IUpdateHandler* moduleUpdateHandler() {
    return context.updateHandler;
}

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
