#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "View/Inspector/SendChooserHolds.h"

namespace tonaro {

class InspectorInserts;
class PopupListView;
class PWList;
class PWTexture;
class PWTextureManager;
class SNAudioUnitExtNode;
class SNBus;
class SNEffectTemplate;

/** The effect chooser of an inserts section: a chain of list popups offering the built-in
    effects in three categories, the hosted Audio Unit effects, the embedded plug-in effects and
    the inter-app effect apps. Choosing one creates the effect and puts it into the slot's bus
    (or swaps the hosted unit of the effect there) with an undo step. A chosen row's work (the
    effect made and put in, the undo step) runs on the global default-priority queue, which
    hands the slot's edit button to the main thread. */
class InsertEffectChooser final {
public:
    /** A category row of the first popup. */
    struct Category {
        const char* name;
        const char* icon;
    };
    static constexpr const char* kNone = "None";
    static constexpr const char* kAudioUnits = "Audio Units";
    static constexpr const char* kInterApp = "Inter-App Audio";
    static constexpr const char* kQuarvi = "Quarvi";
    static constexpr const char* kFirstPack = "Dravik Space";
    static constexpr const char* kSecondPack = "Dravik Motion";
    static constexpr const char* kInternal = "Internal Effects";
    /** The category rows in their fixed order. */
    static const std::vector<Category>& categories();
    /** The effect classes of a built-in category, in the order shown; empty for others. */
    static const std::vector<std::string>& effectClassesOf(const std::string& category);

    explicit InsertEffectChooser(InspectorInserts& section);

    /** Loads the category icons. Called where the section is built: the category rows are
        filled under the popup queue's lock, whose holder may not wait for the main thread,
        and loading a texture waits for it. */
    void loadIcons(PWTextureManager& textures);

    void showCategories(std::shared_ptr<SNBus> bus, uint8_t slot, bool send, bool animate);
    void showBuiltIn(const std::string& category, std::shared_ptr<SNBus> bus, uint8_t slot, bool send);
    void showAudioUnits(std::shared_ptr<SNBus> bus, uint8_t slot, bool send);
    void showQuarvi(std::shared_ptr<SNBus> bus, uint8_t slot, bool send);
    void showInterApp(std::shared_ptr<SNBus> bus, uint8_t slot, bool send);

    /** Serialises the chooser's checked changes of an effect chain (the bus keeps its own
        lock private): the completions check their captured effect and place the new one
        while holding it. */
    static std::recursive_mutex& chainLock();

private:
    enum class Hosted { kAudioUnits, kQuarvi };
    /** What a popup's completion holds: the bus, slot, index k and the effect at k then. */
    struct Target {
        std::shared_ptr<SNBus> bus;
        uint8_t slot;
        uint8_t index;
        bool send;
        std::shared_ptr<SNEffectTemplate> captured;
    };

    Target targetFor(std::shared_ptr<SNBus> bus, uint8_t slot, bool send) const;
    /** A list popup of the chain; for a send bus it holds the bus while it is open. */
    std::shared_ptr<PopupListView> makeListPopup(const Target& target, const std::string& title, bool fadeIn);
    /** A back button to the category popup. */
    void addBackButton(PopupListView& popup, const Target& target);
    void addCategoryRows(PWList& list) const;
    /** A choice in a list whose rows are numbered: `chosen` runs with the number on a global
        queue while the section lives, holding a send bus until it is done. */
    void onNumberedRowChosen(PopupListView& popup, const Target& target, std::function<void(uint32_t)> chosen);
    void categoryChosen(const std::string& name, const Target& target);
    void removeEffect(const Target& target);
    void builtInChosen(const std::string& className, const Target& target);
    void showHosted(Hosted kind, const Target& target);
    void addHostedRows(Hosted kind, PWList& list, uint32_t current) const;
    void hostedChosen(uint32_t blueprintId, const Target& target);
    /** The node is connected but has no unit: its start was refused or failed. */
    static bool isStalled(const std::shared_ptr<SNAudioUnitExtNode>& node);
    /** The captured insert's node when it is of the blueprint and stalled; nullptr otherwise.
        Caller holds chainLock(). */
    std::shared_ptr<SNAudioUnitExtNode> stalledNodeOf(const Target& target, uint32_t blueprintId) const;
    using InterAppIcons = std::map<uint32_t, std::shared_ptr<PWTexture>>;
    /** The apps' pictures, loaded before their popup shows (see loadIcons). */
    InterAppIcons loadInterAppIcons() const;
    void addInterAppRows(PWList& list, uint32_t current, const InterAppIcons& icons) const;
    void interAppChosen(uint32_t nodeId, const Target& target);
    struct Placement {
        int32_t undoType;
        uint8_t index;
    };
    /** Puts `effect` at the captured index when the captured effect is still there, else
        appends it; answers the undo type and the index. Caller holds chainLock(). */
    Placement placeEffect(const std::shared_ptr<SNEffectTemplate>& effect, const Target& target) const;
    /** The captured effect of the class still sits at the captured index. Caller holds chainLock(). */
    template <typename Effect> std::shared_ptr<Effect> capturedStillThere(const Target& target) const;
    /** Enables, opens the editor, saves and tells the views. */
    void finishChoice(const std::shared_ptr<SNEffectTemplate>& effect, const Target& target, Placement placed,
                      bool hideRack);

    InspectorInserts& section_;
    std::map<std::string, std::shared_ptr<PWTexture>> icons_; // by icon name; written before any popup
    PWTextureManager* textures_ = nullptr;                    // set with icons_
    SendChooserHolds sendHolds_;
};

} // namespace tonaro
