#include "brimvale/sdk/kmx/ModuleContext.h"

#include <gtest/gtest.h>

#include "brimvale/base/IUpdateHandler.h"
#include "brimvale/sdk/host/IHostClasses.h"

using namespace Brimvale;
using namespace Brimvale::Kmx;

namespace {

/** An outside update handler: it does not clear the process-wide pointer itself. */
class OutsideHandler final : public FObject, public IUpdateHandler {
public:
    tresult findInterface(const FUID& iid, void** obj) override {
        if (iid == IUpdateHandler::iid) return answerInterface(static_cast<IUpdateHandler*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    using FObject::addDependent;
    using FObject::removeDependent;
    tresult addDependent(FUnknown*, IDependent*) override { return kResultOk; }
    tresult removeDependent(FUnknown*, IDependent*) override { return kResultOk; }
    tresult triggerUpdates(FUnknown*, int32_t) override { return kResultOk; }
    tresult deferUpdates(FUnknown*, int32_t) override { return kResultOk; }
};

/** A host context whose class creation hands out one update handler and counts the fetches. */
class HostDouble final : public FObject, public IHostClasses {
public:
    tresult findInterface(const FUID& iid, void** obj) override {
        if (iid == IHostClasses::iid) return answerInterface(static_cast<IHostClasses*>(this), obj);
        return FObject::findInterface(iid, obj);
    }
    BRIMVALE_REFCOUNT_METHODS(FObject)
    tresult createInstance(const FUID& classId, void** obj) override {
        ++fetches;
        if (classId != IUpdateHandler::iid || handler == nullptr) return kResultFalse;
        handler->retain();
        *obj = static_cast<IUpdateHandler*>(handler);
        return kResultOk;
    }
    int fetches = 0;
    OutsideHandler* handler = nullptr;
};

TEST(ModuleContext, CountsStartsAndFetchesTheServicesOnce) {
    EXPECT_FALSE(initModuleContext(nullptr));
    FObject noClasses;
    EXPECT_FALSE(initModuleContext(&noClasses));
    EXPECT_EQ(moduleUseCount(), 0);

    HostDouble host;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(initModuleContext(static_cast<IHostClasses*>(&host)));
    EXPECT_EQ(moduleUseCount(), 3);
    EXPECT_EQ(host.fetches, 6); // services 1 to 4, the update handler and service 6
    EXPECT_EQ(moduleHostClasses(), static_cast<IHostClasses*>(&host));
    EXPECT_EQ(moduleClockService(), nullptr);
    for (int i = 0; i < 3; ++i)
        exitModuleContext();
    EXPECT_EQ(moduleHostClasses(), nullptr);
    exitModuleContext(); // one too many does nothing
    EXPECT_EQ(moduleUseCount(), 0);
    EXPECT_TRUE(initModuleContext(static_cast<IHostClasses*>(&host)));
    EXPECT_EQ(host.fetches, 12);
    exitModuleContext();
    host.retain();
    EXPECT_EQ(host.release(), 1u); // every reference it gave is back
}

TEST(ModuleContext, TheHostsUpdateHandlerStopsBeingGlobalWhenTheModuleEnds) {
    IUpdateHandler* earlier = globalUpdateHandler(); // of an earlier test in this process
    clearGlobalUpdateHandler(earlier);
    HostDouble host;
    host.handler = new OutsideHandler();
    ASSERT_TRUE(initModuleContext(static_cast<IHostClasses*>(&host)));
    EXPECT_EQ(globalUpdateHandler(), static_cast<IUpdateHandler*>(host.handler));
    exitModuleContext();
    // The host still holds its handler; the process no longer points at it, so ending it
    // later leaves nothing dangling.
    EXPECT_EQ(globalUpdateHandler(), nullptr);
    EXPECT_EQ(host.handler->release(), 0u);
    installGlobalUpdateHandler(earlier);
}

} // namespace
