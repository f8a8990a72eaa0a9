#pragma once

#include "brimvale/sdk/kmx/BusLists.h"
#include "brimvale/sdk/kmx/ComponentBase.h"
#include "brimvale/sdk/kmx/IComponent.h"

namespace Brimvale::Kmx::inline BRIMVALE_SIDE {

/** A processor as the host sees it: ComponentBase with four bus lists and the controller class
    id. The operations a derived class supplies answer 3 (or 0 for setActive). */
class Component : public ComponentBase, public IComponent {
    BRIMVALE_CLASS(Component, ComponentBase)
public:
    tresult findInterface(const FUID& iid, void** obj) override;
    BRIMVALE_REFCOUNT_METHODS(ComponentBase)

    tresult initialize(FUnknown* context) override;
    /** Releases every bus, then ComponentBase's terminate. */
    tresult terminate() override;

    /** 1 while no controller class id is set. */
    tresult getControllerClassId(uint8_t classId[16]) override;
    tresult setIoMode(int32_t) override { return kNotImplemented; }
    int32_t getBusCount(int32_t mediaType, int32_t direction) override;
    tresult getBusInfo(int32_t mediaType, int32_t direction, int32_t index, BusInfo& info) override;
    tresult getRoutingInfo(void*, void*) override { return kNotImplemented; }
    tresult activateBus(int32_t mediaType, int32_t direction, int32_t index, bool state) override;
    tresult setActive(bool) override { return kResultOk; }
    tresult setState(IBStream*) override { return kNotImplemented; }
    tresult getState(IBStream*) override { return kNotImplemented; }

protected:
    FUID controllerClass_;
    BusLists buses_;
};

} // namespace Brimvale::Kmx::inline BRIMVALE_SIDE
