#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "View/Effects/PresetBrowserActions.h"
#include "View/Inspector/LifeGuard.h"
#include "platform/Geometry.h"

namespace tonaro {

class GuiConstants;
class PWButton;
class PWList;
class PWListRow;
class PWNode;
class PWNodeGroup;
class PWTouch;
class Pixwell;

/** What a preset browser lists and changes: the presets of one effect, known to its owner (a
    rack slot or a MIDI-effect slot). Called from the main thread and, to load a tapped preset,
    from a global queue (presetLoaded then follows on the main thread). */
class PresetBrowserClient {
public:
    /** A factory row: `id` is a preset file's path or a unit's preset name. */
    struct FactoryPreset {
        std::string id;
        std::string name;
        int32_t sortKey;
    };
    struct FactoryPresets {
        std::vector<FactoryPreset> rows;
        /** Sort key of the "My Presets" folder; the user rows follow it. */
        int32_t userFolderKey = 1;
    };
    /** Runs when a popup of the browser closes; true when it brought the owner back on
        screen (the owner then refreshes itself). */
    using Return = std::function<bool()>;

    virtual ~PresetBrowserClient() = default;

    /** An effect is addressed (a slot or target), ready or not. */
    virtual bool hasPresetTarget() = 0;
    /** The effect is there and its presets can be listed. */
    virtual bool presetsAvailable() = 0;
    /** The name of the effect's preset folder. */
    virtual std::string presetEffectName() = 0;
    virtual FactoryPresets factoryPresets() = 0;
    virtual std::string currentPresetName() = 0;
    /** May raise for a malformed file. Both loads answer false, told, while the song is being
        rebuilt: the effect stays as it is. */
    virtual bool loadPresetFile(const std::filesystem::path& file, bool userFile) = 0;
    virtual bool loadFactoryPreset(const std::string& name) = 0;
    virtual bool savePresetFile(const std::filesystem::path& file) = 0;
    /** The effect's preset is now the named one (saved: not modified, not factory). */
    virtual void presetNamed(const std::string& name, bool saved) = 0;
    /** After a load attempt: the owner refreshes and, when loaded, saves an undo step. */
    virtual void presetLoaded(bool loaded) = 0;
    /** Button states after a change. */
    virtual void presetStateChanged() = 0;
    /** The browser moved: the owner lays itself out again. */
    virtual void browserMoved() = 0;
    /** Opened or closed by button or drag. */
    virtual void browserToggled(bool open) = 0;
    /** What closing a popup opened now does. */
    virtual Return returnAfterPopup() = 0;
    virtual bool projectLoading() = 0;
};

/** A preset browser that slides in from its owner's left edge: a list of the factory presets,
    then the user's preset files of the effect, a scroll bar, and save, share and delete
    buttons. It loads a tapped preset, saves, renames and deletes user presets (a factory row is
    never renamed or deleted) and shares them through the open-in menu. A preset file that
    cannot be read is reported with an error popup and changes nothing. The rows are rebuilt and
    flagged under the browser's own lock with rendering paused; touches reach it on the main
    thread. A tapped folder opens and a rename asks for its name at the main loop's next turn; a
    tapped preset loads on a global queue and the owner shows the outcome on the main thread. */
class PresetBrowser final {
public:
    struct Texts {
        const char* saveTitle;
        const char* renameTitle;
    };
    /** What both racks' browsers have below their menus: the background, SAVE, SHARE and
        DELETE in a row along the bottom, and the list group with the styled list beside
        its scroll bar. */
    struct Nodes {
        PWNode* background = nullptr;
        PWButton* btnSavePreset = nullptr;
        PWButton* btnSharePreset = nullptr;
        PWButton* btnDeletePreset = nullptr;
        PWNodeGroup* listGroup = nullptr;
        PWList* list = nullptr;
        PWNode* scrollbarBg = nullptr;
        PWNode* scrollbarHandle = nullptr;

        /** In `browser`: the background at z 1, the list group at z 2, the buttons at z 3;
            the list sorts by column 1 until told otherwise. */
        static Nodes build(Pixwell& pixwell, PWNodeGroup& browser, const GuiConstants& constants);
        /** The background `width` x `height`, the buttons in thirds of the width, the list
            group from `listY` to the top. */
        void layout(double width, double height, double listY, const GuiConstants& constants) const;
    };
    static constexpr uint16_t kStateDisabled = 2;
    static constexpr uint32_t kWidthEntry = 298;

    PresetBrowser(Pixwell& pixwell, PWNodeGroup& parent, uint16_t z, PresetBrowserClient& client,
                  Texts texts);
    ~PresetBrowser();
    PresetBrowser(const PresetBrowser&) = delete;
    PresetBrowser& operator=(const PresetBrowser&) = delete;

    /** Width, owner height and its menu height; `openAreaReachesMenu`: the open browser's
        drag area also covers the menu's height. */
    void layout(double ownerHeight, double menuHeight, bool openAreaReachesMenu);
    double width() const;
    /** The browser's right edge in owner coordinates (0 when closed). */
    double rightEdge() const;
    bool open() const { return open_.load(); }
    /** Opens or closes with a slide. */
    void toggle();
    bool isScrolling() const;
    void updateScrollbars();
    /** Where a released drag leaves the browser: open when true. */
    static bool openAfterDrag(bool wasOpen, double endX, double startX, double browserWidth);

    // Touches, `p` in owner coordinates. Each answers whether the browser took the touch.

    bool touchBegan(platform::CGPoint p);
    bool touchMoved(platform::CGPoint p, platform::CGPoint start, platform::CGPoint previous);
    bool touchEndedDrag(platform::CGPoint p, platform::CGPoint start);
    bool touchEndedInList(const PWTouch& touch, platform::CGPoint p, platform::CGPoint start);
    /** Save, delete or share when open, enabled and `hit`. */
    bool buttonTouched(const std::function<bool(PWNode&)>& hit);

    // Presets

    std::filesystem::path getUserPresetPathForName(const std::string& name,
                                                   const std::string& effectName) const;
    /** The folder's preset files with a name, sorted by name without case. */
    static std::vector<std::filesystem::path> presetFilesIn(const std::filesystem::path& folder);
    /** Factory presets, then "My Presets"; empty without a ready effect. */
    void rebuildPresetList();
    /** Selects the first row named as the effect's current preset. */
    void flagCurrentPreset();
    bool hasSelectedRow() const;
    /** The selected row's preset file; empty for none. */
    std::filesystem::path selectedPresetFile() const;
    /** Opens or closes a folder, or loads the preset. */
    void presetListRowTapped(const std::shared_ptr<PWListRow>& row);
    void addPresetBtnPressed();
    void renamePresetBtnPressed();
    void deletePresetBtnPressed();
    void sharePresetBtnPressed();
    void documentInteractionControllerDidDismissOpenInMenu();

    // Nodes

    PWNodeGroup* group() const { return group_; }
    PWNodeGroup* groupPresetList() const { return nodes_.listGroup; }
    PWButton* btnSavePreset() const { return nodes_.btnSavePreset; }
    PWButton* btnSharePreset() const { return nodes_.btnSharePreset; }
    PWButton* btnDeletePreset() const { return nodes_.btnDeletePreset; }
    PWList* presetList() const { return nodes_.list; }
    PWNode* scrollbarHandle() const { return nodes_.scrollbarHandle; }

private:
    void buildList();
    std::filesystem::path presetFolder(const std::string& effectName, const char* kind) const;
    std::shared_ptr<PWListRow> folderRow(const std::string& name, int32_t sortKey) const;
    std::shared_ptr<PWListRow> presetRow(const std::string& id, const std::string& name, int32_t sortKey,
                                         const std::shared_ptr<PWListRow>& folder, bool editable) const;
    void addPresetRows();
    void loadPresetRow(const std::string& id);
    void savePresetNamed(const std::string& text, const PresetBrowserClient::Return& back);
    void renamePresetFile(const std::filesystem::path& file, const std::string& text,
                          const PresetBrowserClient::Return& back);
    /** An error popup, `delayed` 0.2 s on the main queue; OK runs `back`. */
    void showPresetError(const std::string& text, bool delayed, PresetBrowserClient::Return back);
    void slideTo(double x, bool hideWhenFinished);
    bool inList(platform::CGPoint p) const;
    platform::CGPoint listPoint(platform::CGPoint p) const;
    bool startsDrag(platform::CGPoint p, const std::shared_ptr<PWListRow>& row) const;

    Pixwell& pixwell_;
    const GuiConstants& constants_;
    PresetBrowserClient& client_;
    const Texts texts_;
    const PresetBrowserActions actions_;
    std::atomic<bool> open_{false};
    std::atomic<bool> listWasScrolling_{false};
    /** Guards the rows while they are rebuilt and flagged. */
    mutable std::recursive_mutex rowsLock_;
    /** Touch handlers (main thread): a drag of the browser is running. */
    bool dragging_ = false;
    /** In browser coordinates, moved by the group's position when tested. */
    platform::CGRect dragAreaOpen_;
    platform::CGRect dragAreaClosed_;

    PWNodeGroup* group_ = nullptr;
    Nodes nodes_;
    /** Last: the main-queue work of a tap ends before the members go. */
    LifeGuard life_;
};

} // namespace tonaro
