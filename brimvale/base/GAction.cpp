#include "brimvale/base/GAction.h"

#include "brimvale/base/IActionTarget.h"

namespace Brimvale {

GAction::GAction(const char* /*name*/, const char* /*category*/) {}

GAction::~GAction() {
    if (object_ != nullptr) object_->release();
    for (IActionTarget*& target : targets_) {
        if (target != nullptr) target->release();
        target = nullptr;
    }
}

} // namespace Brimvale
