// The effect rack's preset browser panel, its scroll bar and the rack's touch routing.

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWButton.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListColumn.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Effects/RackBrowserParts.h"
#include "platform/Dispatch.h"
#include "platform/Localize.h"

namespace tonaro {
namespace {

using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

constexpr uint32_t kBrowserButtonEntry = 0;
constexpr uint32_t kBrowserFolderIconEntry = 35, kBrowserIndentEntry = 36;
constexpr uint32_t kBrowserNameShiftEntry = 37, kBrowserIconColumnEntry = 38, kBrowserIconEntry = 39;
constexpr uint32_t kBrowserScrollbarEntry = 40, kBrowserHandleEntry = 41;
constexpr uint32_t kBrowserNameColumnEntry = 292, kBrowserEditColumnEntry = 293, kBrowserEditIconEntry = 294;
constexpr uint32_t kBrowserBgColor = 0x2D3940;
constexpr uint32_t kBrowserTextColor = 0xAEB2B4, kBrowserSelectedColor = 0x00334B;
constexpr float kBrowserDisabledAlpha = 0.5f;

CGPoint browserMinus(CGPoint a, CGPoint b) {
    return {a.x - b.x, a.y - b.y};
}

} // namespace

void EffectRackView::buildBrowser() {
    groupBrowser_ = rootGroup()->addGroupAtZ(2);
    groupBrowser_->setAlignment(0);
    groupBrowser_->setPosition({-browserWidth(), 0});
    groupBrowser_->setVisible(false);
    browserBg_ = groupBrowser_->addNodeWithBlankTextureAtZ(1);
    browserBg_->setAlignment(0);
    browserBg_->setColor(PWColor::colorWithHex(kBrowserBgColor));
    browserBg_->setOpaque(true);
    const auto button = [&](const char* icon, const char* text) {
        PWButton* b = groupBrowser_->addButtonAtZ(3, constants_.btnStyleBottom(), icon);
        b->setAlignment(0);
        b->setText(platform::L(text));
        return b;
    };
    btnSavePreset_ = button("btn_import_0", "SAVE");
    btnSharePreset_ = button("btn_share_0", "SHARE");
    btnDeletePreset_ = button("btn_trash_0", "DELETE");
    groupPresetList_ = groupBrowser_->addGroupAtZ(2);
    groupPresetList_->setAlignment(0);
    groupPresetList_->setRenderOffScreenNodes(true);
    buildPresetList();
    scrollbarBg_ = groupPresetList_->addNodeAtZ(2, std::string("scrollbar_bg"));
    scrollbarBg_->setAlignment(2);
    scrollbarBg_->setOpaque(true);
    scrollbarHandle_ = groupPresetList_->addNodeAtZ(3, std::string("scrollbar_handle"));
    scrollbarHandle_->setAlignment(2);
    scrollbarHandle_->setSize(constants_.getSize(kBrowserHandleEntry));
}

void EffectRackView::buildPresetList() {
    PWTextureManager& textures = pixwell_.textureManager();
    const GuiConstants& c = constants_;
    presetList_ = groupPresetList_->addListAtZ(1);
    rackbrowser::styleList(*presetList_, textures, c);
    presetList_->setFoldersEnabled(true, float(c.getSize(kBrowserIndentEntry).width));
    presetList_->setFolderIconColumn(0, textures.addTextureNamed("trovary_icon_folder_0"),
                                     textures.addTextureNamed("trovary_icon_folder_1"));
    presetList_->setFolderNameColumnIndex(1);
    presetList_->setDefaultSortingColumn(1);
    const PWColor text = PWColor::colorWithHex(kBrowserTextColor);
    const PWColor selected = PWColor::colorWithHex(kBrowserSelectedColor);
    const PWColor disabled = PWColor::colorWithHex(kBrowserSelectedColor, kBrowserDisabledAlpha);
    const auto column = [&](int32_t type, float width, float contentX) {
        auto col = std::make_shared<PWListColumn>(&textures);
        col->setType(type);
        col->setWidth(width);
        col->setContentX(contentX);
        return col;
    };
    auto icons = column(PWListColumn::kIcon, float(c.getSize(kBrowserIconColumnEntry).width / 2),
                        float(c.getPoint(kBrowserIconColumnEntry).x));
    icons->setIconSize(c.getSize(kBrowserIconEntry));
    icons->setColor(text);
    icons->setColorSelected(selected);
    icons->setColorDisabled(disabled);
    icons->setFolderContentShiftX(0);
    icons->setFolderIconSize(c.getSize(kBrowserFolderIconEntry));
    presetList_->addColumn(icons);
    auto names = column(PWListColumn::kText, float(c.getSize(kBrowserNameColumnEntry).width),
                        float(c.getPoint(kBrowserNameColumnEntry).x));
    names->setAlignment(PWListColumn::kLeft);
    names->setTrimming(true);
    names->setFont(c.fontSmall());
    names->setColor(text);
    names->setColorSelected(selected);
    names->setColorDisabled(disabled);
    names->setFolderContentShiftX(float(c.getPoint(kBrowserNameShiftEntry).x));
    names->setFolderIconSize({0, 0});
    presetList_->addColumn(names);
    auto edit = column(PWListColumn::kIcon, float(c.getSize(kBrowserEditColumnEntry).width / 2),
                       float(c.getPoint(kBrowserEditColumnEntry).x));
    edit->setIconSize(c.getSize(kBrowserEditIconEntry));
    edit->setColor(PWColor::white(0));
    edit->setColorSelected(selected);
    edit->setColorDisabled(PWColor::white(0));
    presetList_->addColumn(edit);
}

void EffectRackView::placeBrowser(const CGSize& rack) {
    const double bw = browserWidth(), m = menuHeight();
    groupBrowser_->setSize({bw, rack.height});
    groupBrowser_->setPosition({groupBrowser_->position().x, 0});
    browserBg_->setSize({bw, rack.height - m});
    browserBg_->setPosition({0, 0});
    const double w = bw / 3, h = constants_.getSize(kBrowserButtonEntry).height;
    double x = 0;
    for (PWButton* b : {btnSavePreset_, btnSharePreset_, btnDeletePreset_}) {
        b->setSize({w, h});
        b->setPosition({x, 0});
        x += w;
    }
    const CGSize group{bw, rack.height - m - h};
    groupPresetList_->setSize(group);
    groupPresetList_->setPosition({0, h});
    const double barWidth = constants_.getSize(kBrowserScrollbarEntry).width;
    presetList_->setSize({group.width - barWidth, group.height});
    presetList_->setPosition({0, presetList_->position().y});
    presetList_->setClampingRect({{0, 0}, {group.width - barWidth, group.height}});
    scrollbarBg_->setSize({barWidth, group.height});
    scrollbarBg_->setPosition({group.width, 0});
}

bool EffectRackView::isScrolling() const {
    return presetList_->scrolled() || presetListScrolled_.load();
}

void EffectRackView::updateScrollbars() {
    rackbrowser::updateScrollbar(*presetList_, *groupPresetList_, *scrollbarBg_, *scrollbarHandle_, constants_);
}

// Opening and dragging the browser

void EffectRackView::moveBrowserTo(double x, bool hideWhenFinished) {
    rackbrowser::slideTo(*groupBrowser_, x, hideWhenFinished);
}

void EffectRackView::toggleBrowser() {
    const bool open = !browserVisible_.load();
    browserVisible_.store(open);
    btnPresets_->setState(open);
    moveBrowserTo(open ? 0 : -browserWidth(), !open);
}

bool EffectRackView::browserOpenAfterDrag(bool wasOpen, double endX, double startX, double browserWidth) {
    return rackbrowser::openAfterDrag(wasOpen, endX, startX, browserWidth);
}

bool EffectRackView::startsBrowserDrag(CGPoint rack, const std::shared_ptr<PWListRow>& row) const {
    const bool open = browserVisible_.load();
    CGRect area = open ? browserGestureTouchRectOpen_ : browserGestureTouchRectClosed_;
    area.origin.x += groupBrowser_->position().x;
    area.origin.y += groupBrowser_->position().y;
    if (!platform::CGRectContainsPoint(area, rack)) return false;
    if (open && rack.y < groupBrowser_->position().y + btnSharePreset_->size().height) return false;
    return !(open && row && row == presetList_->getSelectedRow());
}

void EffectRackView::beginBrowserDrag() {
    browserDragging_ = true;
    scrollbarBg_->setTouched(true);
    if (browserVisible_.load()) return;
    groupBrowser_->finishAnimations();
    groupBrowser_->setVisible(true);
    groupBrowser_->setPosition({rackbrowser::dragStartX(browserWidth()), 0});
    setFrame(rootGroup()->frame());
}

void EffectRackView::moveBrowserDrag(double fingerX) {
    groupBrowser_->setPosition({rackbrowser::dragX(fingerX, browserWidth()), 0});
    setFrame(rootGroup()->frame());
}

void EffectRackView::endBrowserDrag(double endX, double startX) {
    browserDragging_ = false;
    scrollbarBg_->setTouched(false);
    const bool wasOpen = browserVisible_.load();
    const bool open = browserOpenAfterDrag(wasOpen, endX, startX, browserWidth());
    if (open != wasOpen) {
        toggleBrowser();
        return;
    }
    moveBrowserTo(open ? 0 : -browserWidth(), !open);
    setFrame(rootGroup()->frame());
}

// Touches

CGPoint EffectRackView::rackPoint(CGPoint scene) const {
    return browserMinus(scene, rootGroup()->frame().origin);
}

CGRect EffectRackView::rackFrameOf(PWNode& node) const {
    CGRect f = node.getAbsoluteFrame();
    f.origin = browserMinus(f.origin, rootGroup()->frame().origin);
    return f;
}

bool EffectRackView::bothPointsIn(PWNode& node, const PWTouch& touch) const {
    const CGRect f = rackFrameOf(node);
    return platform::CGRectContainsPoint(f, rackPoint(touch.pos())) &&
           platform::CGRectContainsPoint(f, rackPoint(touch.posStart()));
}

bool EffectRackView::inPresetListGroup(CGPoint rack) const {
    CGRect f = groupPresetList_->frame();
    f.origin.x += groupBrowser_->frame().origin.x;
    f.origin.y += groupBrowser_->frame().origin.y;
    return groupBrowser_->visible() && platform::CGRectContainsPoint(f, rack);
}

CGPoint EffectRackView::listPoint(CGPoint rack) const {
    return browserMinus(browserMinus(rack, groupBrowser_->frame().origin), groupPresetList_->frame().origin);
}

void EffectRackView::touchBegan(const PWTouch& touch) {
    presetListScrolled_.store(presetList_->velocity().y != 0);
    addTouchId(touch.touchId());
    const CGPoint p = rackPoint(touch.pos());
    const std::shared_ptr<PWListRow> row = presetList_->getRowAtPoint(listPoint(p));
    if (startsBrowserDrag(p, row)) {
        beginBrowserDrag();
        return;
    }
    if (inPresetListGroup(p)) {
        presetList_->touchBegan(listPoint(p));
        return;
    }
    if (const std::shared_ptr<EffectTemplateView> panel = effectView())
        panel->touchBegan(PWTouch(touch, rootGroup()->frame().origin));
}

void EffectRackView::touchMoved(const PWTouch& touch) {
    const CGPoint p = rackPoint(touch.pos());
    if (browserDragging_) {
        moveBrowserDrag(p.x);
        return;
    }
    if (inPresetListGroup(p) && inPresetListGroup(rackPoint(touch.posStart()))) {
        presetList_->touchMovedFrom(listPoint(rackPoint(touch.posPrev())), listPoint(p));
        return;
    }
    if (const std::shared_ptr<EffectTemplateView> panel = effectView())
        panel->touchMoved(PWTouch(touch, rootGroup()->frame().origin));
}

void EffectRackView::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const CGPoint p = rackPoint(touch.pos());
    if (browserDragging_) {
        endBrowserDrag(p.x, rackPoint(touch.posStart()).x);
        return;
    }
    if (bothPointsIn(*btnClose_, touch)) {
        hide();
        return;
    }
    if (inPresetListGroup(p) && inPresetListGroup(rackPoint(touch.posStart()))) {
        presetListTouchEnded(touch);
        return;
    }
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    if (!panel || menuButtonTouched(touch)) return;
    panel->touchEnded(PWTouch(touch, rootGroup()->frame().origin));
}

void EffectRackView::presetListTouchEnded(const PWTouch& touch) {
    std::shared_ptr<PWListRow> row;
    const rackbrowser::ListTouchEnd end = rackbrowser::listTouchEnded(
        *presetList_, touch, listPoint(rackPoint(touch.pos())), presetListScrolled_.load(), row);
    if (end != rackbrowser::ListTouchEnd::Row && end != rackbrowser::ListTouchEnd::Rename) return;
    const bool editIcon = end == rackbrowser::ListTouchEnd::Rename;
    platform::DispatchQueue::global().async([this, row, editIcon] {
        if (editIcon)
            renamePresetBtnPressed();
        else
            presetListRowTapped(row);
    });
}

bool EffectRackView::menuButtonTouched(const PWTouch& touch) {
    const auto acts = [&](PWNode* button) { return bothPointsIn(*button, touch); };
    const auto enabled = [&](PWNode* button) { return button->state() != kStateDisabled && acts(button); };
    if (acts(btnPower_)) {
        powerBtnTouched();
    } else if (btnFullscreen_->visible() && enabled(btnFullscreen_)) {
        setFullscreen(!fullscreen_.load());
    } else if (acts(btnRead_)) {
        readWriteBtnTouched(false);
    } else if (acts(btnWrite_)) {
        readWriteBtnTouched(true);
    } else if (acts(btnAutomator_)) {
        automatorBtnTouched();
    } else if (acts(btnPresets_)) {
        toggleBrowser();
    } else if (browserVisible_.load() && enabled(btnSavePreset_)) {
        addPresetBtnPressed();
    } else if (browserVisible_.load() && enabled(btnDeletePreset_)) {
        deletePresetBtnPressed();
    } else if (browserVisible_.load() && enabled(btnSharePreset_)) {
        sharePresetBtnPressed();
    } else {
        return false;
    }
    return true;
}

} // namespace tonaro
