/*
 * Moves a display value toward a target step by step and sets that target back to 1 when a reset
 * message arrives. The controller registers itself as an idle handler on initialize and must be
 * removed again in terminate, before the base class shuts down.
 */
#include "brimvale/effects/pluginset/ReductionDisplayController.h"

#include <cstring>

#include "brimvale/base/Binding/IValue2.h"
#include "brimvale/effects/pluginset/HostPlatform.h"
#include "brimvale/sdk/host/IMessage.h"
#include "brimvale/sdk/host/IPlatform.h"

namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE {

using namespace Brimvale::Kmx;

namespace {
constexpr const char* kResetReductionMessage = "resetGRMeter";
}

tresult ReductionDisplayController::initialize(FUnknown* context) {
    const tresult result = EditController2Vu::initialize(context);
    if (IPlatform* platform = hostPlatformOf(hostContext())) {
        // Remembers success, so that terminate removes only a registration that was made.
        idleRegistered = platform->addIdleHandler(this) == kResultOk;
        platform->release();
    }
    return result;
}

tresult ReductionDisplayController::terminate() {
    if (idleRegistered) {
        if (IPlatform* platform = hostPlatformOf(hostContext())) {
            platform->removeIdleHandler(this);
            platform->release();
        }
        idleRegistered = false;
    }
    return EditController2Vu::terminate();
}

tresult ReductionDisplayController::notify(IMessage* message) {
    // A null message or one without an id goes on to the base class.
    if (message != nullptr && message->messageId() != nullptr &&
        std::strcmp(message->messageId(), kResetReductionMessage) == 0) {
        target = 1.0f;
        return kResultOk;
    }
    return EditController2Vu::notify(message);
}

void ReductionDisplayController::moveDisplayTowardTarget(int32_t displayId) {
    Binding::IValue2* display = valueOf(uint32_t(displayId));
    if (display == nullptr) return;
    const float x = display->getNormalized();
    // Rises by at most one step per call and ends exactly on the target; a target below x is taken
    // at once.
    display->setNormalizedEx(target - x > kDisplayRecoveryStep ? x + kDisplayRecoveryStep : target, false);
}

} // namespace Brimvale::PluginSet::DynamicsPlugin::inline BRIMVALE_SIDE
