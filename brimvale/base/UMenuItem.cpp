/*
 * Holds what menu entries share: title, flag bits, a referenced attachment and an unreferenced
 * parent pointer. State changes go through setEnabled and the virtual setChecked, so flags and
 * subclasses can refuse them. A plug-in target is wrapped in an adapter and stored through the
 * command-target methods.
 */
#include "brimvale/base/UMenuItem.h"

#include "brimvale/base/UMenu.h"
#include "brimvale/base/UPluginMenuTarget.h"

namespace Brimvale {

// Flags 0x2 become 0x3, while 0x40 stays 0x40: an entry with a fixed state starts disabled unless
// kEnabled is passed too.
UMenuItem::UMenuItem(const char16_t* title, uint32_t flags, FUnknown* attachment)
    : title_(u""), flags_((flags & kFixedState) != 0 ? flags : (flags | kEnabled)) {
    setTitle(title);
    setAttachment(attachment);
}

UMenuItem::~UMenuItem() {
    if (attachment_ != nullptr) attachment_->release();
}

tresult UMenuItem::findInterface(const FUID& iid, void** obj) {
    if (iid == IMenuItem::iid) return answerInterface(static_cast<IMenuItem*>(this), obj);
    return CmObject::findInterface(iid, obj);
}

void UMenuItem::setEnabled(bool on) {
    if (on == isEnabled()) return;
    // kNoDisable refuses switching off, unless kForcedOff is set as well; switching on is never
    // refused.
    if (!on && (flags_ & kNoDisable) != 0 && (flags_ & kForcedOff) == 0) return;
    setFlags(kEnabled, on);
}

void UMenuItem::setAttachment(FUnknown* attachment) {
    if (attachment == attachment_) return;
    if (attachment_ != nullptr) attachment_->release();
    attachment_ = attachment;
    if (attachment_ != nullptr) attachment_->retain();
}

int32_t UMenuItem::getItemType() {
    if (getSubMenu() != nullptr) return 1;
    return isSeparator() ? 2 : 0;
}

const char16_t* UMenuItem::getTitle() {
    return title_.isEmpty() ? u"" : title_.text16();
}

void UMenuItem::setTitle(const char16_t* title) {
    const ConstString text(title != nullptr ? title : u"");
    if (title_.compare(text) == 0) return;
    title_.assign(text);
    title_.toWideString(0);
    // 100 characters stay whole; 101 become 96 plus three dots, 99 in all.
    if (title_.length() > kMaxTitle) {
        title_.remove(kCutTitle);
        title_.append(u"...");
    }
}

IMenu* UMenuItem::getParentMenu() {
    return parent_ != nullptr ? static_cast<IMenu*>(parent_) : nullptr;
}

// Bit 1 is enabled and bit 2 is checked, so 3 asks for both and 0 clears both. A refused change
// still answers kResultOk.
tresult UMenuItem::setState(int32_t bits) {
    if (((bits & 1) != 0) != isEnabled()) setEnabled((bits & 1) != 0);
    if (((bits & 2) != 0) != ((flags_ & kChecked) != 0)) setChecked((bits & 2) != 0);
    return kResultOk;
}

tresult UMenuItem::setPluginTarget(IPluginMenuTarget* target) {
    setCommandTarget(target != nullptr ? new UPluginMenuTarget(target) : nullptr, true);
    return kResultOk;
}

IPluginMenuTarget* UMenuItem::getPluginTarget() {
    // A null target or one of another class fails the cast and gives null.
    auto* adapter = dynamic_cast<UPluginMenuTarget*>(getCommandTarget());
    return adapter != nullptr ? adapter->target() : nullptr;
}

} // namespace Brimvale
