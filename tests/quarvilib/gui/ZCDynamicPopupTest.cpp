// The popup sequence of a parameter's menu extension.
#include "quarvilib/gui/ZCDynamicPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quarvilib/gui/ios/ZCEventData.h"
#include "quarvilib/params/extensions/ZCParamExtensionMenu.h"
#include "tests/quarvilib/runtime/AlgorithmBundleTest.h"

namespace qr = qrQuarviV12_6_0_140;

namespace {

// Shared by the menu and the popup so that the order of calls across both objects can be compared;
// prepare() empties it for each round.
std::vector<std::string> gCalls;

/** A menu extension that records its hooks; it can hide the popup. */
class RecordingMenu final : public qr::ZCParamExtensionMenu {
public:
    using ZCParamExtensionMenu::ZCParamExtensionMenu;
    // A copy keeps fShow along with the base state, and it writes to the same gCalls.
    std::unique_ptr<qr::ZCParamExtension> CreateCopy() const override {
        return std::make_unique<RecordingMenu>(*this);
    }
    void PrepareMenu(qr::PluginViewManager::ZCEventData*) override { gCalls.push_back("PrepareMenu"); }
    void PreActivate(qr::PluginViewManager::ZCMenuItemInfo&, bool& show) override {
        gCalls.push_back("PreActivate");
        show = fShow;
    }
    // Recording the state at this moment proves that the chosen value was already set when the
    // hook ran.
    void MenuSelect() override { gCalls.push_back("MenuSelect state " + std::to_string(GetCurrentState())); }
    bool fShow = true;
};

/** A popup that chooses a fixed item, or none. */
class ChoosingPopup final : public qr::ZCDynamicPopup {
public:
    // A choice of 0 or more is handed back as the item's userData, which becomes the parameter's
    // new state.
    int64_t choice = -1; // -1: nothing chosen

protected:
    int ActivatePopup(const qr::PluginViewManager::ZCPopupActivateInfo&, const qr::ZSMenu&,
                      qr::PluginViewManager::ZCMenuItemInfo& chosen) override {
        gCalls.push_back("popup");
        if (choice < 0) return qr::PluginViewManager::kNoItemChosen;
        chosen.userData = choice;
        return 0;
    }
};

// Each test drives DoPopup on a popup with two registered parameters and reads the outcome from
// gCalls, the parameter states and the menu pointer.
class ZCDynamicPopupTest : public tonaro::testing::AlgorithmBundleTest {
protected:
    /** Gain and Mix registered to a popup; Gain carries the recording menu. */
    RecordingMenu& prepare(ChoosingPopup& popup) {
        gCalls.clear();
        tonaro::testing::TestAlgorithm& algorithm = make();
        algorithm.FinishCreate();
        qr::sCONTROL_PARAM& gain = algorithm.GetParam(0);
        auto menu = std::make_unique<RecordingMenu>(container_);
        // The menu creates its data, the parameter is given it, and the menu is then pointed at
        // what the parameter returns. This happens before the menu itself is moved into the
        // parameter.
        gain.SetParamExtensionData(qr::eSetupA, menu->CreateData());
        menu->SetDataPtr(gain.GetParamExtensionData(qr::eSetupA));
        // Taken before the move below, which leaves the unique_ptr empty while the object stays at
        // its address.
        RecordingMenu& result = *menu;
        gain.SetParamExtension(std::move(menu));
        result.GetZCMenuRef() = new qr::ZSMenu;
        // Parameters 0 and 2 are registered, but only 0 has the extension, so a change on 2 shows
        // that the choice reaches every registration.
        for (unsigned long index : {0ul, 2ul})
            popup.AddRegistration(
                qr::ZCParamRegistrationData(&algorithm, index, false, qr::ZCRegisterInfo(false)));
        return result;
    }
};

TEST_F(ZCDynamicPopupTest, AChoiceIsSetOnEveryParameterBeforeMenuSelect) {
    ChoosingPopup popup;
    RecordingMenu& menu = prepare(popup);
    popup.choice = 300;
    qr::PluginViewManager::ZCEventData event;
    std::vector<qr::ZCDynamicPopup::Buffer*> chains;
    EXPECT_EQ(popup.DoPopup(&event, {}, chains), 0);
    EXPECT_EQ(gCalls,
              (std::vector<std::string>{"PrepareMenu", "PreActivate", "popup", "MenuSelect state 300"}));
    EXPECT_DOUBLE_EQ(algorithm_->GetParamState(0), 300);
    EXPECT_DOUBLE_EQ(algorithm_->GetParamState(2), 300);
    EXPECT_EQ(menu.GetZCMenuRef(), nullptr) << "destroyed after the popup";
}

TEST_F(ZCDynamicPopupTest, NoChoiceOrAHiddenPopupChangesNothing) {
    for (bool show : {true, false}) {
        // Drops the algorithm of the round before, along with its parameter and menu, so that each
        // round starts from fresh states.
        algorithm_.reset();
        ChoosingPopup popup;
        RecordingMenu& menu = prepare(popup);
        menu.fShow = show;
        // Keeps the ZSMenu alive after DoPopup, which is why the round must end with DestroyMenu.
        menu.SetDestroyAfterPopup(false);
        const double before = algorithm_->GetParamState(0);
        std::vector<qr::ZCDynamicPopup::Buffer*> chains;
        EXPECT_EQ(popup.DoPopup(nullptr, {}, chains), 0);
        // A shown popup logs PrepareMenu, PreActivate and popup, which makes 3. A hidden one stops
        // after PreActivate, which makes 2.
        EXPECT_EQ(gCalls.size(), show ? 3u : 2u) << "no MenuSelect";
        // The menu's state is -1 in both rounds, as no item was chosen.
        EXPECT_EQ(menu.GetCurrentState(), -1);
        EXPECT_DOUBLE_EQ(algorithm_->GetParamState(0), before);
        EXPECT_NE(menu.GetZCMenuRef(), nullptr) << "kept when not destroyed after each popup";
        menu.DestroyMenu();
    }
}

} // namespace
