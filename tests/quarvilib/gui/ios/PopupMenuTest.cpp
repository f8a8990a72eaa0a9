/*
 * Tests popup menus from the data tree, through the native menu functions, to a menu that is shown
 * and answered. ZCPopupMenuItemData nodes form the tree, with their merging, check marks, copying
 * and XML output. ZCPopupMenu turns such a tree into native menus whose items carry the address of
 * their node as user data, so the tree must outlive the popup. The activation test queues scripted
 * answers before it opens the menu, as no user is there to choose.
 */
#include "quarvilib/gui/ios/ZCPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ScriptedDialogs.h"
#include "platform/View.h"
#include "quarvilib/foundation/errors/ErrorCodes.h"
#include "quarvilib/foundation/xml/CXMLElement.h"
#include "quarvilib/gui/PluginViewManager.h"
#include "quarvilib/gui/ios/QuarviView.h"

using namespace qrQuarviV12_6_0_140;
using namespace qrQuarviV12_6_0_140::PluginViewManager;

namespace {

using Item = ZCPopupMenuItemData;

std::unique_ptr<Item> item(int32_t kind, const char* title, int32_t state = 0) {
    auto made = std::make_unique<Item>(kind, title);
    made->state = state;
    return made;
}

// Builds a submenu whose leaves are given as title and state. By default it is of the merging
// kind, so inserting two with one title can join them.
std::unique_ptr<Item> subMenu(const char* title, std::initializer_list<std::pair<const char*, int32_t>> leaves,
                              int32_t kind = Item::kMergingSubMenu) {
    auto made = item(kind, title);
    for (const auto& [leaf, state] : leaves) made->InsertSubMenuItem(item(Item::kNormal, leaf, state));
    return made;
}

const XML::CXMLElement* child(const XML::CXMLElement* parent, std::size_t i) {
    // at() throws when the child is missing, so a too short list fails the test rather than
    // reading past the end.
    return parent->GetSubElements().at(i);
}

// Flattens a tree into one string for comparison. Children stand in brackets after their parent, a
// star marks a checked item, and a space ends each entry: "S(five* seven )* three " is a checked S
// holding five and seven, followed by three.
std::string titles(const Item& parent) {
    std::string out;
    for (const auto& child : parent.children) {
        out += child->title.c_str();
        if (!child->children.empty()) out += "(" + titles(*child) + ")";
        if (child->IsChecked()) out += "*";
        out += " ";
    }
    return out;
}

TEST(PopupMenuItemData, ConstructionByItemType) {
    struct Case {
        int32_t kind;
        uint32_t flags;
        bool merges;
    };
    // The kind alone decides the flags. The two submenu kinds share a flag and differ only in
    // whether identical submenus merge.
    const Case cases[] = {
        {Item::kNormal, 0, true},
        {Item::kSeparator, Item::kSeparatorFlag, true},
        {Item::kDisabledText, Item::kDisabledFlag, true},
        {Item::kMergingSubMenu, Item::kHasSubMenuFlag, true},
        {Item::kSubMenu, Item::kHasSubMenuFlag, false},
    };
    for (const Case& c : cases) {
        const Item made(c.kind, "x");
        EXPECT_EQ(made.flags, c.flags) << c.kind;
        EXPECT_EQ(made.mergeIdenticalSubMenus, c.merges) << c.kind;
    }
}

TEST(PopupMenuItemData, EqualMergingSubMenusJoinOnlyUnderAMergingParent) {
    ZCPopupMenuData menu;
    menu.InsertSubMenuItem(subMenu("A", {{"a1", 1}}));
    auto second = subMenu("A", {{"a2", 2}});
    // Checked on the second submenu only, to show that joining carries the mark over to the one
    // already in the menu.
    second->flags |= Item::kCheckedFlag;
    menu.InsertSubMenuItem(std::move(second));
    // These submenus are not of the merging kind, so both stay even though the root merges and
    // their titles match.
    menu.InsertSubMenuItem(subMenu("B", {{"b1", 3}}, Item::kSubMenu));
    menu.InsertSubMenuItem(subMenu("B", {{"b2", 4}}, Item::kSubMenu));
    // A null item is ignored and adds no entry.
    menu.InsertSubMenuItem(nullptr);
    EXPECT_EQ(titles(menu), "A(a1 a2 )* B(b1 ) B(b2 ) ");

    // Here the parent does not merge, so its two A submenus stay apart although they are of the
    // merging kind themselves.
    Item parent(Item::kSubMenu, "no merge");
    parent.InsertSubMenuItem(subMenu("A", {{"a1", 1}}));
    parent.InsertSubMenuItem(subMenu("A", {{"a2", 2}}));
    EXPECT_EQ(titles(parent), "A(a1 ) A(a2 ) ");
}

TEST(PopupMenuItemData, SingleCheckedItemMarksTheLeafAndItsSubMenu) {
    ZCPopupMenuData menu;
    menu.InsertSubMenuItem(subMenu("S", {{"five", 5}, {"seven", 7}}));
    menu.InsertSubMenuItem(item(Item::kNormal, "three", 3));
    // Checked beforehand, so the next call has an old mark to clear.
    menu.GetChildByName("three")->flags |= Item::kCheckedFlag;
    // Items are found by their state, not by title or position. State 5 is the leaf five, and its
    // submenu S is marked with it.
    EXPECT_TRUE(menu.SetSingleCheckedItem(5));
    EXPECT_EQ(titles(menu), "S(five* seven )* three ");
    // No item has state 9. The call returns false but has still cleared the earlier marks.
    EXPECT_FALSE(menu.SetSingleCheckedItem(9));
    EXPECT_EQ(titles(menu), "S(five seven ) three ");
    menu.CheckAllItems();
    EXPECT_EQ(titles(menu), "S(five* seven* )* three* ");
}

TEST(PopupMenuItemData, CopyDeleteResetAndWalk) {
    ZCPopupMenuData menu(true);
    menu.optionFlag = true;
    menu.InsertSubMenuItem(subMenu("S", {{"x", 1}, {"y", 2}}));
    menu.InsertSubMenuItem(item(Item::kNormal, "z"));
    menu.GetChildByName("z")->SetImageInfo(Item::eNormalImage, 200);
    EXPECT_TRUE(menu.GetChildByName("z")->ownsImages) << "inherited from the parent";

    const ZCPopupMenuData copy(menu);
    EXPECT_TRUE(copy.optionFlag);
    EXPECT_EQ(titles(copy), titles(menu));
    ASSERT_NE(copy.GetChildByName("z")->normalImage.image, nullptr);
    // The copy holds an image object of its own with the same resource ID, so the two trees do not
    // share one pointer.
    EXPECT_NE(copy.GetChildByName("z")->normalImage.image, menu.GetChildByName("z")->normalImage.image);
    EXPECT_EQ(copy.GetChildByName("z")->normalImage.image->GetResID(), 200);

    std::string order;
    // The walk visits children before their parent: x and y, then S, then z. The callback is a
    // plain function pointer, so the string travels through the user argument.
    menu.ApplyFuncOnAllMenuItems([](Item* visited, void* user) { *static_cast<std::string*>(user) += visited->title.c_str(); },
                                 &order);
    EXPECT_EQ(order, "xySz");

    // Deletes by title and takes the submenu's leaves with it.
    menu.DeleteSubMenuItem("S");
    EXPECT_EQ(titles(menu), "z ");
    EXPECT_EQ(menu.GetChildByName("S"), nullptr);
    menu.Clear();
    EXPECT_TRUE(menu.children.empty());
}

TEST(PopupMenuItemData, WritesTheMenuAsXML) {
    ZCPopupMenuData menu(true);
    menu.InsertSubMenuItem(item(Item::kDisabledText, "Heading"));
    menu.InsertSubMenuItem(item(Item::kSeparator, ""));
    auto command = item(Item::kNormal, "Warm", 7);
    command->SetImageInfo(Item::eNormalImage, 200);
    command->SetImageInfo(Item::eSelectedImage, 201);
    menu.InsertSubMenuItem(std::move(command));
    menu.InsertSubMenuItem(subMenu("More", {{"Cold", 3}}));

    XML::CXMLElement root("Root", "");
    menu.WriteToXML(&root);
    const XML::CXMLElement* list = root.SubElement("MenuItemList");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetSubElements().size(), 4u);
    // The Title attribute only marks the entry as a heading; an item's wording is the text of its
    // element.
    EXPECT_STREQ(child(list, 0)->GetAttribString("Title").c_str(), "true");
    EXPECT_STREQ(child(list, 1)->GetAttribString("Separator").c_str(), "true");
    const XML::CXMLElement* warm = child(list, 2);
    EXPECT_EQ(warm->GetText(), "Warm");
    EXPECT_STREQ(warm->GetAttribString("State").c_str(), "7");
    // Each image that was set becomes a child element, with its resource ID and a type that tells
    // the idle from the selected bitmap.
    ASSERT_EQ(warm->GetSubElements().size(), 2u);
    EXPECT_STREQ(child(warm, 0)->GetAttribString("ResID").c_str(), "200");
    EXPECT_STREQ(child(warm, 0)->GetAttribString("Type").c_str(), "IdleBitmap");
    EXPECT_STREQ(child(warm, 1)->GetAttribString("ResID").c_str(), "201");
    EXPECT_STREQ(child(warm, 1)->GetAttribString("Type").c_str(), "SelectBitmap");
    // A submenu nests a list of the same form inside its own element.
    const XML::CXMLElement* more = child(list, 3)->SubElement("MenuItemList");
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(child(more, 0)->GetText(), "Cold");
}

TEST(NativeMenus, PackAndUnpack) {
    const struct {
        int16_t id, index;
        // The ID takes the upper 16 bits and the index the lower 16: 14 and 2 give 0xe0002. An
        // index of -1 must be cut to 0xffff first, or its sign bits would overwrite the ID. Two
        // times -1 gives 0xffffffff, not a negative tag.
        int64_t tag;
    } cases[] = {{3, int16_t(0xffff), 0x3ffff}, {0, 0, 0}, {14, 2, 0xe0002}, {-1, -1, 0xffffffff}};
    for (const auto& c : cases) {
        EXPECT_EQ(Pack(c.id, c.index), c.tag);
        int16_t id = 0, index = 0;
        UnPack(c.tag, id, index);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(index, c.index);
    }
}

class NativeMenusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreatePopupMenu(ZCMenuCreationOptions(), menu), eNoErr); }
    void TearDown() override { DisposeMenu(menu); }
    // Adds an item with menu ID 9 and returns the error code. The default index of -1 appends.
    int add(const char* title, uint32_t flags = 0, int16_t index = -1) {
        ZCMenuItemInfo info;
        info.text = title;
        info.flags = flags;
        info.index = index;
        info.menuId = 9;
        return AddMenuItem(menu, info);
    }
    ZSMenu* menu = nullptr;
};

TEST_F(NativeMenusTest, ExplicitIndexesInsertOrFail) {
    add("a");
    add("b");
    // With two items, index 3 would leave a gap and fails, while index 2 equals the count and is
    // accepted as the end.
    EXPECT_EQ(add("late", 0, 3), eMenuIndexOutOfRange);
    EXPECT_EQ(add("c", 0, 2), eNoErr);
    EXPECT_EQ(add("first", 0, 0), eNoErr);
    ZCMenuItemInfo info;
    info.text = "appended";
    AddMenuItem(menu, info);
    // The place that was given to the item is written back into the caller's info, along with the
    // menu.
    EXPECT_EQ(info.index, 4);
    EXPECT_EQ(info.menu, menu);
    std::string order;
    for (const auto& i : menu->items) order += std::string(i.text.c_str()) + " ";
    EXPECT_EQ(order, "first a b c appended ");
    EXPECT_EQ(AddMenuItem(nullptr, info), eGenericErr);
}

TEST_F(NativeMenusTest, OnlyCheckedFlagNeedsExactlyOneCheckedItem) {
    add("a", ZCMenuItemInfo::kChecked);
    add("b");
    // The separator's check mark is not kept, which leaves a as the one checked item.
    add("-", ZCMenuItemInfo::kSeparator | ZCMenuItemInfo::kChecked);
    ZCMenuItemInfo info;
    ASSERT_EQ(GetMenuItemByIndex(menu, 0, info), eNoErr);
    EXPECT_EQ(info.flags & (ZCMenuItemInfo::kChecked | ZCMenuItemInfo::kOnlyChecked),
              ZCMenuItemInfo::kChecked | ZCMenuItemInfo::kOnlyChecked);
    EXPECT_EQ(info.index, 0);
    EXPECT_EQ(info.menuId, 9);
    EXPECT_EQ(info.menu, menu);
    ASSERT_EQ(GetMenuItemByIndex(menu, 2, info), eNoErr);
    EXPECT_EQ(info.flags, ZCMenuItemInfo::kSeparator) << "a separator reads back as one only";

    // The second checked item takes the only-checked flag away from a, so that flag depends on the
    // whole menu. kAlsoChecked itself reads back as plain kChecked.
    add("c", ZCMenuItemInfo::kAlsoChecked);
    ASSERT_EQ(GetMenuItemByIndex(menu, 0, info), eNoErr);
    EXPECT_EQ(info.flags & ZCMenuItemInfo::kOnlyChecked, 0u);
    ASSERT_EQ(GetMenuItemByIndex(menu, 3, info), eNoErr);
    EXPECT_EQ(info.flags & (ZCMenuItemInfo::kChecked | ZCMenuItemInfo::kOnlyChecked), ZCMenuItemInfo::kChecked);
}

TEST_F(NativeMenusTest, ErrorCodesOfIndexesAndSubMenus) {
    add("a");
    ZSMenu* sub = nullptr;
    CreatePopupMenu(ZCMenuCreationOptions(), sub);
    ZCMenuItemInfo holder;
    holder.text = "sub";
    AddSubMenu(menu, holder, sub);
    ZCMenuItemInfo leaf;
    leaf.text = "leaf";
    AddMenuItem(sub, leaf);
    // The first call wrote index 0 into leaf, so this one inserts in front. Both leaves are alike,
    // and the count is what matters here.
    AddMenuItem(sub, leaf);

    ZCMenuItemInfo info;
    ZSMenu* found = nullptr;
    EXPECT_EQ(GetMenuItemByIndex(menu, 2, info), eMenuIndexOutOfRange);
    EXPECT_EQ(GetSubMenuByIndex(menu, 5, info, found), eMenuIndexOutOfRange);
    EXPECT_EQ(GetSubMenuByIndex(menu, 0, info, found), eMenuItemHasNoSubMenu);
    EXPECT_EQ(GetSubMenuByIndex(menu, 1, info, found), eNoErr);
    EXPECT_EQ(found, sub);
    EXPECT_NE(info.flags & ZCMenuItemInfo::kSubMenu, 0u);
    int count = 0;
    GetMenuItemCountRecursive(menu, count);
    // The recursive count takes leaves only: a and the two in sub. The item that holds sub is not
    // counted.
    EXPECT_EQ(count, 3);

    ZCMenuItemInfo replacement;
    // The replacement names no submenu, yet the item keeps its link to sub; only its description
    // changes.
    replacement.text = "renamed";
    replacement.flags = ZCMenuItemInfo::kSubMenu;
    EXPECT_EQ(UpdateMenuItem(menu, 1, replacement), eNoErr);
    EXPECT_EQ(UpdateMenuItem(menu, 2, replacement), eMenuIndexOutOfRange);
    ASSERT_EQ(GetSubMenuByIndex(menu, 1, info, found), eNoErr);
    EXPECT_STREQ(info.text.c_str(), "renamed");
    EXPECT_EQ(found, sub);
    EXPECT_EQ(RemoveMenuItem(menu, 0), eNoErr);
    GetMenuItemCount(menu, count);
    EXPECT_EQ(count, 1);
    // After the removal the submenu item has moved to index 0, so index 1 no longer exists.
    EXPECT_EQ(RemoveMenuItem(menu, 1), eMenuIndexOutOfRange);
    // The test created sub and disposes it here; TearDown disposes just the outer menu.
    DisposeMenu(sub);
}

TEST(MenuUICustomization, MergeTakesEachSetFieldOtherFirst) {
    ZCMenuUICustomization a;
    a.fontName = "Mono";
    a.fontSize = 20;
    a.optionBits = 0x1 | 0x2;
    a.setMask = ZCMenuUICustomization::kFontNameSet | ZCMenuUICustomization::kFontSizeSet |
                ZCMenuUICustomization::kOption1Set | ZCMenuUICustomization::kOption2Set;
    ZCMenuUICustomization b;
    b.fontSize = 9;
    b.value = 4;
    b.optionBits = 0;
    // Option 1 is marked as set while its bit is 0, which means switched off and not unspecified.
    b.setMask = ZCMenuUICustomization::kFontSizeSet | ZCMenuUICustomization::kValueSet | ZCMenuUICustomization::kOption1Set;
    const ZCMenuUICustomization merged = a.MergeWith(b);
    EXPECT_STREQ(merged.fontName.c_str(), "Mono");
    EXPECT_EQ(merged.fontSize, 9);
    EXPECT_EQ(merged.value, 4);
    // Option 1 comes from b and is off, option 2 is set only in a and stays on, so 0x2 remains.
    // Where both set a field, b wins, as with font size 9 over 20.
    EXPECT_EQ(merged.optionBits, 0x2u);
    EXPECT_EQ(merged.setMask, a.setMask | b.setMask);

    ZCMenuUICustomization out;
    // The static form accepts null for either source. It returns 0 when there was nothing to merge
    // and 1 when out was filled.
    EXPECT_EQ(ZCMenuUICustomization::MergeWith(out, nullptr, nullptr), 0);
    EXPECT_EQ(ZCMenuUICustomization::MergeWith(out, nullptr, &b), 1);
    EXPECT_TRUE(out.IsEqual(b));
    EXPECT_FALSE(out.IsEqual(a));

    ZCPopupMenuData data;
    data.optionFlag = true;
    const ZCMenuCreationOptions options = ZCPopupMenu::GetMenuCreationOptionsFromPopupMenuData(data);
    // The font size holds 14, but its bit is missing from the mask, so a merge would not count it
    // as set.
    EXPECT_EQ(options.fontSize, 14);
    EXPECT_EQ(options.optionBits, 0x1u);
    EXPECT_EQ(options.setMask, ZCMenuUICustomization::kOption1Set);
}

class PopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.setFrame(platform::CGRectMake(0, 0, 400, 400));
        ZCPluginViewCreateOptions options;
        options.parent = ZCNativeParent::View(&parent);
        options.size = {200, 200};
        ASSERT_EQ(CreatePluginView(options, view), eNoErr);
        data.InsertSubMenuItem(item(Item::kNormal, "Copy", 1));
        data.InsertSubMenuItem(subMenu("Presets", {{"Warm", 21}, {"Cold", 22}}));
        data.InsertSubMenuItem(subMenu("Banks", {{"One", 31}}));
    }
    void TearDown() override { DisposePluginView(view); }

    platform::View parent;
    ZSPluginView* view = nullptr;
    // Must outlive the popups built from it, since their items keep the addresses of its nodes.
    ZCPopupMenuData data;
};

TEST_F(PopupMenuTest, TreeBecomesNativeMenusWithTheirOwnIds) {
    ZCPopupMenu popup(nullptr, view, 14);
    // An empty tree is refused, and the same popup object can still be built afterwards.
    EXPECT_EQ(popup.CreatePopUpMenu(ZCPopupMenuData(), 5, 100), eGenericErr);
    ASSERT_EQ(popup.CreatePopUpMenu(data, 5, 100), eNoErr);
    ASSERT_EQ(popup.SubMenus().size(), 2u);
    ZCMenuItemInfo info;
    ZSMenu* sub = nullptr;
    ASSERT_EQ(GetSubMenuByIndex(popup.Menu(), 1, info, sub), eNoErr);
    // The root menu uses the ID 5 passed in, while the submenu's ID is derived from the base of
    // 100. The holding item and the leaves inside report the same 101.
    EXPECT_EQ(info.menuId, 101);
    ASSERT_EQ(GetMenuItemByIndex(sub, 1, info), eNoErr);
    EXPECT_STREQ(info.text.c_str(), "Cold");
    EXPECT_EQ(info.menuId, 101);
    EXPECT_EQ(info.userData, reinterpret_cast<int64_t>(data.GetChildByName("Presets")->GetChildByName("Cold")));
    ASSERT_EQ(GetMenuItemByIndex(popup.Menu(), 0, info), eNoErr);
    EXPECT_EQ(info.menuId, 5);
    int leaves = 0;
    GetMenuItemCountRecursive(popup.Menu(), leaves);
    EXPECT_EQ(leaves, 4);
}

TEST_F(PopupMenuTest, TwoLevelMenuAnsweredByTheScriptedBackEnd) {
    platform::ScriptedDialogs dialogs;
    ZCPopupMenu popup(nullptr, view, 14);
    ASSERT_EQ(popup.CreatePopUpMenu(data, 5, 100), eNoErr);

    // The answer is a path of titles and must be queued before the menu opens.
    dialogs.chooseMenuItem({"Presets", "Warm"});
    ZCMenuItemInfo chosen;
    ASSERT_EQ(popup.ActivatePopupMenu(view, {10, 20}, 1.0, {}, chosen, false, nullptr), eNoErr);
    EXPECT_STREQ(chosen.text.c_str(), "Warm");
    EXPECT_EQ(chosen.menuId, 101);
    EXPECT_EQ(chosen.index, 0);
    // The user data leads back to the node in the tree, which is how a caller learns what was
    // chosen.
    EXPECT_EQ(chosen.userData, reinterpret_cast<int64_t>(data.GetChildByName("Presets")->GetChildByName("Warm")));

    dialogs.chooseMenuItem({"Copy"});
    ASSERT_EQ(popup.ActivatePopupMenu(view, {10, 20}, 1.0, {}, chosen, false, nullptr), eNoErr);
    EXPECT_STREQ(chosen.text.c_str(), "Copy");
    EXPECT_EQ(chosen.menuId, 5);

    dialogs.dismissMenu();
    ASSERT_EQ(popup.ActivatePopupMenu(view, {10, 20}, 1.0, {}, chosen, false, nullptr), eNoErr);
    // Dismissing is not an error: the code is still eNoErr, and the caller must look at the index.
    // The values left from Copy must be overwritten.
    EXPECT_EQ(chosen.index, -1);
    EXPECT_EQ(chosen.menu, nullptr);
    // Each queued answer was used, so every activation really went through the scripted dialogs.
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
}

} // namespace
