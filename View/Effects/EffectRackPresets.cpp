// The effect rack's presets as its browser lists them: those of the shown panel's effect.

#include "Model/File/FileManager.h"
#include "Model/File/PresetFileIO.h"
#include "Pixwell/Nodes/PWListRow.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Sonnery/Effects/SNEffectTemplate.h"
#include "View/Effects/EffectRackView.h"
#include "View/Effects/EffectTemplateView.h"
#include "View/Effects/EffectViewServices.h"

namespace tonaro {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRackFactoryFolder = "Factory";
constexpr const char* kRackDefaultPresetName = "Default";

/** A hosted unit whose preset list is not known yet. */
bool isUnreadyHostedUnit(const SNEffectTemplate& effect) {
    // The exact typeid match makes the static_cast valid: an effect of a class derived from
    // SNEffectAU counts as no hosted unit, here and in rackHostedUnitOf().
    return typeid(effect) == typeid(SNEffectAU) && !static_cast<const SNEffectAU&>(effect).isInitialized();
}

SNEffectAU* rackHostedUnitOf(SNEffectTemplate* effect) {
    return effect && typeid(*effect) == typeid(SNEffectAU) ? static_cast<SNEffectAU*>(effect) : nullptr;
}

} // namespace

// Asks for a slot, not an effect: the id can be set while getEffect() returns null, which
// presetsAvailable() checks separately.
bool EffectRackView::hasPresetTarget() {
    return getTargetId() != 0;
}

bool EffectRackView::presetsAvailable() {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    return effect && !isUnreadyHostedUnit(*effect);
}

std::string EffectRackView::presetEffectName() {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    return effect ? services_.getNameOfEffect(*effect) : std::string();
}

// Builds the rows from one of two sources, and the returned userFolderKey is the sort key after
// the factory rows' own keys. Without an effect the result is left as default-constructed.
PresetBrowserClient::FactoryPresets EffectRackView::factoryPresets() {
    FactoryPresets presets;
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    if (!effect) return presets;
    if (SNEffectAU* unit = rackHostedUnitOf(effect.get())) {
        // Keys number the names in the unit's own order: three names get 1, 2 and 3, and the user
        // folder 4; with no names the folder gets 1. The name doubles as the row's id because
        // loadFactoryPreset() loads by name.
        int32_t key = 1;
        for (const std::string& name : unit->getFactoryPresetNames())
            presets.rows.push_back({name, name, key++});
        presets.userFolderKey = key;
        return presets;
    }
    const fs::path folder =
        FileManager::sharedInstance().getEffectPath(services_.getNameOfEffect(*effect)) / kRackFactoryFolder;
    // Here the row's id is the full file path. The preset called "Default" gets key 1 and the user
    // folder key 2; the other files carry no sort value.
    for (const fs::path& file : PresetBrowser::presetFilesIn(folder)) {
        const std::string name = file.stem().string();
        presets.rows.push_back(
            {file.string(), name, name == kRackDefaultPresetName ? 1 : PWListRow::kNoSortValue});
    }
    presets.userFolderKey = 2;
    return presets;
}

std::string EffectRackView::currentPresetName() {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    return effect ? effect->presetName() : std::string();
}

bool EffectRackView::loadPresetFile(const fs::path& file, bool userFile) {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    // The refusal is tested before loadPlugin(), so a refused load leaves the effect as it was.
    // The factory flag changes after a successful load and not otherwise.
    if (!effect || services_.refusedWhileRebuilding() ||
        !PresetFileIO::loadPlugin(effect.get(), PresetFileIO::kEffect, file))
        return false;
    effect->setIsFactoryPreset(!userFile);
    return true;
}

bool EffectRackView::loadFactoryPreset(const std::string& name) {
    // Panel and effect come from one copied pointer, so both tests concern the same panel even if
    // it is replaced meanwhile.
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    const std::shared_ptr<SNEffectTemplate> effect = panel ? panel->getEffect() : nullptr;
    SNEffectAU* unit = panel && panel->isHostedUnitView() ? rackHostedUnitOf(effect.get()) : nullptr;
    return unit && !services_.refusedWhileRebuilding() && unit->loadFactoryPreset(name);
}

bool EffectRackView::savePresetFile(const fs::path& file) {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    return effect && PresetFileIO::savePlugin(effect.get(), PresetFileIO::kEffect, file);
}

void EffectRackView::presetNamed(const std::string& name, bool saved) {
    const std::shared_ptr<SNEffectTemplate> effect = getEffect();
    if (!effect) return;
    effect->setPresetName(name);
    // A name given without a save leaves the modified and factory flags alone.
    if (!saved) return;
    effect->setIsPresetModified(false);
    effect->setIsFactoryPreset(false);
}

void EffectRackView::presetLoaded(bool loaded) {
    update();
    const std::shared_ptr<EffectTemplateView> panel = effectView();
    if (!panel) return;
    panel->update();
    // A failed load still refreshes the buttons and panel but records no undo step.
    if (loaded) panel->saveUndo();
}

PresetBrowserClient::Return EffectRackView::returnAfterPopup() {
    // A hosted unit's rack hides while a popup shows: it comes back afterwards.
    const int32_t target = isAUXVisible() ? getTargetId() : 0;
    return [this, target] {
        if (target == 0) return false;
        reopen(target);
        return true;
    };
}

bool EffectRackView::projectLoading() {
    return services_.projectLoading();
}

} // namespace tonaro
