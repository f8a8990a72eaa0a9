/*
 * Keeps an owning array of entries and answers questions about the tree they form. Direct entries
 * are reached by array index, while leaves get flat numbers from recursive walks that share one
 * running counter, so a number stays valid only until the tree changes. insertItem sets an entry's
 * parent pointer, and each removal and the destructor clear it again. canSelect works downwards
 * through the entries, whereas stateFixedAbove climbs the parent pointers.
 */
#include "brimvale/base/UMenu.h"

#include "brimvale/base/UCommandMenuItem.h"

namespace Brimvale {

namespace {

constexpr int32_t kEntriesCapacity = 10;
constexpr int32_t kEntriesDelta = 5;

FUnknown* createAsInterface() {
    // The cast picks the IMenu base, matching the id under which menuIdRecord is listed.
    return static_cast<IMenu*>(new UMenu);
}

FUnknown* createNoPlatformMenu() {
    return nullptr;
}

/** The UMenuItem behind an interface, no reference kept; null for anything else. */
UMenuItem* itemOf(FUnknown* unknown) {
    // castFrom is skipped for null, and dynamic_cast turns a null or an object of another class
    // into null, so callers need just one test.
    return dynamic_cast<UMenuItem*>(unknown != nullptr ? CmObject::castFrom(unknown) : nullptr);
}

} // namespace

constinit MetaClass UMenu::menuIdRecord{MetaClass::Listed{}, nullptr, IMenu::iid, &createAsInterface, nullptr};
constinit MetaClass UMenu::platformIdRecord{MetaClass::Listed{}, nullptr,
                                            FUID{0xD176AC71, 0x054647A3, 0x85B4951A, 0xC8F95AA8},
                                            &createNoPlatformMenu, nullptr};

UMenu::UMenu(const char16_t* title, uint32_t flags, FUnknown* attachment)
    : UMenuItem(title, flags, attachment), entries_(kEntriesCapacity, kEntriesDelta) {
    entries_.setOwnership(CmContainer::kOwning);
}

UMenu::~UMenu() {
    // An entry may outlive the menu if someone else holds a reference, so its parent pointer must
    // not be left aimed at this object.
    for (int32_t i = 0; i < entries_.count(); ++i)
        itemAt(i)->setParent(nullptr);
}

tresult UMenu::findInterface(const FUID& iid, void** obj) {
    if (iid == IMenu::iid) return answerInterface(static_cast<IMenu*>(this), obj);
    if (iid == IMenu2::iid) return answerInterface(static_cast<IMenu2*>(this), obj);
    return UMenuItem::findInterface(iid, obj);
}

UMenuItem* UMenu::itemAt(int32_t index) const {
    return static_cast<UMenuItem*>(entries_.at(index));
}

// Starts with this menu itself and climbs to the root; a single kFixedState on the way is enough.
bool UMenu::stateFixedAbove() const {
    for (const UMenuItem* menu = this; menu != nullptr; menu = menu->parent()) {
        if ((menu->flags() & kFixedState) != 0) return true;
    }
    return false;
}

// The order of the tests matters: kForcedOff wins over a fixed state, and a fixed state leaves the
// entries untouched. Otherwise each entry is asked in turn, which recurses into sub-menus.
bool UMenu::canSelect() {
    if ((flags() & kForcedOff) != 0) return false;
    if (stateFixedAbove()) return isEnabled();
    for (int32_t i = 0; i < entries_.count(); ++i) {
        UMenuItem* item = itemAt(i);
        if (item->canSelect()) {
            item->setEnabled(true);
        } else if (item->getSubMenu() == nullptr) {
            // Only leaves are disabled here. A sub-menu has already settled its own enabled bit
            // inside its canSelect, by its own flags and entry count.
            item->setEnabled(false);
        }
    }
    setEnabled(entries_.count() > 0);
    return isEnabled();
}

UMenuItem* UMenu::insertItem(UMenuItem* item, int32_t index) {
    if (item == nullptr) return nullptr;
    // The sub-menu takes this menu's mnemonic setting as it is at insertion; a later change to
    // this menu's flag is not passed on.
    if (UMenu* sub = item->getSubMenu()) sub->setFlags(kNoMnemonic, (flags() & kNoMnemonic) != 0);
    // Any index outside the present entries appends. With 2 entries, index 1 inserts between them,
    // while 2, 7 or -1 add at the end.
    const bool inserted = index < 0 || index >= entries_.count() ? entries_.add(item) : entries_.insertAt(index, item);
    if (!inserted) {
        // The caller's reference was handed over, so it is dropped on failure too; after a null
        // answer the caller must not use the item unless it holds another reference.
        item->release();
        return nullptr;
    }
    item->setParent(this);
    return item;
}

UCommandMenuItem* UMenu::addCommandItem(const char16_t* title, int32_t tag, CmObject* target, FUnknown* attachment,
                                        uint32_t flags) {
    if (title == nullptr) return nullptr;
    auto* item = new UCommandMenuItem(title, flags, attachment, target, tag);
    insertItem(item, -1);
    return item;
}

UMenuItem* UMenu::findItem(const char16_t* title) {
    // A null title is searched for as an empty one.
    const ConstString text(title != nullptr ? title : u"");
    for (int32_t i = 0; i < entries_.count(); ++i) {
        if (ConstString(itemAt(i)->getTitle()).compare(text) == 0) return itemAt(i);
    }
    return nullptr;
}

tresult UMenu::addMenuItem(FUnknown* item, int32_t index) {
    UMenuItem* entry = nullptr;
    if (item == nullptr) {
        // A null item is the request for a separator: a command entry with the separator title and
        // no target.
        entry = new UCommandMenuItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr, nullptr, 0);
    } else if ((entry = itemOf(item)) == nullptr) {
        return kInvalidArgument;
    }
    insertItem(entry, index);
    return kResultOk;
}

tresult UMenu::removeItem(FUnknown* item) {
    UMenuItem* entry = itemOf(item);
    if (entry == nullptr) return kInvalidArgument;
    for (int32_t i = 0; i < entries_.count(); ++i) {
        if (itemAt(i) != entry) continue;
        // Clears the parent while the menu's reference still keeps the entry alive; removeAt may
        // drop the last one. An entry that is not in this menu changes nothing and still gives
        // kResultOk.
        entry->setParent(nullptr);
        entries_.removeAt(i);
        break;
    }
    return kResultOk;
}

tresult UMenu::removeAll() {
    while (entries_.count() > 0) {
        itemAt(0)->setParent(nullptr);
        entries_.removeAt(0);
    }
    return kResultOk;
}

int32_t UMenu::countLeaves() {
    int32_t leaves = 0;
    for (int32_t i = 0; i < entries_.count(); ++i) {
        UMenu* sub = itemAt(i)->getSubMenu();
        // A sub-menu counts for its leaves and not for itself, so an empty one adds 0.
        leaves += sub != nullptr ? sub->countLeaves() : 1;
    }
    return leaves;
}

UMenuItem* UMenu::leafAt(int32_t index) {
    int32_t counted = 0;
    return leafAt(index, counted);
}

// The counter is passed by reference so that numbering carries on across sub-menus. For entries A,
// sub-menu (B, C), D the leaves are A=0, B=1, C=2, D=3. Asking for 2 passes A and B, raising the
// counter to 2, and returns C. A negative or too large index matches nothing and gives null.
UMenuItem* UMenu::leafAt(int32_t index, int32_t& counted) {
    for (int32_t i = 0; i < entries_.count(); ++i) {
        UMenuItem* item = itemAt(i);
        if (UMenu* sub = item->getSubMenu()) {
            if (UMenuItem* found = sub->leafAt(index, counted)) return found;
        } else if (counted++ == index) {
            return item;
        }
    }
    return nullptr;
}

int32_t UMenu::indexOfLeaf(FUnknown* item) {
    const UMenuItem* entry = itemOf(item);
    return entry != nullptr ? indexOfLeafItem(entry) : -1;
}

int32_t UMenu::indexOfLeafItem(const UMenuItem* item) {
    int32_t counted = 0;
    return indexOfLeafItem(item, counted);
}

// Must count in the same order as leafAt, so that the two are inverses. In the example there,
// looking for D counts A, B and C, the sub-menu answers -1, and D is found with the counter at 3.
int32_t UMenu::indexOfLeafItem(const UMenuItem* item, int32_t& counted) {
    for (int32_t i = 0; i < entries_.count(); ++i) {
        UMenuItem* entry = itemAt(i);
        if (UMenu* sub = entry->getSubMenu()) {
            const int32_t found = sub->indexOfLeafItem(item, counted);
            if (found >= 0) return found;
        } else if (entry == item) {
            return counted;
        } else {
            ++counted;
        }
    }
    return -1;
}

// Two passes make a direct entry win over one in a sub-menu, even if the sub-menu comes first.
// Separators are passed over, so their tag never matches.
UMenuItem* UMenu::leafWithTag(int32_t tag) {
    for (int32_t i = 0; i < entries_.count(); ++i) {
        UMenuItem* item = itemAt(i);
        if (item->getSubMenu() == nullptr && !item->isSeparator() && item->getTag() == tag) return item;
    }
    for (int32_t i = 0; i < entries_.count(); ++i) {
        if (UMenu* sub = itemAt(i)->getSubMenu()) {
            if (UMenuItem* found = sub->leafWithTag(tag)) return found;
        }
    }
    return nullptr;
}

IMenuItem* UMenu::findItemByTag(int32_t tag) {
    return leafWithTag(tag);
}

tresult UMenu::popup(int32_t /*x*/, int32_t /*y*/, int32_t checkIndex, int32_t* /*outTag*/, int32_t /*highlightTag*/) {
    if (entries_.count() == 0) return kResultFalse;
    // A checkIndex of -1 means no entry is to be checked; an index without a leaf is ignored.
    if (checkIndex != -1) {
        if (UMenuItem* leaf = leafAt(checkIndex)) leaf->setChecked(true);
    }
    // No platform menu exists to show the entries: nothing is chosen.
    return kResultFalse;
}

} // namespace Brimvale
