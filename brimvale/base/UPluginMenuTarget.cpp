/*
 * Passes menu messages on to a plug-in's target and turns its answers into menu return codes,
 * holding one reference on the target from construction to destruction.
 */
#include "brimvale/base/UPluginMenuTarget.h"

#include "brimvale/base/FMessage.h"
#include "brimvale/base/UMenuItem.h"

namespace Brimvale {

namespace {

constexpr int32_t kLetTheEntryDecide = 3;

} // namespace

UPluginMenuTarget::UPluginMenuTarget(IPluginMenuTarget* target) : target_(target) {
    if (target_ != nullptr) target_->retain();
}

UPluginMenuTarget::~UPluginMenuTarget() {
    if (target_ != nullptr) target_->release();
}

int32_t UPluginMenuTarget::receiveMessage(FMessage* message) {
    if (message == nullptr) return 0;
    const bool select = message->isMessageID("MenuSelect");
    if (!select && !message->isMessageID("MenuCanSelect")) return 0;
    if (target_ == nullptr) return -1;
    auto* item = dynamic_cast<UMenuItem*>(message->getObject("MenuItem"));
    if (select) {
        if (item != nullptr) target_->menuItemSelected(item);
        return 1;
    }
    // A query without a UMenuItem is refused, whereas a selection without one still returns 1.
    if (item == nullptr) return 0;
    const tresult answer = target_->canSelectMenuItem(item);
    if (answer == kResultOk) return 1;
    // An answer of 3 becomes 100; failures and other codes become 0.
    return answer == kLetTheEntryDecide ? 100 : 0;
}

} // namespace Brimvale
