/*
 * Builds and animates the pieces shared by the editors' bottom panels. addBlank rests on addNode,
 * setUpActionList rebuilds a list from nothing, and slide moves a panel's root by its own height.
 * The functions keep no state between calls; everything lives in the nodes passed in.
 */
#include "View/Common/EditorPanelParts.h"

#include <memory>
#include <optional>
#include <string>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouchHandler.h"
#include "platform/Localize.h"

namespace tonaro::editor_panel {

namespace {

constexpr uint32_t kTitleColor = 0x8D9293;
constexpr uint32_t kTitleSelectedColor = 0x00334B;
constexpr uint32_t kIconSelectedColor = 0x8FB7CE;
constexpr float kSlideInExponent = 0.1f, kSlideOutExponent = 0.9f;

} // namespace

PWNode* addNode(PWNodeGroup* group, uint16_t z, const char* texture, uint8_t alignment) {
    PWNode* node = texture ? group->addNodeAtZ(z, std::string(texture)) : group->addNodeWithBlankTextureAtZ(z);
    // Automatic sizing is turned off for textured and blank nodes alike, so the caller has to give
    // the node a size.
    node->setAutoSetSize(false);
    node->setAlignment(alignment);
    return node;
}

PWNode* addBlank(PWNodeGroup* group, uint16_t z, uint32_t color, float alpha, uint8_t alignment) {
    PWNode* node = addNode(group, z, nullptr, alignment);
    node->setColor(PWColor::colorWithHex(color, alpha));
    // Only a fully covering colour may be marked opaque; anything below alpha 1 has to blend with
    // what lies behind it.
    node->setOpaque(alpha >= 1);
    return node;
}

void setUpActionList(PWList& list, PWTextureManager& textures, const ActionListLayout& layout,
                     std::span<const ActionRow> rows) {
    list.setAlignment(0);
    list.setClampingEnabled(false);
    list.setScrollable(false);
    list.setRowHeight(layout.rowHeight);
    list.setRowBgVisible(false, nullptr, std::nullopt);
    list.setSelectedRowBgVisible(true, textures.addTextureNamed("trovary_folder_1"), std::nullopt);
    list.setRowDividerVisible(false, nullptr, std::nullopt);
    // Old rows and columns go first, so a repeated call does not add a second set.
    list.deleteAllRows();
    list.deleteAllColumns();
    auto icons = std::make_shared<PWListColumn>(&textures);
    icons->setType(PWListColumn::kIcon);
    icons->setWidth(layout.iconWidth);
    icons->setContentX(layout.iconX);
    icons->setIconSize(layout.iconSize);
    icons->setColor(PWColor::white());
    icons->setColorSelected(PWColor::colorWithHex(kIconSelectedColor));
    // Columns are added icon first, then title. The data of each row below must follow the same
    // order.
    list.addColumn(icons);
    auto titles = std::make_shared<PWListColumn>(&textures);
    titles->setType(PWListColumn::kText);
    titles->setWidth(layout.textWidth);
    titles->setContentX(layout.textX);
    titles->setAlignment(PWListColumn::kLeft);
    titles->setTrimming(false);
    titles->setFont(layout.font);
    titles->setColor(PWColor::colorWithHex(kTitleColor));
    titles->setColorSelected(PWColor::colorWithHex(kTitleSelectedColor));
    list.addColumn(titles);
    // Ids follow the order of the span, so a row's id is its index in `rows`: the third entry gets
    // id 2.
    int64_t id = 0;
    for (const ActionRow& entry : rows) {
        auto row = std::make_shared<PWListRow>();
        row->setRowId(id++);
        // Titles are localized here, when the list is built, so a change of language needs another
        // call.
        row->setData({textures.addTextureNamed(entry.icon), platform::L(entry.title)});
        list.addRow(std::move(row));
    }
    list.setPosition({0, 0});
    list.setFrameChanged(true);
}

void slide(PWNodeGroup& root, bool in, float seconds) {
    const double h = root.size().height;
    // Ends an earlier slide before the new one starts, so two moves never act on the root together
    // and a pending hide cannot strike the panel later.
    root.finishAnimations();
    // The resting place is (0, 0) and the hidden one is a full height below zero. With a height of
    // 300, sliding in runs from y = -300 to 0 and sliding out from 0 to -300.
    PWAnimation move = in ? PWAnimation::move(seconds, {0, -h}, {0, 0}) : PWAnimation::move(seconds, {0, 0}, {0, -h});
    move.setExponent(in ? kSlideInExponent : kSlideOutExponent);
    // Only a slide out hides the root at its end.
    move.setHideWhenFinished(!in);
    root.addAnimation(move);
    // Needed in both directions: a panel slid out earlier is still hidden, and one on its way out
    // must be seen while it moves.
    root.setVisible(true);
}

uint8_t touchesStartedIn(const PWTouchHandler& touches, platform::CGRect panelRect, platform::CGPoint origin) {
    // The rectangle is a by-value copy, so the shift stays local. A panel rectangle at (10, 20)
    // with the root at (0, 100) is tested at (10, 120).
    panelRect.origin = {panelRect.origin.x + origin.x, panelRect.origin.y + origin.y};
    return touches.getTouchCountWithStartPosInRect(panelRect);
}

} // namespace tonaro::editor_panel
