/*
 * Checks a value whose range, text and steps come from the leaves of a menu, either by tag or by
 * position. The value keeps a menu, turns its number into the title of the matching leaf and a
 * title back into a number, and reads its range from the leaves. With the matching flag it also
 * sends its owner a message before and after the popup.
 */
#include "brimvale/base/UMenuValue.h"

#include <gtest/gtest.h>

#include "brimvale/base/FMessage.h"
#include "brimvale/base/String.h"
#include "brimvale/base/UCommandMenuItem.h"
#include "brimvale/base/UMenu.h"
#include "tests/brimvale/base/Binding/BindingTestSupport.h"

using namespace Brimvale;
using bindingtest::textOf;

namespace {

/** A menu of "five" (tag 5), a separator and "seven" (tag 7). */
UMenu* newMenu() {
    // The leaf positions are 0 for "five", 1 for the separator and 2 for "seven". The caller gets
    // the menu with one reference and has to release it.
    auto* menu = new UMenu;
    menu->addCommandItem(u"five", 5, nullptr, nullptr, 0);
    menu->addMenuItem(nullptr, -1);
    menu->addCommandItem(u"seven", 7, nullptr, nullptr, 0);
    return menu;
}

/** Records the menu messages it is sent. */
class Owner final : public CmObject {
    BRIMVALE_CLASS(Owner, CmObject)
public:
    // Keeps the IDs in the order of arrival, so a case can check the sequence as well as the
    // messages.
    int32_t receiveMessage(FMessage* message) override {
        ids.emplace_back(message->getMessageID());
        return 1;
    }
    std::vector<std::string> ids;
};

} // namespace

TEST(UMenuValue, TagModeRangeTextAndSteps) {
    UMenu* menu = newMenu();
    auto* value = new UMenuValue(menu, UMenuValue::kTagMode);
    // The value holds its own reference, so the menu lives on for the steps below.
    menu->release();
    EXPECT_EQ(value->getIntMin(), 0); // the separator's tag 0 counts
    EXPECT_EQ(value->getIntMax(), 7);
    value->setIntValue(5);
    EXPECT_EQ(textOf(*value), "five");
    // In tag mode a step goes from leaf to leaf, not from number to number: 5 is followed by 7,
    // not 6.
    value->increment(); // over the separator
    EXPECT_EQ(value->getIntValue(), 7);
    value->increment(); // past the last leaf: nothing
    EXPECT_EQ(value->getIntValue(), 7);
    value->decrement();
    EXPECT_EQ(value->getIntValue(), 5);
    // 3 lies within the range 0 to 7, but no leaf has that tag, so the text is the placeholder.
    value->setIntValue(3);
    EXPECT_EQ(textOf(*value), " - ");
    value->fromString(u"seven");
    EXPECT_EQ(value->getIntValue(), 7);
    value->release();
}

TEST(UMenuValue, PositionModeOverAnEmptyMenuDoesNothing) {
    // Without a menu from the caller the value still has an empty one of its own, which menu()
    // answers below. Its range runs from 0 to -1, so no position is valid and steps and titles
    // leave the number alone.
    auto* value = new UMenuValue(nullptr, 0);
    EXPECT_EQ(value->getIntMin(), 0);
    EXPECT_EQ(value->getIntMax(), -1);
    EXPECT_EQ(textOf(*value), " - ");
    const int32_t before = value->getIntValue();
    value->fromString(u"anything");
    value->increment();
    EXPECT_EQ(value->getIntValue(), before);

    auto* shared = static_cast<UMenu*>(value->menu());
    shared->addCommandItem(u"a", 0, nullptr, nullptr, 0);
    shared->addCommandItem(u"b", 0, nullptr, nullptr, 0);
    shared->addCommandItem(u"b", 0, nullptr, nullptr, 0);
    // The entries were added to the menu directly, so the value has to take its range anew before
    // a title is looked up.
    value->updateRange();
    value->fromString(u"b");
    EXPECT_EQ(value->getIntValue(), 1); // the first of two equal titles
    value->release();
}

TEST(UMenuValue, TheOwnerHearsAroundThePopup) {
    auto* value = new UMenuValue(nullptr, UMenuValue::kTellOwnerAroundPopup);
    Owner owner;
    value->setOwner(&owner, 0, 0);
    value->beforePopup();
    value->afterPopup();
    EXPECT_EQ(owner.ids, (std::vector<std::string>{"MenuValueBeforePopup", "MenuValueAfterPopup"}));
    void* face = nullptr;
    ASSERT_EQ(value->findInterface(IOptionMenu::iid, &face), kResultOk);
    EXPECT_EQ(static_cast<IOptionMenu*>(face)->getMenu(), static_cast<IMenu*>(value->menu()));
    // The answer from findInterface() carries a reference of its own, which is given back here
    // apart from the value's.
    static_cast<IOptionMenu*>(face)->release();
    value->release();
}
