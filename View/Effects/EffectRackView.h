#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Effects/PresetBrowser.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class EffectTemplateView;
class EffectViewServices;
class GuiConstants;
class PWButton;
class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;
class PWTouch;
class SNEffectTemplate;

/** The effect rack: for one effect slot, known only by its target id, the editor panel of the
    slot's effect under a menu bar (slot icon, presets, fullscreen, automation read, write and
    editor, power, close) and a preset browser that slides in from the left. Opened, switched
    and closed by "toggleEffectRack". Touches and notices reach it on the main thread
    (ViewTemplate); a preset browser's row taps run on a global queue (PresetBrowser); the panel
    is replaced under its lock and kept by a reference copied under it, so a background refresh
    never uses a released panel. */
class EffectRackView : public ViewTemplate, private PresetBrowserClient {
public:
    /** Depth of the rack's group among the top-level views. */
    static constexpr uint16_t kDepth = 11;
    static constexpr uint16_t kPanelZ = 2;
    /** Undo types of the rack's own steps. */
    static constexpr int32_t kUndoTypeEffectPower = 10;
    static constexpr int32_t kUndoTypeAutomationMode = 39;
    /** Target ids below this address send effects. */
    static constexpr int32_t kFirstInsertTargetId = -9999;
    /** Button states: 2 may not act now. */
    static constexpr uint16_t kStateDisabled = 2;
    static constexpr double kSlideSeconds = 0.2;
    static constexpr uint32_t kMenuEntry = 296;
    static constexpr uint32_t kBrowserEntry = 298;
    static constexpr uint32_t kFullscreenEntry = 151;

    EffectRackView();
    explicit EffectRackView(Pixwell& pixwell);
    ~EffectRackView() override;

    // Showing an effect

    /** Shows the effect's panel: a new one when the panel class changes, else the same
        panel pointed at the effect's slot; then the preset list and the buttons. */
    void setEffect(const std::shared_ptr<SNEffectTemplate>& effect);
    /** The panel's effect; nullptr without panel. */
    std::shared_ptr<SNEffectTemplate> getEffect() const;
    /** The panel's target id; 0 without panel. */
    int32_t getTargetId() const;
    /** The panel, copied under the panel lock. */
    std::shared_ptr<EffectTemplateView> effectView() const;

    /** Opens the hidden rack, switches the open one to another slot, closes it on its own. */
    void toggle(const platform::Notification& notification);
    void hide() { setVisible(false); }
    void hideIfEffectInexistent();
    /** Posts "toggleEffectRack" for the slot; nothing for 0. */
    void reopen(int32_t targetId);
    void remember();
    void recall();
    int32_t rememberedEffectId() const { return rememberedEffectId_.load(); }
    void hideAUViewAndRack();
    void popupClosed();
    void updateEffect(const platform::Notification& notification);

    // Layout and visibility

    /** Slides in from the bottom edge or out to it. */
    void setVisible(bool visible) override;
    /** Height from the panel (or the screen in fullscreen), then setFrame(). */
    void autosetFrame();
    void setFrame(const platform::CGRect& frame) override;
    void setFullscreen(bool fullscreen);
    bool fullscreen() const { return fullscreen_.load(); }
    /** Only the view of a hosted unit that is not one of the app's own plug-ins. */
    bool supportsFullScreen() const;
    /** The panel shows a hosted unit's own view. */
    bool isAUXVisible() const;
    bool isScrolling() const override;
    void updateScrollbars() override;

    // Buttons

    /** Refreshes the menu and browser button states. */
    void update();
    void readWriteBtnTouched(bool write);
    void automatorBtnTouched();
    void powerBtnTouched();
    /** Opens or closes the preset browser with a slide. */
    void toggleBrowser();
    bool browserVisible() const { return browser_->open(); }
    /** Where a released browser drag leaves the browser: open when true. */
    static bool browserOpenAfterDrag(bool wasOpen, double endX, double startX, double browserWidth) {
        return PresetBrowser::openAfterDrag(wasOpen, endX, startX, browserWidth);
    }

    // Presets

    PresetBrowser& browser() const { return *browser_; }
    /** The user preset file of the name for the effect named. */
    std::filesystem::path getUserPresetPathForName(const std::string& name,
                                                   const std::string& effectName) const {
        return browser_->getUserPresetPathForName(name, effectName);
    }
    /** Rebuilds the list for the shown effect: factory presets, then "My Presets". */
    void rebuildPresetList() { browser_->rebuildPresetList(); }
    /** Selects the row of the effect's current preset. */
    void flagCurrentPreset() { browser_->flagCurrentPreset(); }
    /** Opens or closes a folder, or loads the preset (a background queue). */
    void presetListRowTapped(const std::shared_ptr<PWListRow>& row) { browser_->presetListRowTapped(row); }
    void addPresetBtnPressed() { browser_->addPresetBtnPressed(); }
    void renamePresetBtnPressed() { browser_->renamePresetBtnPressed(); }
    void deletePresetBtnPressed() { browser_->deletePresetBtnPressed(); }
    void sharePresetBtnPressed() { browser_->sharePresetBtnPressed(); }

    // Touches

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Nodes

    PWNode* icon() const { return icon_; }
    PWNode* btnPresets() const { return btnPresets_; }
    PWNode* btnFullscreen() const { return btnFullscreen_; }
    PWNode* btnRead() const { return btnRead_; }
    PWNode* btnWrite() const { return btnWrite_; }
    PWNode* btnAutomator() const { return btnAutomator_; }
    PWNode* btnPower() const { return btnPower_; }
    PWNode* btnClose() const { return btnClose_; }
    PWNodeGroup* groupBrowser() const { return browser_->group(); }
    PWNodeGroup* groupPresetList() const { return browser_->groupPresetList(); }
    PWButton* btnSavePreset() const { return browser_->btnSavePreset(); }
    PWButton* btnSharePreset() const { return browser_->btnSharePreset(); }
    PWButton* btnDeletePreset() const { return browser_->btnDeletePreset(); }
    PWList* presetList() const { return browser_->presetList(); }
    PWNode* scrollbarHandle() const { return browser_->scrollbarHandle(); }

private:
    void buildMenu();
    void observeNotices();
    /** Another panel class: the new panel made under the lock with rendering paused. */
    void replacePanel(const std::type_info* viewClass, int32_t targetId);
    void placeMenu(const platform::CGSize& rack);
    void placePanel(const platform::CGSize& rack);
    double menuHeight() const;
    /** The rack's point of a scene point. */
    platform::CGPoint rackPoint(platform::CGPoint scene) const;
    /** A node's frame in rack coordinates (its group's origin added). */
    platform::CGRect rackFrameOf(PWNode& node) const;
    bool bothPointsIn(PWNode& node, const PWTouch& touch) const;
    bool menuButtonTouched(const PWTouch& touch);

    // The browser's presets: the shown panel's effect
    bool hasPresetTarget() override;
    bool presetsAvailable() override;
    std::string presetEffectName() override;
    FactoryPresets factoryPresets() override;
    std::string currentPresetName() override;
    bool loadPresetFile(const std::filesystem::path& file, bool userFile) override;
    bool loadFactoryPreset(const std::string& name) override;
    bool savePresetFile(const std::filesystem::path& file) override;
    void presetNamed(const std::string& name, bool saved) override;
    void presetLoaded(bool loaded) override;
    void presetStateChanged() override { update(); }
    void browserMoved() override;
    void browserToggled(bool open) override;
    Return returnAfterPopup() override;
    bool projectLoading() override;

    EffectViewServices& services_;
    const GuiConstants& constants_;

    mutable std::mutex effectViewLock_;
    std::shared_ptr<EffectTemplateView> effectView_; // guarded by effectViewLock_
    std::atomic<int32_t> rememberedEffectId_{0};
    std::atomic<bool> fullscreen_{false};
    std::atomic<bool> closedByPopup_{false};

    PWNode* shadowTop_ = nullptr;
    PWNode* bg_ = nullptr;
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* iconBg_ = nullptr;
    PWNode* icon_ = nullptr;
    PWNode* btnPresets_ = nullptr;
    PWNode* btnFullscreen_ = nullptr;
    PWNode* btnRead_ = nullptr;
    PWNode* btnWrite_ = nullptr;
    PWNode* btnAutomator_ = nullptr;
    PWNode* btnPower_ = nullptr;
    PWNode* btnClose_ = nullptr;
    std::unique_ptr<PresetBrowser> browser_;

    std::vector<platform::ObserverToken> observers_;
};

} // namespace tonaro
