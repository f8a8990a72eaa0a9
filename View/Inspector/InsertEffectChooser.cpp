/*
 * Runs the popup lists from which an effect is chosen for one insert slot of a bus: first the
 * categories, then the effects of one category. Opening a list captures a Target (bus, slot, chain
 * index, send flag and the effect then in place), and the later choice is checked or applied
 * against that capture. Built-in choices are applied directly in the row block, while Audio Unit,
 * Quarvi and inter-app choices go through a background queue, work under the shared chain lock and
 * finish on the main thread. A send bus is held for as long as a popup or a queued choice refers
 * to it.
 */
#include "View/Inspector/InsertEffectChooser.h"

#include <algorithm>
#include <map>
#include <typeinfo>

#include "Model/Audio/Automator.h"
#include "Model/Effects/EffectCatalogue.h"
#include "Model/Effects/EffectMediator.h"
#include "Model/Project/InterAppAudioLoader.h"
#include "Model/Project/Project.h"
#include "Model/Project/Song.h"
#include "Pixwell/Nodes/PWList.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Pixwell/Nodes/PWNodeGroup.h"
#include "Pixwell/Rendering/Pixwell.h"
#include "Pixwell/Texturing/PWTextureManager.h"
#include "Sonnery/Buses/SNBus.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectIAA.h"
#include "Sonnery/Input/SNAudioUnitExt.h"
#include "Sonnery/Input/SNAudioUnitExtNode.h"
#include "Sonnery/Input/SNInterAppAudio.h"
#include "Sonnery/Input/SNInterAppNode.h"
#include "Sonnery/Sonnery.h"
#include "View/Inspector/InspectorInserts.h"
#include "View/Inspector/NaturalNameOrder.h"
#include "View/Popup/PopupListView.h"
#include "hostrel/host/PluginStartMarks.h"
#include "platform/Localize.h"
#include "platform/NotificationCenter.h"

namespace tonaro {

namespace {

constexpr uint32_t kBuiltInTextColor = 0xDDDDDD;
constexpr int kHostedEffectType = 1, kHostedMusicEffectType = 2;
constexpr int kInterAppEffectType = 2, kInterAppMusicEffectType = 3;
constexpr int32_t kSortByName = PWListRow::kNoSortValue;

// Compares the dynamic type exactly, so an object of a class derived from Effect does not match.
// Callers rely on this before a static_pointer_cast, and a null pointer answers false.
template <typename Effect> bool chooserIsExactly(const std::shared_ptr<SNEffectTemplate>& effect) {
    if (!effect) return false;
    const SNEffectTemplate& e = *effect;
    return typeid(e) == typeid(Effect);
}

void postHideEffectRack() {
    platform::post("hideEffectRack");
}

/** Hosted nodes named like an effect of the other list carry " (MIDI)" from then on. */
template <typename Node>
void markMusicEffects(const std::vector<std::shared_ptr<Node>>& effects,
                      const std::vector<std::shared_ptr<Node>>& musicEffects) {
    // The new name is stored in the node itself and so outlives the list. With an effect and a
    // music effect both named "Echo", the second becomes "Echo (MIDI)"; on the next opening the
    // names differ, so the suffix is not added twice. Null nodes are skipped here because callers
    // pass the lists unfiltered.
    const std::string suffix = platform::L(" (MIDI)");
    for (const auto& music : musicEffects)
        for (const auto& effect : effects)
            if (music && effect && music->name() == effect->name()) {
                music->setName(music->name() + suffix);
                // One match is enough; leaving the inner loop keeps a single pass from adding a
                // second suffix to the same node.
                break;
            }
}

} // namespace

// The order of the rows here is the order shown, since addCategoryRows derives its sort values
// from it. Two categories share one icon name, so icons are looked up by icon and not by category.
const std::vector<InsertEffectChooser::Category>& InsertEffectChooser::categories() {
    static const std::vector<Category> rows = {
        {kNone, "icon_none"},       {kAudioUnits, "icon_aux"},     {kInterApp, "icon_iaa"},
        {kQuarvi, "icon_quarvi"},   {kFirstPack, "icon_brimvale"}, {kSecondPack, "icon_brimvale"},
        {kInternal, "icon_tonaro"},
    };
    return rows;
}

// Class names are listed in display order. A category without a list of its own gets the static
// empty vector, so the returned reference stays valid for the whole run and callers can loop over
// it without a check.
const std::vector<std::string>& InsertEffectChooser::effectClassesOf(const std::string& category) {
    static const std::map<std::string, std::vector<std::string>> lists = {
        {kFirstPack,
         {"SNDravikTapeDelay", "SNDravikStereoDelay", "SNDravikLongDelay", "SNDravikStereoWidth",
          "SNDravikNonLinearReverb", "SNDravikEarlyReflections"}},
        {kSecondPack,
         {"SNDravikPanTremolo", "SNDravikRotarySpeaker", "SNDravikBitReduction", "SNDravikTalkBox",
          "SNDravikWahPedal", "SNDravikEnhancer"}},
        {kInternal,
         {"SNBrimvaleChambraSE", "SNDravikHallReverb", "SNDelay", "SNBrimvaleChannelStrip",
          "SNBrimvaleVeritone", "SNDravikShelfEQ", "SNDravikCompressor", "SNDravikLimiter", "SNDravikGate",
          "SNBrimvaleBeatloom", "SNFilter", "SNDravikChorus", "SNDravikFlanger", "SNDravikPhaser",
          "SNDravikAmpSim", "SNDravikOverdrive", "SNPhaseInverter"}},
    };
    static const std::vector<std::string> none;
    const auto it = lists.find(category);
    return it == lists.end() ? none : it->second;
}

// One lock serves all choosers, because it is a function-local static and not a member. Being
// recursive, it can be taken again by the thread that already holds it, for instance by code
// called while a choice is being placed.
std::recursive_mutex& InsertEffectChooser::chainLock() {
    static std::recursive_mutex lock;
    return lock;
}

InsertEffectChooser::InsertEffectChooser(InspectorInserts& section) : section_(section) {}

// Keeps the texture manager for loadInterAppIcons, which needs it later, and fills the icon table
// that the category rows read. A category whose icon is not in the table is still listed, with an
// empty icon cell.
void InsertEffectChooser::loadIcons(PWTextureManager& textures) {
    textures_ = &textures;
    for (const Category& category : categories())
        icons_[category.icon] = textures.addTextureNamed(category.icon);
}

// Records what the slot holds at this moment, so that a later choice can tell whether the chain
// has changed in the meantime. The effect has to be read before the return statement, which moves
// the bus pointer away. A null bus gives a null captured effect.
InsertEffectChooser::Target InsertEffectChooser::targetFor(std::shared_ptr<SNBus> bus, uint8_t slot,
                                                           bool send) const {
    const uint8_t k = section_.getEffectIndexForSlot(slot);
    auto captured = bus ? bus->getEffectAtIndex(k) : nullptr;
    return {std::move(bus), slot, k, send, std::move(captured)};
}

// Sets up what all lists of this chooser have in common; the caller adds the rows, the selection
// block and the showing. For a send the hold starts here, when the popup is built, and ends only
// in the cancel block, so a popup made here has to be shown as well.
std::shared_ptr<PopupListView> InsertEffectChooser::makeListPopup(const Target& target, const std::string& title,
                                                                  bool fadeIn) {
    const uint8_t slot = target.slot;
    auto popup = std::make_shared<PopupListView>();
    popup->setDimScreen(false);
    popup->setAnimateScaling(false);
    popup->setAnimateFadeIn(fadeIn);
    popup->setAnimateFadeOut(false);
    popup->setReopenClosedViews(false);
    popup->setClosesOnOutsideTouch(true);
    popup->setClosesAfterRowSelection(true);
    popup->setLeftIconColumnVisible(true);
    popup->setHasOkBtn(false);
    popup->setHasCancelBtn(false);
    popup->setTitle(title);
    popup->setRowDividerVisible(false);
    popup->setFrame(section_.getSelectionPopupRectForSlot(slot));
    // Every way out of a popup runs its cancel block: a row, the back button or a touch outside.
    if (target.send) {
        sendHolds_.hold(target.bus);
        popup->setCancelBlock(section_.guarded([this, bus = target.bus] { sendHolds_.release(bus); }));
    }
    return popup;
}

// Passes only the bus, slot and send flag on, not the captured effect: showCategories builds a
// fresh Target and so sees the chain as it is when the user goes back.
void InsertEffectChooser::addBackButton(PopupListView& popup, const Target& target) {
    popup.setBackButtonTitle(platform::L("Effects"));
    popup.setBackButtonBlock([this, bus = target.bus, slot = target.slot, send = target.send] {
        showCategories(bus, slot, send, false);
    });
}

// The fade-in is used only when the caller asks for it; the back button passes false, so that
// moving between lists does not fade again.
void InsertEffectChooser::showCategories(std::shared_ptr<SNBus> bus, uint8_t slot, bool send, bool animate) {
    if (!bus) return;
    const Target target = targetFor(std::move(bus), slot, send);
    auto popup = makeListPopup(target, platform::L("Effects"), animate);
    popup->setAddRowsBlock([this](PWList& list) { addCategoryRows(list); });
    // A plain pointer, because the block below is stored in the popup itself: capturing the shared
    // pointer there would make the popup own itself and never be freed.
    PopupListView* raw = popup.get();
    popup->setRowSelectionBlock([this, target, raw](PWList& list) {
        const auto row = list.getSelectedRow();
        if (!row) return;
        // The id is copied into a local variable so that the pointer from get_if below stays valid
        // while the name is used.
        const PWListRow::Id rowId = row->rowId();
        const auto* name = std::get_if<std::string>(&rowId);
        if (!name) return;
        // Only this choice ends without opening another list, so only here does the popup fade
        // out; the others are replaced by the next list at once.
        if (*name == kNone) raw->setAnimateFadeOut(true);
        categoryChosen(*name, target);
    });
    section_.actions().showPopup(popup, false);
}

void InsertEffectChooser::addCategoryRows(PWList& list) const {
    Sonnery& sonnery = Sonnery::sharedInstance();
    const bool units = sonnery.isAudioUnitExtAvailable();
    const bool interApp = sonnery.isInterAppAudioAvailable();
    int32_t place = 0;
    for (const Category& category : categories()) {
        const std::string name = category.name;
        // This category is left out entirely without Audio Unit support or when the iOS app runs
        // on a Mac, whereas the Audio Units and inter-app rows stay visible but disabled. The
        // place is still counted, so the rows then carry 0, 1, 2, 4, 5, 6 and keep their order.
        if (name == kQuarvi && !(units && !sonnery.isiOSAppOnMac())) {
            ++place;
            continue;
        }
        auto row = std::make_shared<PWListRow>();
        row->setRowId(name);
        const auto icon = icons_.find(category.icon);
        row->setData({icon != icons_.end() && icon->second ? PWListRow::Cell(icon->second)
                                                           : PWListRow::Cell(std::monostate{}),
                      name});
        row->setSortData({place, place});
        row->setDisabled((name == kAudioUnits && !units) || (name == kInterApp && !interApp));
        list.addRow(row);
        ++place;
    }
}

// Names without a branch of their own are taken as built-in categories, whose classes come from
// effectClassesOf. A new category with a list there therefore needs no branch here, but one with
// its own kind of popup does.
void InsertEffectChooser::categoryChosen(const std::string& name, const Target& target) {
    if (name == kNone) {
        removeEffect(target);
    } else if (name == kAudioUnits) {
        showAudioUnits(target.bus, target.slot, target.send);
    } else if (name == kInterApp) {
        showInterApp(target.bus, target.slot, target.send);
    } else if (name == kQuarvi) {
        showQuarvi(target.bus, target.slot, target.send);
    } else {
        showBuiltIn(name, target.bus, target.slot, target.send);
    }
}

void InsertEffectChooser::removeEffect(const Target& target) {
    if (section_.actions().refusedWhileRebuilding()) return;
    // A slot past the end of the chain is empty: with two effects in the chain, index 2 has
    // nothing to delete, and no undo step or notice is produced.
    if (target.index >= target.bus->getEffectCount()) return;
    EffectMediator::deleteEffectAtIndex(target.index, target.bus.get());
    postHideEffectRack();
    section_.actions().save(InspectorInserts::kUndoEffectRemoved, section_.trackNumberForSave());
    platform::post("trackEffectChanged");
}

void InsertEffectChooser::showBuiltIn(const std::string& category, std::shared_ptr<SNBus> bus, uint8_t slot,
                                      bool send) {
    if (!bus) return;
    const Target target = targetFor(std::move(bus), slot, send);
    auto popup = makeListPopup(target, platform::L(category), false);
    addBackButton(*popup, target);
    popup->setTextColor(PWColor::colorWithHex(kBuiltInTextColor));
    popup->setAddRowsBlock([category, target](PWList& list) {
        // The bound is tested first, so the bus is not asked about an index beyond its chain. A
        // post-fader effect at that index counts as no current effect, and then no row is
        // selected.
        const bool preFader =
            target.index < target.bus->getEffectCount() && target.bus->isEffectPreFaderAtIndex(target.index);
        const std::type_info* current = preFader ? target.bus->getEffectClassAtIndex(target.index) : nullptr;
        int32_t added = 0;
        for (const std::string& className : effectClassesOf(category)) {
            const std::string name = EffectMediator::getNameOfEffectClassName(className);
            if (name.empty()) continue;
            const EffectCatalogue::Entry* entry = EffectCatalogue::entryForClassName(className);
            auto row = std::make_shared<PWListRow>();
            row->setRowId(className);
            row->setData({std::monostate{}, name}); // the first column holds the icons
            // Counted only for classes that have a name, so skipped ones leave no gap: if the
            // second of three is skipped, the rows get 1 and 2.
            ++added;
            row->setSortData({added, added});
            row->setSelected(current && entry && *current == entry->type);
            list.addRow(row);
        }
    });
    popup->setRowSelectionBlock([this, target](PWList& list) {
        const auto row = list.getSelectedRow();
        if (!row) return;
        const PWListRow::Id rowId = row->rowId();
        if (const auto* className = std::get_if<std::string>(&rowId)) builtInChosen(*className, target);
    });
    section_.actions().showPopup(popup, false);
}

// Runs directly in the popup's row block, unlike the numbered lists, and so touches the edit
// button without a detour. An unknown class, an entry without a factory or a missing default
// effect ends the choice before the chain is changed.
void InsertEffectChooser::builtInChosen(const std::string& className, const Target& target) {
    if (section_.actions().refusedWhileRebuilding()) return;
    const EffectCatalogue::Entry* entry = EffectCatalogue::entryForClassName(className);
    if (!entry || !entry->make) return;
    const auto made = entry->make();
    auto effect = made ? EffectMediator::getDefaultEffectOfType(*made) : nullptr;
    if (!effect) return;
    effect->setEnabled(true);
    // The reference lets typeid below see the actual class of the object and not the template
    // base. A send that is wet by default gets a full wet mix of 1.0; on an ordinary insert the
    // default mix is kept.
    const SNEffectTemplate& chosen = *effect;
    if (target.send && EffectMediator::isSendEffectWetByDefault(typeid(chosen))) effect->setDryWet(1.0f);
    // Has to be worked out before addEffect, since it depends on what the slot holds now. The
    // result also decides whether addEffect replaces the present effect or adds a new one.
    const int32_t undoType =
        InspectorInserts::getUndoEventTypeForChangingEffectSlot(target.index, *target.bus);
    EffectMediator::addEffect(effect, target.index, target.bus.get(),
                              undoType == InspectorInserts::kUndoEffectChanged);
    postHideEffectRack();
    section_.editBtnTouched(target.slot);
    section_.actions().save(undoType, section_.trackNumberForSave());
    platform::post("trackEffectChanged");
}

void InsertEffectChooser::showAudioUnits(std::shared_ptr<SNBus> bus, uint8_t slot, bool send) {
    if (bus) showHosted(Hosted::kAudioUnits, targetFor(std::move(bus), slot, send));
}

void InsertEffectChooser::showQuarvi(std::shared_ptr<SNBus> bus, uint8_t slot, bool send) {
    if (bus) showHosted(Hosted::kQuarvi, targetFor(std::move(bus), slot, send));
}

void InsertEffectChooser::onNumberedRowChosen(PopupListView& popup, const Target& target,
                                              std::function<void(uint32_t)> chosen) {
    popup.setRowSelectionBlock([this, chosen = std::move(chosen), target](PWList& list) {
        const auto row = list.getSelectedRow();
        if (!row) return;
        // The choice runs after the popup's close: a send bus is held until it is placed.
        if (target.send) sendHolds_.hold(target.bus);
        // The row is captured to keep it alive until the block runs, since the list may be gone by
        // then. Ids are stored in the rows as int64_t, so a row with blueprint id 7 comes back as
        // 7 after the cast; a row with a text id calls nothing.
        platform::DispatchQueue::global().async(section_.guarded([this, row, chosen, target] {
            const PWListRow::Id rowId = row->rowId();
            if (const auto* id = std::get_if<int64_t>(&rowId)) chosen(uint32_t(*id));
            if (target.send) sendHolds_.release(target.bus);
        }));
    });
}

void InsertEffectChooser::showHosted(Hosted kind, const Target& target) {
    // The unit is read from the captured effect only if that is exactly a hosted effect; otherwise
    // the current id is 0, meaning that the slot has no hosted unit to mark in the list.
    const auto unit = chooserIsExactly<SNEffectAU>(target.captured)
                          ? std::static_pointer_cast<SNEffectAU>(target.captured)->node()
                          : nullptr;
    const uint32_t current = unit ? unit->blueprintId() : 0;
    auto popup = makeListPopup(
        target, platform::L(kind == Hosted::kAudioUnits ? "Audio Unit Effects" : "Quarvi Effects"), false);
    // The slot's own plug-in, when it does not run, is chosen again to try it once more.
    popup->setIgnoreTouchOnSelectedRow(!isStalled(unit));
    addBackButton(*popup, target);
    popup->setAddRowsBlock([this, kind, current](PWList& list) { addHostedRows(kind, list, current); });
    onNumberedRowChosen(*popup, target, [this, target](uint32_t id) { hostedChosen(id, target); });
    section_.actions().showPopup(popup, false);
}

void InsertEffectChooser::hostedChosen(uint32_t id, const Target& target) {
    // A rebuild may have begun since the tap: nothing is connected or placed then.
    if (section_.actions().refusedWhileRebuilding()) return;
    // A missing host and an unknown id end in the same early return, so everything below can use
    // the host without a further check.
    SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
    const auto blueprint = host ? host->getBlueprintNodeWithId(id) : nullptr;
    if (!blueprint) return;
    // Chosen by the user: a plug-in left out after a start that took the app down is tried again.
    if (blueprint->embedded())
        qrQuarviV12_6_0_140::PluginStartMarks::shared().clear(blueprint->compDesc().componentSubType);
    // Held to the end of the method, so the check of the captured effect and the change that
    // follows from it form one step for other holders of this lock.
    std::lock_guard chain(chainLock());
    std::shared_ptr<SNEffectTemplate> effect;
    // The default for the two branches that keep the effect object in its slot: index unchanged,
    // recorded as a change. Only a newly placed effect overwrites it.
    Placement placed{InspectorInserts::kUndoEffectChanged, target.index};
    if (auto stalled = stalledNodeOf(target, id)) {
        // Tried again in place: the slot keeps its saved settings and lanes.
        stalled->createAudioUnitAsync();
        effect = target.captured;
    } else if (auto existing = capturedStillThere<SNEffectAU>(target)) {
        // The automation belongs to the plug-in being replaced and is removed while the effect
        // still has its old node. The target id is brought up to date only after the new node is
        // set.
        Automator::sharedInstance().deleteAutomationWithType(Automator::kAnyType,
                                                             EffectMediator::getTargetId(existing.get()));
        auto node = host->connectNode(blueprint);
        existing->setNode(node);
        // connectNode may give no node; the effect then holds none, and there is nothing to
        // create. Creation is asynchronous, so the choice goes on without waiting for the plug-in
        // to run.
        if (node) node->createAudioUnitAsync();
        EffectMediator::updateAutomationTargetIdOfEffect(existing.get());
        effect = existing;
    } else {
        auto unitEffect = EffectMediator::getDefaultEffectOfType<SNEffectAU>();
        // The node is connected and set before placeEffect, so the effect already has its plug-in
        // node when it enters the chain.
        auto node = host->connectNode(blueprint);
        unitEffect->setNode(node);
        if (node) node->createAudioUnitAsync();
        placed = placeEffect(unitEffect, target);
        effect = unitEffect;
    }
    finishChoice(effect, target, placed, true);
}

// True only for a node that is not initialized yet is still the very one the host has connected
// under its unique id. A node the host no longer knows is not stalled, and choosing it again
// connects a new one.
bool InsertEffectChooser::isStalled(const std::shared_ptr<SNAudioUnitExtNode>& node) {
    SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
    return node && !node->isInitialized() && host && host->getConnectedNodeWithUniqueId(node->uniqueId()) == node;
}

// Retrying in place needs the same effect in the slot, the same blueprint and a stalled node. If
// one of these fails the result is null, and hostedChosen goes on to swap the node or place a new
// effect.
std::shared_ptr<SNAudioUnitExtNode> InsertEffectChooser::stalledNodeOf(const Target& target,
                                                                      uint32_t blueprintId) const {
    const auto existing = capturedStillThere<SNEffectAU>(target);
    auto node = existing ? existing->node() : nullptr;
    return node && node->blueprintId() == blueprintId && isStalled(node) ? node : nullptr;
}

void InsertEffectChooser::addHostedRows(Hosted kind, PWList& list, uint32_t current) const {
    SNAudioUnitExt* host = Sonnery::sharedInstance().audioUnitExt();
    if (!host) return;
    // The two kinds ask for the same effect type with the two flags swapped. Music effects are
    // added for the Audio Units list only.
    auto nodes = kind == Hosted::kAudioUnits ? host->getBlueprintNodesOfType(kHostedEffectType, true, false)
                                             : host->getBlueprintNodesOfType(kHostedEffectType, false, true);
    if (kind == Hosted::kAudioUnits) {
        const auto music = host->getBlueprintNodesOfType(kHostedMusicEffectType, true, false);
        markMusicEffects(nodes, music);
        nodes.insert(nodes.end(), music.begin(), music.end());
    }
    // The app's own plug-ins come in numbered variants: listed by their numbers, not as texts.
    std::erase(nodes, nullptr);
    // Null nodes are already erased, as the comparison reads both names. The sort is stable, so
    // nodes with equal names keep the host's order, and rank then numbers the result from 1. In
    // natural order a "Room 2" comes before "Room 10".
    if (kind == Hosted::kQuarvi)
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const auto& a, const auto& b) { return naturalNameLess(a->name(), b->name()); });
    int32_t rank = 0;
    for (const auto& node : nodes) {
        ++rank;
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(node->blueprintId()));
        // Hosted units of this platform carry no picture: the icon column stays empty.
        row->setData({std::monostate{}, node->name()});
        if (kind == Hosted::kQuarvi)
            row->setSortData({rank, rank});
        else
            row->setSortData({1, kSortByName});
        row->setSelected(node->blueprintId() == current);
        list.addRow(row);
    }
}

// The effect rack is hidden as soon as this list opens, which is why interAppChosen later passes
// false for hideRack.
void InsertEffectChooser::showInterApp(std::shared_ptr<SNBus> bus, uint8_t slot, bool send) {
    if (!bus) return;
    postHideEffectRack();
    const Target target = targetFor(std::move(bus), slot, send);
    const auto app = chooserIsExactly<SNEffectIAA>(target.captured)
                         ? std::static_pointer_cast<SNEffectIAA>(target.captured)->node()
                         : nullptr;
    const uint32_t current = app ? app->nodeId() : 0;
    auto popup = makeListPopup(target, platform::L("IAA Effect Apps"), false);
    addBackButton(*popup, target);
    // The icons are loaded once, before the popup is shown, and moved into the block as its own
    // copy, so filling the rows loads no textures.
    popup->setAddRowsBlock([this, current, icons = loadInterAppIcons()](PWList& list) {
        addInterAppRows(list, current, icons);
    });
    onNumberedRowChosen(*popup, target, [this, target](uint32_t id) { interAppChosen(id, target); });
    section_.actions().showPopup(popup, false);
}

void InsertEffectChooser::interAppChosen(uint32_t id, const Target& target) {
    if (section_.actions().refusedWhileRebuilding()) return;
    SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
    const auto node = host ? host->getNodeWithId(id) : nullptr;
    if (!node) return;
    InterAppAudioLoader::sharedInstance().openAppAfterLoading(node->nodeId());
    std::lock_guard chain(chainLock());
    std::shared_ptr<SNEffectTemplate> effect;
    Placement placed{InspectorInserts::kUndoEffectChanged, target.index};
    // An inter-app effect still in its slot only gets the other node and keeps its place in the
    // chain; otherwise a new effect is created, given the node and then placed.
    if (auto existing = capturedStillThere<SNEffectIAA>(target)) {
        existing->setNode(node);
        effect = existing;
    } else {
        auto appEffect = EffectMediator::getDefaultEffectOfType<SNEffectIAA>();
        appEffect->setNode(node);
        placed = placeEffect(appEffect, target);
        effect = appEffect;
    }
    finishChoice(effect, target, placed, false);
}

InsertEffectChooser::InterAppIcons InsertEffectChooser::loadInterAppIcons() const {
    InterAppIcons icons;
    SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
    if (!host || !textures_) return icons;
    // Both effect types are covered, as addInterAppRows lists both. Nodes without an image get no
    // entry, and their icon cell stays empty.
    for (const int type : {kInterAppEffectType, kInterAppMusicEffectType})
        for (const auto& node : host->getNodesOfType(type))
            if (node && node->image())
                icons[node->nodeId()] =
                    textures_->addTextureFromUIImage(node->image().get(), node->getTextureFileName(), false);
    return icons;
}

void InsertEffectChooser::addInterAppRows(PWList& list, uint32_t current, const InterAppIcons& icons) const {
    SNInterAppAudio* host = Sonnery::sharedInstance().interAppAudio();
    if (!host) return;
    auto nodes = host->getNodesOfType(kInterAppEffectType);
    const auto music = host->getNodesOfType(kInterAppMusicEffectType);
    markMusicEffects(nodes, music);
    nodes.insert(nodes.end(), music.begin(), music.end());
    const Song& song = Project::sharedInstance().song();
    for (const auto& node : nodes) {
        if (!node) continue;
        auto row = std::make_shared<PWListRow>();
        row->setRowId(int64_t(node->nodeId()));
        const auto icon = icons.find(node->nodeId());
        row->setData({icon != icons.end() && icon->second ? PWListRow::Cell(icon->second)
                                                          : PWListRow::Cell(std::monostate{}),
                      node->name()});
        row->setSortData({1, kSortByName});
        const bool selected = node->nodeId() == current;
        row->setSelected(selected);
        // An app that has an audio unit already or is used in the song cannot be chosen a second
        // time. The slot's own app meets these conditions too, so the selected row is exempt.
        row->setDisabled(!selected &&
                         (node->audioUnit() != nullptr || song.isInterAppNodeUsed(node->nodeId())));
        list.addRow(row);
    }
}

template <typename Effect>
std::shared_ptr<Effect> InsertEffectChooser::capturedStillThere(const Target& target) const {
    // Both conditions matter: the captured effect must be of exactly this class, and the same
    // object must still be at the captured index. An effect moved or replaced while the list was
    // open gives null, and the caller then places a new one.
    if (!chooserIsExactly<Effect>(target.captured)) return nullptr;
    if (target.bus->getEffectAtIndex(target.index) != target.captured) return nullptr;
    return std::static_pointer_cast<Effect>(target.captured);
}

InsertEffectChooser::Placement
InsertEffectChooser::placeEffect(const std::shared_ptr<SNEffectTemplate>& effect,
                                 const Target& target) const {
    SNBus& bus = *target.bus;
    // An empty slot that is still empty compares null with null and counts as unchanged, so the
    // effect goes to the index the user picked.
    const bool unchanged = bus.getEffectAtIndex(target.index) == target.captured;
    uint8_t index = target.index;
    if (!unchanged) {
        // The chain changed while the list was open: append before a trailing post-fader effect.
        const uint16_t n = bus.getEffectCount();
        // With three effects of which the last is post-fader, the new one goes to index 2 and the
        // last moves behind it; if the last is pre-fader, it goes to index 3. An empty chain gives
        // 0, and testing n first keeps n - 1 from being used there.
        index = uint8_t(n > 0 && !bus.isEffectPreFaderAtIndex(uint16_t(n - 1)) ? n - 1 : n);
    }
    // After a change of the chain the choice is always recorded as an addition, so addEffect does
    // not replace an effect the user did not pick.
    const int32_t undoType = unchanged ? InspectorInserts::getUndoEventTypeForChangingEffectSlot(index, bus)
                                       : InspectorInserts::kUndoEffectAdded;
    EffectMediator::addEffect(effect, index, &bus, undoType == InspectorInserts::kUndoEffectChanged);
    return {undoType, index};
}

void InsertEffectChooser::finishChoice(const std::shared_ptr<SNEffectTemplate>& effect, const Target& target,
                                       Placement placed, bool hideRack) {
    EffectMediator::setEffect(effect.get(), true);
    if (hideRack) postHideEffectRack();
    // An effect appended elsewhere than the slot opens its editor only when a slot shows it.
    const uint8_t slot = placed.index == target.index ? target.slot : placed.index;
    // The slot's edit button changes on the main thread, which owns the section; the save and the
    // notice keep their place after it.
    section_.afterOnMain(0, [this, slot, undoType = placed.undoType] {
        // If the effect landed at index 5 and the section shows four slots, no editor is opened,
        // but the save and the notice still follow. The count is read here, on the main thread,
        // and not when the choice was made.
        if (slot < section_.getSlotCount()) section_.editBtnTouched(slot);
        section_.actions().save(undoType, section_.trackNumberForSave());
        platform::post("trackEffectChanged");
    });
}

} // namespace tonaro
