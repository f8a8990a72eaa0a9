/*
 * Gives the panels a hidden root group, a common menu bar and an optional background picture. A
 * panel adds its background once, then sizes it through setFrameFillingBackground and shows it
 * through setVisibleLoadingBackground. Both accept a panel that never added one.
 */
#include "View/Instr/InstrPanelView.h"

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/PWThread.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "View/Common/GuiConstants.h"
#include "View/Popup/EditRefusalWhileRebuilding.h"

#include <algorithm>

namespace tonaro {
namespace {

constexpr uint32_t kStandInMenuEntry = 296;

} // namespace

InstrPanelView::InstrPanelView(Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) : ViewTemplate(pixwell) {
    createRootGroupInGroup(parent, z);
    rootGroup()->setVisible(false);
}

bool InstrPanelView::editRefused() {
    // A new object for each call: this method is static, so it cannot use the panel's refusal_,
    // and no gesture state is involved.
    return EditRefusalWhileRebuilding().refused();
}

// A scene point at x 120 in a panel whose root is at 100 gives 20.
platform::CGPoint InstrPanelView::panelPoint(platform::CGPoint scene) const {
    const platform::CGPoint origin = rootGroup()->getAbsolutePos();
    return {scene.x - origin.x, scene.y - origin.y};
}

InstrPanelView::MenuBarNodes InstrPanelView::addMenuBar() {
    MenuBarNodes menu{};
    menu.group = rootGroup()->addGroupAtZ(2);
    menu.background = menu.group->addNodeAtZ(1, std::string("menu_bg2"));
    menu.background->setAlignment(0);
    menu.background->setPosition({0, 0});
    menu.background->setOpaque(true);
    menu.leftDivider = menu.group->addNodeWithBlankTextureAtZ(4);
    menu.leftDivider->setAlignment(2);
    menu.leftDivider->setColor(PWColor::black());
    menu.leftDivider->setOpaque(true);
    menu.btnBrowser = menu.group->addNodeAtZ(3, std::vector<std::string>{"btn_instrlist_0", "btn_instrlist_1"});
    menu.btnBrowser->setAlignment(0);
    menu.btnBrowser->setState(0);
    return menu;
}

void InstrPanelView::addFillingBackground(const char* texture) {
    PWTextureManager& textures = pixwell_.textureManager();
    // Automatic loading is off only while the node is made, so its picture is not loaded before
    // the panel is shown. The previous setting is put back, since the manager is shared.
    const bool autoLoad = textures.autoLoadNewTextures();
    textures.setAutoLoadNewTextures(false);
    fillingBg_ = rootGroup()->addNodeAtZ(1, std::string(texture));
    textures.setAutoLoadNewTextures(autoLoad);
    fillingBg_->setAlignment(0);
    fillingBg_->setOpaque(true);
}

void InstrPanelView::setFrameFillingBackground(const platform::CGRect& frame) {
    ViewTemplate::setFrame(frame);
    if (!fillingBg_) return;
    const double menu = GuiConstants::sharedInstance().getSize(kStandInMenuEntry).height;
    fillingBg_->setPosition({0, 0});
    // A frame 600 high with a menu of 60 leaves 540; one lower than the menu gives 0, not a
    // negative height.
    fillingBg_->setSize({frame.size.width, std::max(0.0, frame.size.height - menu)});
}

void InstrPanelView::setVisibleLoadingBackground(bool visible) {
    setVisibleLoadingPictures(visible, backgroundShownRequested_,
                              {.loadPictures = [this](bool load) { setPictureLoaded(fillingBg_, load); }});
}

void InstrPanelView::setPictureLoaded(const PWNode* node, bool load) {
    // A null node or a state without a texture is passed over.
    const std::shared_ptr<PWTexture> picture = node ? node->getTextureForState(0) : nullptr;
    if (!picture) return;
    if (load)
        picture->load();
    else
        picture->unload();
}

} // namespace tonaro
