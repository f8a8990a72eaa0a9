/*
 * Checks menu items and the menus that hold them: how titles are cut, when an item can be enabled
 * or selected, and how leaves are counted and found through submenus. Selection runs through
 * messages: the menu asks an item's target whether it can be selected, and select() then tells the
 * target the tag. The cases read the outcome from the item's state bits and from what the target
 * recorded.
 */
#include "brimvale/base/UMenu.h"

#include <gtest/gtest.h>

#include <string>

#include "brimvale/base/FMessage.h"
#include "brimvale/base/UCommandMenuItem.h"

using namespace Brimvale;

namespace {

/** A command target that answers "MenuCanSelect" with a fixed reply and records selections. */
class Target final : public CmObject {
    BRIMVALE_CLASS(Target, CmObject)
public:
    explicit Target(int32_t reply) : reply_(reply) {}
    // The tag starts at 0, so a message without one is recorded as 0. The fixed reply goes to the
    // "MenuCanSelect" question alone; other messages are answered with 0.
    int32_t receiveMessage(FMessage* message) override {
        int64_t tag = 0;
        message->getInt("Tag", tag);
        if (message->isMessageID("MenuSelect")) selected.push_back(int32_t(tag));
        return message->isMessageID("MenuCanSelect") ? reply_ : 0;
    }

    std::vector<int32_t> selected;

private:
    int32_t reply_;
};

// A word for the null item turns a failed search into a readable mismatch instead of a crash.
std::u16string titleOf(IMenuItem* item) {
    return item != nullptr ? std::u16string(item->getTitle()) : u"(none)";
}

} // namespace

TEST(UMenu, TitlesAreCutAboveOneHundredCharacters) {
    struct Case {
        size_t length;
        size_t stored;
    };
    // 100 characters fit as they are. With 101 the title keeps 96 and gains "...", which makes 99,
    // so a cut title is shorter than the longest uncut one.
    for (const Case& c : {Case{100, 100}, Case{101, 99}}) {
        UCommandMenuItem item(std::u16string(c.length, u'a').c_str(), 0, nullptr, nullptr, 0);
        const std::u16string title = item.getTitle();
        EXPECT_EQ(title.size(), c.stored);
        if (c.length > 100) {
            EXPECT_EQ(title.substr(96), u"...");
        }
    }
}

TEST(UMenu, EnablingRulesAndSelectionAnswers) {
    // kNoDisable makes the item ignore setEnabled(false) until kForcedOff is set as well; enabling
    // it works even then.
    UCommandMenuItem locked(u"x", UMenuItem::kNoDisable, nullptr, nullptr, 0);
    locked.setEnabled(false);
    EXPECT_TRUE(locked.isEnabled());
    locked.setFlags(UMenuItem::kForcedOff, true);
    locked.setEnabled(false);
    EXPECT_FALSE(locked.isEnabled());
    locked.setEnabled(true);
    EXPECT_TRUE(locked.isEnabled());

    // The three replies cover the possible answers: 1 makes the item selectable, 0 does not, and
    // 100 leaves the decision to the item's own state.
    Target yes(1);
    Target ownState(100);
    Target no(0);
    auto* menu = new UMenu(u"Menu");
    menu->addCommandItem(u"yes", 1, &yes, nullptr, 0);
    UCommandMenuItem* own = menu->addCommandItem(u"own", 2, &ownState, nullptr, 0);
    own->setEnabled(false);
    menu->addCommandItem(u"no", 3, &no, nullptr, 0);
    menu->addCommandItem(u"none", 4, nullptr, nullptr, 0);
    // This call has to come before the state checks, because it asks the targets and brings bit 1
    // of the items' states up to date.
    EXPECT_TRUE(menu->canSelect());
    EXPECT_EQ(menu->getLeafAt(0)->getState() & 1, 1);
    EXPECT_EQ(own->getState() & 1, 0); // 100: its own bit decides, and it stays
    EXPECT_EQ(menu->getLeafAt(2)->getState() & 1, 0);
    EXPECT_EQ(menu->getLeafAt(3)->getState() & 1, 0); // no target: never selectable

    EXPECT_TRUE(static_cast<UCommandMenuItem*>(menu->getLeafAt(0))->select());
    EXPECT_EQ(yes.selected, (std::vector<int32_t>{1}));
    menu->release();
}

TEST(UMenu, LeavesTagsAndSeparators) {
    auto* menu = new UMenu(u"Root");
    auto* sub = new UMenu(u"Sub");
    sub->addCommandItem(u"deep", 7, nullptr, nullptr, 0);
    sub->addCommandItem(u"other", 8, nullptr, nullptr, 0);
    menu->addItem(sub);
    EXPECT_EQ(menu->addMenuItem(nullptr, -1), kResultOk); // a separator
    menu->addCommandItem(u"direct", 7, nullptr, nullptr, 0);

    ASSERT_EQ(menu->countItems(), 3);
    EXPECT_EQ(menu->getItemAt(1)->getItemType(), 2);
    EXPECT_EQ(menu->getItemAt(0)->getItemType(), 1);
    // The submenu counts through its entries and not itself: deep, other, the separator and direct
    // make four, while countItems() sees three.
    EXPECT_EQ(menu->countLeaves(), 4);
    for (int32_t i = 0; i < menu->countLeaves(); ++i)
        EXPECT_EQ(menu->indexOfLeaf(menu->getLeafAt(i)), i);
    EXPECT_EQ(menu->indexOfLeaf(static_cast<IMenuItem*>(sub)), -1);
    // "deep" has tag 7 too and comes earlier in leaf order, so this shows that the menu's own
    // entries are searched before its submenus.
    EXPECT_EQ(titleOf(menu->findItemByTag(7)), u"direct"); // a direct leaf first
    EXPECT_EQ(titleOf(menu->findItemByTag(8)), u"other");
    EXPECT_EQ(menu->findItemByTag(0), nullptr); // separators never match
    EXPECT_EQ(menu->getLeafAt(9), nullptr);
    auto* notAnEntry = new FMessage;
    EXPECT_EQ(menu->addMenuItem(static_cast<CmObject*>(notAnEntry), -1), kInvalidArgument);
    notAnEntry->release(); // refused: still the caller's

    int32_t tag = 55;
    EXPECT_EQ(menu->popup(0, 0, 0, &tag, -99999999), kResultFalse);
    // Nothing was chosen, so the caller's tag keeps the value it had before the call.
    EXPECT_EQ(tag, 55);
    EXPECT_EQ(menu->getLeafAt(0)->getState() & 2, 2); // the check mark was still set
    EXPECT_EQ(sub->getParentMenu(), static_cast<IMenu*>(menu));
    EXPECT_EQ(menu->removeItem(static_cast<IMenuItem*>(sub)), kResultOk);
    // Both leaves of the submenu go with it, which leaves the separator and "direct".
    EXPECT_EQ(menu->countLeaves(), 2);
    menu->release();
}
