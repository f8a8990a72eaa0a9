/*
 * Ties an integer value to the leaves of a menu. The integer is either a leaf's flat position or
 * its tag, and stepping, text conversion and range each branch on that mode. Since the range is a
 * snapshot of the menu, updateRange has to run after entries change; the constructor and tellOwner
 * call it themselves. Around a popup the owner is told first and may rebuild the menu before its
 * entries are refreshed.
 */
#include "brimvale/base/UMenuValue.h"

#include <algorithm>

#include "brimvale/base/FMessage.h"
#include "brimvale/base/String.h"
#include "brimvale/base/UMenu.h"

namespace Brimvale {

namespace {

constexpr const char16_t* kNoEntryText = u" - ";
/** The option-menu handler an owner may answer before a popup. */
constexpr FUID kOptionMenuHandlerId{0xDC8940C5, 0xA4BF4BED, 0x94498536, 0x84332A88};

/** The handler's one operation: called with the value before a popup. */
class IOptionMenuHandler : public FUnknown {
public:
    // This type is local to the file, so an owner elsewhere implements a matching class of its
    // own; adding or reordering virtual methods here would break the call.
    virtual void prepareMenu(Binding::IValue2* value) = 0;

protected:
    ~IOptionMenuHandler() = default;
};

FUnknown* createAsInterface() {
    return static_cast<Binding::IValue2*>(new UMenuValue(nullptr, 0));
}

} // namespace

constinit MetaClass UMenuValue::classIdRecord{MetaClass::Listed{}, nullptr,
                                              FUID{0x712A8053, 0xD7334FEE, 0xB1A35CBD, 0xC17D0532},
                                              &createAsInterface, nullptr};

UMenuValue::UMenuValue(UMenu* menu, uint32_t modeFlags) : IntValue(0, 1), menu_(menu), modeFlags_(modeFlags) {
    if (menu_ != nullptr) {
        // Either branch leaves this value holding one reference, which the destructor gives back:
        // a passed menu is retained, a new one keeps its creation reference.
        menu_->retain();
    } else {
        menu_ = new UMenu;
    }
    menu_->setFlags(UMenuItem::kNoMnemonic, true);
    updateRange();
}

UMenuValue::UMenuValue(const UMenuValue& other)
    : IntValue(other), IOptionMenu(), menu_(other.menu_), modeFlags_(other.modeFlags_) {
    if (menu_ != nullptr) menu_->retain();
}

UMenuValue::~UMenuValue() {
    if (menu_ != nullptr) menu_->release();
}

tresult UMenuValue::findInterface(const FUID& iid, void** obj) {
    if (iid == IOptionMenu::iid) return answerInterface(static_cast<IOptionMenu*>(this), obj);
    return IntValue::findInterface(iid, obj);
}

int32_t UMenuValue::constrainInt(int32_t value) {
    // Tags can be any integers with gaps between them, so clamping could turn one into a tag no
    // entry has.
    return isTagMode() ? value : IntValue::constrainInt(value);
}

int32_t UMenuValue::currentPosition() {
    if (!isTagMode()) return getIntValue();
    auto* item = menu_ != nullptr ? dynamic_cast<UMenuItem*>(menu_->findItemByTag(getIntValue())) : nullptr;
    return item != nullptr ? menu_->indexOfLeafItem(item) : -1;
}

void UMenuValue::step(int32_t direction) {
    if (menu_ == nullptr) return;
    int32_t position = currentPosition();
    // Without this test an unknown tag, at position -1, would step up to leaf 0 as if it came just
    // before it.
    if (isTagMode() && position < 0) return;
    UMenuItem* leaf = nullptr;
    // With leaves Cut, separator, Paste, stepping up from 0 passes 1 and stops at 2. Another step
    // reaches 3, where leafAt gives null, so the value stays; there is no wrapping at either end.
    do {
        position += direction;
        leaf = menu_->leafAt(position);
    } while (leaf != nullptr && leaf->isSeparator());
    if (leaf == nullptr) return;
    setIntValueAndNotify(isTagMode() ? leaf->getTag() : position);
}

void UMenuValue::toString(String& out) {
    if (representationText(out)) return;
    UMenuItem* item = nullptr;
    if (menu_ != nullptr) {
        item = isTagMode() ? dynamic_cast<UMenuItem*>(menu_->findItemByTag(getIntValue())) : menu_->leafAt(getIntValue());
    }
    out.assign(item != nullptr && !item->isSeparator() ? item->getTitle() : kNoEntryText);
}

void UMenuValue::fromString(const char16_t* text) {
    // In position mode a maximum of -1 means the menu had no leaves at the last updateRange.
    if (text == nullptr || representationParsed(text) || getIntMax() == -1 || menu_ == nullptr) return;
    const ConstString wanted(text);
    for (int32_t position = 0; position < menu_->countLeaves(); ++position) {
        UMenuItem* leaf = menu_->leafAt(position);
        // The title must match exactly, and the first match in leaf order wins; text matching no
        // leaf leaves the value unchanged.
        if (ConstString(leaf->getTitle()).compare(wanted) != 0) continue;
        setIntValueAndNotify(isTagMode() ? leaf->getTag() : position);
        return;
    }
}

void UMenuValue::setTagMode(bool on) {
    modeFlags_ = on ? (modeFlags_ | kTagMode) : (modeFlags_ & ~kTagMode);
}

IMenu* UMenuValue::getMenu() {
    return menu_ != nullptr ? static_cast<IMenu*>(menu_) : nullptr;
}

void UMenuValue::updateRange() {
    const int32_t leaves = menu_ != nullptr ? menu_->countLeaves() : 0;
    if (isTagMode()) {
        int32_t low = 0;
        int32_t high = 0;
        for (int32_t i = 0; i < leaves; ++i) {
            const int32_t tag = menu_->leafAt(i)->getTag();
            // The first leaf seeds both bounds, because starting from 0 would widen the range:
            // tags 5 and 9 give 5 to 9, not 0 to 9. Without leaves the range is 0 to 0.
            low = i == 0 ? tag : std::min(low, tag);
            high = i == 0 ? tag : std::max(high, tag);
        }
        setIntMin(low);
        setIntMax(high);
        return;
    }
    setIntMin(0);
    // Four leaves give 0 to 3. An empty menu gives 0 to -1, and the test below then leaves the
    // value alone, as no position is valid.
    setIntMax(leaves - 1);
    if (getIntMax() >= getIntMin() && getIntValue() < getIntMin()) setIntValue(getIntMin());
}

void UMenuValue::tellOwner(const char* id) {
    if ((modeFlags_ & kTellOwnerAroundPopup) == 0 || getOwner() == nullptr) return;
    auto* message = new FMessage(id);
    message->setObject("Value", this, 0);
    getOwner()->receiveMessage(message);
    message->release();
    // The owner may have changed the menu while handling the message, so the range is read afresh.
    updateRange();
}

void UMenuValue::beforePopup() {
    tellOwner("MenuValueBeforePopup");
    if (CmObject* owner = getOwner()) {
        void* handler = nullptr;
        if (owner->findInterface(kOptionMenuHandlerId, &handler) == kResultOk && handler != nullptr) {
            static_cast<IOptionMenuHandler*>(handler)->prepareMenu(this);
            // Gives back the reference that findInterface handed out with the pointer.
            static_cast<IOptionMenuHandler*>(handler)->release();
        }
    }
    // Comes last so that entries added by the owner or the handler get their enabled state too;
    // the answer of canSelect is not needed.
    if ((modeFlags_ & kRefreshBeforePopup) != 0 && menu_ != nullptr) menu_->canSelect();
}

void UMenuValue::afterPopup() {
    tellOwner("MenuValueAfterPopup");
}

} // namespace Brimvale
