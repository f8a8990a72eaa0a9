/*
 * Forwards choosing an entry to a command target as messages. Both canSelect and select go through
 * tellTarget, which sends an FMessage holding the entry and its tag and returns the target's
 * reply. The target is a plain pointer unless kOwnsTarget is set; then setCommandTarget and the
 * destructor release it.
 */
#include "brimvale/base/UCommandMenuItem.h"

#include "brimvale/base/FMessage.h"

namespace Brimvale {

namespace {

constexpr int32_t kYes = 1;
constexpr int32_t kOwnStateDecides = 100;

FUnknown* createAsInterface() {
    return static_cast<IMenuItem*>(new UCommandMenuItem(u"", 0, nullptr, nullptr, 0));
}

} // namespace

constinit MetaClass UCommandMenuItem::itemIdRecord{MetaClass::Listed{}, nullptr, IMenuItem::iid, &createAsInterface,
                                                   nullptr};

// Masks kOwnsTarget out of the flags, so a target given here stays the caller's; ownership is
// handed over through setCommandTarget.
UCommandMenuItem::UCommandMenuItem(const char16_t* title, uint32_t flags, FUnknown* attachment, CmObject* target,
                                   int32_t tag)
    : UMenuItem(title, flags & ~kOwnsTarget, attachment), target_(target), tag_(tag) {}

UCommandMenuItem::~UCommandMenuItem() {
    if ((flags() & kOwnsTarget) != 0 && target_ != nullptr) target_->release();
}

bool UCommandMenuItem::isSeparator() const {
    return ConstString(const_cast<UCommandMenuItem*>(this)->getTitle()).compare(ConstString(kSeparatorTitle)) == 0;
}

bool UCommandMenuItem::setCommandTarget(CmObject* target, bool owned) {
    // Passing the same target again must not release it, since the entry goes on using that
    // pointer.
    if ((flags() & kOwnsTarget) != 0 && target_ != nullptr && target_ != target) target_->release();
    target_ = target;
    setFlags(kOwnsTarget, owned && target != nullptr);
    return true;
}

// Has no null check of its own: both callers test target_ first.
int32_t UCommandMenuItem::tellTarget(const char* id) {
    auto* message = new FMessage(id);
    message->setObject("MenuItem", this, 0);
    message->setInt("Tag", tag_);
    const int32_t reply = target_->receiveMessage(message);
    message->release();
    return reply;
}

bool UCommandMenuItem::canSelect() {
    if ((flags() & kFixedState) != 0) return isEnabled();
    if (target_ == nullptr) return false;
    const int32_t reply = tellTarget("MenuCanSelect");
    if (reply == kYes) return true;
    return reply == kOwnStateDecides && isEnabled();
}

bool UCommandMenuItem::select() {
    if (target_ != nullptr) tellTarget("MenuSelect");
    return true;
}

} // namespace Brimvale
