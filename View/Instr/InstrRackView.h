#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "View/Controllers/ViewTemplate.h"
#include "View/Effects/PresetBrowser.h"
#include "View/Effects/PresetBrowserActions.h"
#include "View/Instr/InstrPanelTable.h"
#include "platform/Geometry.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

class AUInstrView;
class GuiConstants;
class InputView;
class Instrument;
class InstrPanelView;
class MidiTrack;
class InstrTreeItem;
class InterAppInstrView;
class PWButton;
class PWLabel;
class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;
class RetroRigsView;
class SNAudioUnitExtNode;
class SamplerInstrView;
class SonimoView;
class SynthelleView;
class Sonnery;

/** The instrument rack: the panel that fits the selected MIDI track's instrument (one of six),
    a menu bar with a close button, and a browser that slides in from the left with the
    instrument library's tree, walked folder by folder, whose rows pick an instrument, a hosted
    unit or a unit's preset; in a hosted unit's "User" folder it saves, renames, deletes and
    shares that unit's user presets. It sits on the input panel when that is open. Touches and
    notices reach it on the main thread (ViewTemplate); a browser row's tap loads on a global
    queue and changes the list and panels on the main thread, and a rename asks for its name
    there. The list is rebuilt and marked under the rack's recursive lock with rendering paused. */
class InstrRackView : public ViewTemplate {
public:
    /** Depth of the rack's group among the top-level views. */
    static constexpr uint16_t kDepth = 8;
    static constexpr uint16_t kPanelZ = 3;
    static constexpr uint32_t kHeightEntry = 295;
    static constexpr uint32_t kMenuEntry = 296;
    static constexpr uint32_t kBrowserEntry = 298;
    static constexpr uint32_t kScreenMenuEntry = 151;
    static constexpr int32_t kUndoTypeInstrument = 8;
    static constexpr uint16_t kStateDisabled = 2;

    /** What the rack asks of the instrument library and the project. */
    struct Library {
        std::function<std::shared_ptr<InstrTreeItem>()> rootFolder;
        /** The item of an instrument below a folder (none: the root). */
        std::function<std::shared_ptr<InstrTreeItem>(const Instrument*, const std::shared_ptr<InstrTreeItem>&)>
            itemForInstr;
        /** A hosted-unit instrument of a blueprint, connected for the track; nullptr for none. */
        std::function<std::shared_ptr<Instrument>(uint32_t blueprintId, MidiTrack*)> createUnitInstr;
        std::function<void(const std::string&)> selectInstrAtPath;
        std::function<void(const std::shared_ptr<Instrument>&)> selectInstr;
        /** Refills the unit's "My Presets" folder, posting "instrTreeFolderChanged" when asked. */
        std::function<void(const SNAudioUnitExtNode&, bool notify)> updateUserPresets;
    };
    /** The shared library, engine and project. */
    static Library sharedLibrary(Sonnery* sonnery);

    InstrRackView();
    /** `sonnery`: the shared engine for none. */
    explicit InstrRackView(Pixwell& pixwell, Sonnery* sonnery = nullptr);
    ~InstrRackView() override;

    // Showing and layout

    /** Slides in over the input panel or the screen's bottom, or out. */
    void setVisible(bool visible) override;
    /** Posts "toggleInstrRack" when hidden. */
    void show();
    void hide() { setVisible(false); }
    void toggle() { setVisible(!visible()); }
    /** Shows the panel that fits the selected track's instrument; hides for an audio track. */
    void updateVisibilities();
    /** Releases the hosted unit's view and hides every panel. */
    void disconnect();
    /** The rack's frame above the input panel. */
    void autoUpdateFrame();
    void setFrame(const platform::CGRect& frame) override;
    /** SHARE and DELETE states in an editable folder. */
    void update();
    bool isScrolling() const override;
    void updateScrollbars() override;
    void toggleInstrBrowser();
    void closeInstrBrowser();
    bool browserVisible() const { return browserVisible_.load(); }
    /** The hosted unit's panel is shown. */
    bool isAUXVisible() const;
    void toggleInstrAuFullscreen();

    // The browser's list

    void rebuildInstrList();
    void instrTreeChanged();
    void instrTreeFolderChanged();
    void flagCurrentInstrChangeFolder(bool changeFolder);
    void flagCurrentInstrAndChangeFolder() { flagCurrentInstrChangeFolder(true); }
    void flagCurrentInstrAndDontChangeFolder() { flagCurrentInstrChangeFolder(false); }
    /** A tap on a row of the list: opens the folder, or chooses the instrument or preset and
        closes the browser so that its panel shows whole. */
    void instrListRowTapped(const std::shared_ptr<PWListRow>& row);
    void instrListTreeItemTapped(const std::shared_ptr<InstrTreeItem>& item);
    void instrListBackBtnPressed();
    void selectPreviousInstr() { selectInstrForward(false); }
    void selectNextInstr() { selectInstrForward(true); }
    void selectInstrForward(bool forward);
    bool instrListEditable() const { return instrListEditable_.load(); }
    std::shared_ptr<InstrTreeItem> currentTreeFolder() const;
    void setCurrentTreeFolder(std::shared_ptr<InstrTreeItem> folder);
    /** The tree item of a row of the list; nullptr for none. */
    std::shared_ptr<InstrTreeItem> itemOfRow(const PWListRow* row) const;

    // The hosted unit's user presets: only while the selected MIDI track plays a hosted unit

    /** The preset `name` in the "User" folder of the unit's instrument folder (named after
        the unit, else the instrument); empty when that name leaves no folder. */
    std::filesystem::path getUserPresetPathForName(const std::string& name, const Instrument& instr) const;
    /** Asks for a name and saves the unit's settings as a new user preset. */
    void addPresetBtnPressed();
    /** Asks for a new name of the selected user preset. */
    void renamePresetBtnPressed();
    /** Moves the selected user preset to the trash. */
    void deletePresetBtnPressed();
    /** Offers the selected user preset to other apps. */
    void sharePresetBtnPressed();
    void documentInteractionControllerDidDismissOpenInMenu();
    /** The selected row's user preset file; empty for none. */
    std::filesystem::path selectedPresetFile() const;

    /** Tests: another library; the list shows its root folder. */
    void setLibraryForTesting(Library library);

    // Touches

    void touchBegan(const PWTouch& touch) override;
    void touchMoved(const PWTouch& touch) override;
    void touchEnded(const PWTouch& touch) override;

    // Peers and parts

    InputView* inputView() const { return inputView_; }
    void setInputView(InputView* view) { inputView_ = view; }
    /** The panel of a kind. */
    InstrPanelView* panel(InstrPanel kind) const;
    SamplerInstrView* samplerInstrView() const { return samplerInstrView_.get(); }
    SonimoView* sonimoView() const { return sonimoView_.get(); }
    SynthelleView* synthelleView() const { return synthelleView_.get(); }
    RetroRigsView* retroRigsView() const { return retroRigsView_.get(); }
    AUInstrView* auInstrView() const { return auInstrView_.get(); }
    PWNodeGroup* groupBrowser() const { return groupBrowser_; }
    PWNodeGroup* groupList() const { return browserNodes_.listGroup; }
    PWList* instrList() const { return browserNodes_.list; }
    PWNode* btnClose() const { return btnClose_; }
    PWNode* backButton() const { return backButton_; }
    PWLabel* backButtonLabel() const { return backButtonLabel_; }
    PWButton* btnSavePreset() const { return browserNodes_.btnSavePreset; }
    PWButton* btnSharePreset() const { return browserNodes_.btnSharePreset; }
    PWButton* btnDeletePreset() const { return browserNodes_.btnDeletePreset; }
    const platform::CGRect& backButtonTouchRect() const { return backButtonTouchRect_; }

private:
    void buildNodes();
    void buildBrowser();
    void buildColumns(bool editable, bool lightSelection);
    void observeNotices();
    void placeBrowser(const platform::CGSize& rack);
    double menuHeight() const;
    double browserWidth() const;
    /** Base of the rack: the input panel's top while it is open (or sliding). */
    double inputTop(bool hostedPanelVisible) const;
    bool inputVisible() const;
    bool hostedFullscreen() const;
    void rebuildRows(InstrTreeItem& folder, bool editable);
    /** Selects the row in the list; none deselects. Under the rack lock. */
    void markRow(const std::shared_ptr<PWListRow>& row);
    void showFolder(std::shared_ptr<InstrTreeItem> folder);
    /** A unit's folder loads the unit; that and an instrument's choice are refused and told
        while the song is being rebuilt. */
    void tapFolder(const std::shared_ptr<InstrTreeItem>& folder);
    void tapInstrument(const InstrTreeItem& item);
    void tapUnitPreset(const InstrTreeItem& item);

    // User presets
    struct PresetOwner;
    /** The selected track's hosted-unit instrument; empty for any other. */
    PresetOwner presetOwner() const;
    /** "User" in the unit's instrument folder; empty when the name leaves no folder. */
    std::filesystem::path userPresetFolder(const Instrument& instr) const;
    void savePresetNamed(const std::shared_ptr<Instrument>& instr, const std::string& text);
    void renamePresetFile(const std::filesystem::path& file, const std::string& text);
    /** The unit's preset folder was changed: it is listed again and the rack shown. */
    void userPresetsChanged(const SNAudioUnitExtNode& node);

    // Touches
    platform::CGPoint rackPoint(platform::CGPoint scene) const;
    platform::CGPoint browserPoint(platform::CGPoint rack) const;
    platform::CGPoint listPoint(platform::CGPoint rack) const;
    bool inListGroup(platform::CGPoint rack) const;
    bool startsBrowserDrag(platform::CGPoint rack) const;
    void endBrowserDrag(double endX, double startX);
    bool bothIn(PWNode& node, const PWTouch& touch) const;
    InstrPanelView* firstVisiblePanel() const;
    void listTouchEnded(const PWTouch& touch);

    const GuiConstants& constants_;
    Sonnery* sonnery_;
    Library library_;
    const PresetBrowserActions presetActions_;
    InputView* inputView_ = nullptr; // not owned
    std::atomic<bool> browserVisible_{false};
    std::atomic<bool> instrListScrolled_{false};
    std::atomic<bool> instrListEditable_{false};
    mutable std::recursive_mutex rackLock_;
    std::shared_ptr<InstrTreeItem> currentTreeFolder_;           // guarded by rackLock_
    std::vector<std::shared_ptr<InstrTreeItem>> rowItems_;       // guarded by rackLock_; index = row id

    PWNode* shadow_ = nullptr;
    PWNode* bg_ = nullptr;
    std::unique_ptr<SonimoView> sonimoView_;
    std::unique_ptr<RetroRigsView> retroRigsView_;
    std::unique_ptr<SamplerInstrView> samplerInstrView_;
    std::unique_ptr<SynthelleView> synthelleView_;
    std::unique_ptr<InterAppInstrView> interAppView_;
    std::unique_ptr<AUInstrView> auInstrView_;
    /** The six panels in the order of InstrPanel. */
    std::array<InstrPanelView*, 6> instrViews_{};
    PWNodeGroup* groupMenu_ = nullptr;
    PWNode* menuBg_ = nullptr;
    PWNode* btnClose_ = nullptr;
    PWNodeGroup* groupBrowser_ = nullptr;
    PWNode* browserMenuBg_ = nullptr;
    PWNode* browserMenuDivider_ = nullptr;
    PWNode* backButton_ = nullptr;
    PWLabel* backButtonLabel_ = nullptr;
    /** The background, the preset buttons, the list group, the list and its scroll bar. */
    PresetBrowser::Nodes browserNodes_;
    platform::CGRect backButtonTouchRect_;
    platform::CGRect browserGestureTouchRectOpen_;
    platform::CGRect browserGestureTouchRectClosed_;
    /** Touch handlers (main thread): a drag of the browser is running. */
    bool browserDragging_ = false;
    std::vector<platform::ObserverToken> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true); // watched by delayed tasks
};

} // namespace tonaro
