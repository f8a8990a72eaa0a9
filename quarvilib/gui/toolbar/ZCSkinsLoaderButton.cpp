/*
 * Shows the applied skin's name as the button's text and turns a mouse press into a popup menu of
 * the GUI's skins. The press handler does the whole job: it opens the menu, broadcasts a valid
 * choice, refreshes the text and then ends the press itself through the base class's mouse-up
 * step. Without an owner GUI the text is empty and no menu opens.
 */
#include "quarvilib/gui/toolbar/ZCSkinsLoaderButton.h"

#include "quarvilib/gui/CStandardGUI_X.h"
#include "quarvilib/gui/events/ZCStaticText.h"
#include "quarvilib/gui/ios/ZCPopupMenu.h"
#include "quarvilib/gui/standard/ZCSkinsData.h"

namespace qrQuarviV12_6_0_140 {

namespace {

constexpr int16_t kSkinsMenuID = 0;
constexpr uint16_t kNoChoice = 0x7FFF;

} // namespace

const char* ZCSkinsLoaderButton::appliedSkinName() const {
    CStandardGUI_X* gui = GetOwnerGUI();
    return gui != nullptr ? gui->Skins().GetAppliedSkinName().c_str() : "";
}

int ZCSkinsLoaderButton::FinishCreate() {
    SetTextWindow(std::make_unique<ZCStaticText>(CDrawable::ResourceContainer()));
    UpdateText(appliedSkinName());
    return 0;
}

ZCSkinsLoaderButton::Buffer* ZCSkinsLoaderButton::MouseDownSelf(Event& event, ZURect<double>& valueRange, bool& track) {
    X_CToolbarButton::MouseDownSelf(event, valueRange, track);
    ShowSkinsMenu(event);
    event.fConsumed = true;
    return nullptr;
}

void ZCSkinsLoaderButton::ShowSkinsMenu(Event& event) {
    CStandardGUI_X* gui = GetOwnerGUI();
    if (gui == nullptr) return;
    ZCPopupMenu menu(kSkinsMenuID);
    if (menu.CreationResult() != 0) throw menu.CreationResult();
    const auto& skins = gui->Skins().Details();
    for (std::size_t index = 0; index < skins.size(); ++index) menu.AddItem(skins[index].name.c_str(), int64_t(index));
    ZCPopupMenu::Item chosen;
    chosen.userData = -1;
    const int result = menu.Activate({gui->GetPluginView(), event.GetMouseLocation()}, chosen);
    const auto index = uint16_t(chosen.userData);
    // An item's user data is its index in the skin list. If it is still the preset -1, the cast
    // gives 65535, which is not below kNoChoice (32767), so nothing is broadcast.
    if ((result == 0 || result == PluginViewManager::kNoItemChosen) && index < kNoChoice && index < skins.size())
        Broadcast_ExecuteSkinChange(skins[index].name.c_str());
    UpdateText(appliedSkinName());
    X_CToolbarButton::MouseUpSelf(event);
}

} // namespace qrQuarviV12_6_0_140
