#include "View/Trovary/TrovaryPanel.h"

#include <algorithm>
#include <cmath>

#include "Pixwell/Nodes/PWAnimation.h"
#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWLabel.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Texturing/PWFont.h"
#include "Pixwell/Touch/PWTouch.h"
#include "View/Common/GuiConstants.h"
#include "platform/Localize.h"

namespace tonaro {

namespace {
constexpr uint32_t kPanelWidthEntry = 1097, kPopupBoardEntry = 42, kPopupTitleEntry = 44, kPopupRowEntry = 47,
                   kPanelIconEntry = 1099;
constexpr uint32_t kPanelTitleColor = 0xD3D7DA;
constexpr float kPanelCoverAlpha = 0.5f;
} // namespace

TrovaryPanel::TrovaryPanel(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z, const std::string& title,
                           const std::string& icon)
    : ViewTemplate(pixwell) {
    const GuiConstants& gc = GuiConstants::sharedInstance();
    createRootGroupInGroup(parent, z);
    PWNodeGroup* root = rootGroup();
    root->setVisible(false);
    root->setAlpha(0);
    screenCover_ = root->addNodeWithBlankTextureAtZ(1);
    screenCover_->setAlignment(0);
    screenCover_->setColor(PWColor::colorWithHex(0x000000, kPanelCoverAlpha));
    groupPopup_ = root->addGroupAtZ(2);
    groupPopup_->setAlignment(4);
    bg_ = groupPopup_->addNodeAtZ(1, std::string("popup_board"));
    bg_->setAlignment(0);
    icon_ = groupPopup_->addNodeAtZ(3, icon);
    icon_->setAlignment(4);
    icon_->setSize(gc.getSize(kPanelIconEntry));
    titleLabel_ = groupPopup_->addLabelAtZ(2, gc.fontBig());
    titleLabel_->setAlignment(7);
    titleLabel_->setTextAlignment(1);
    titleLabel_->setTrimming(true);
    titleLabel_->setColor(PWColor::colorWithHex(kPanelTitleColor));
    titleLabel_->setText(platform::L(title));
}

void TrovaryPanel::setFrame(const platform::CGRect& frame) {
    if (rootGroup()->frame() == frame) return;
    ViewTemplate::setFrame(frame);
    const GuiConstants& gc = GuiConstants::sharedInstance();
    screenCover_->setPosition({0, 0});
    screenCover_->setSize(frame.size);
    const double w = gc.getSize(kPanelWidthEntry).width;
    const double h = std::max(gc.getSize(kPopupBoardEntry).height,
                              gc.getSize(kPopupRowEntry).height - gc.getPoint(kPopupTitleEntry).y);
    groupPopup_->setSize({w, h});
    groupPopup_->setPosition({std::rint(frame.size.width * 0.5), std::rint(frame.size.height * 0.5)});
    bg_->setPosition({0, 0});
    bg_->setSize({w, h});
    icon_->setPosition({gc.getPoint(kPanelIconEntry).x, gc.getPoint(kPanelIconEntry).y + h});
    const double fontSize = gc.fontBig() ? gc.fontBig()->size() : 0;
    titleLabel_->setSize({gc.getSize(kPopupBoardEntry).width - 2 * gc.getPoint(kPopupTitleEntry).x, fontSize});
    titleLabel_->setPosition({std::rint(w * 0.5) + icon_->size().width * 0.5, h + gc.getPoint(kPopupTitleEntry).y});
}

void TrovaryPanel::setVisible(bool visible) {
    if (visible == this->visible()) return;
    PWNodeGroup* root = rootGroup();
    if (visible) {
        update();
        root->finishAnimations();
        ViewTemplate::setVisible(true);
        root->addAnimation(PWAnimation::fade(kFadeSeconds, root->color().alpha(), 1));
        return;
    }
    ViewTemplate::setVisible(false);
    root->setVisible(true); // until the fade ends
    root->removeAnimations();
    PWAnimation fade = PWAnimation::fade(kFadeSeconds, root->color().alpha(), 0);
    fade.setHideWhenFinished(true);
    root->addAnimation(fade);
}

void TrovaryPanel::touchBegan(const PWTouch& touch) {
    addTouchId(touch.touchId());
}

void TrovaryPanel::touchEnded(const PWTouch& touch) {
    removeTouchId(touch.touchId());
    const platform::CGRect board = groupPopup_->getAbsoluteFrame();
    if (!platform::CGRectContainsPoint(board, touch.posStart())) setVisible(false);
}

} // namespace tonaro
