/*
 * Keeps one map from an effect's exact class to its panel class and a function that builds the
 * panel. Opening a panel takes two steps: getViewClassForEffect names the panel class, then
 * makePanel finds the row by that class and runs its maker. The test methods change the same map,
 * with a second container holding the rows they cover so that they can be restored in reverse
 * order.
 */
#include "View/Effects/EffectPanelTable.h"

#include <iterator>
#include <map>

#include "Model/Effects/SNBrimvaleBeatloom.h"
#include "Model/Effects/SNBrimvaleBrickwall.h"
#include "Model/Effects/SNBrimvaleChambraSE.h"
#include "Sonnery/Effects/SNEffectAU.h"
#include "Model/Effects/SNBrimvaleChannelStrip.h"
#include "Model/Effects/SNBrimvaleVeritone.h"
#include "Model/Effects/SNDravikAmpSim.h"
#include "Model/Effects/SNDravikBitReduction.h"
#include "Model/Effects/SNDravikChorus.h"
#include "Model/Effects/SNDravikCompressor.h"
#include "Model/Effects/SNDravikEarlyReflections.h"
#include "Model/Effects/SNDravikEnhancer.h"
#include "Model/Effects/SNDravikFlanger.h"
#include "Model/Effects/SNDravikGate.h"
#include "Model/Effects/SNDravikHallReverb.h"
#include "Model/Effects/SNDravikLimiter.h"
#include "Model/Effects/SNDravikLongDelay.h"
#include "Model/Effects/SNDravikNonLinearReverb.h"
#include "Model/Effects/SNDravikOverdrive.h"
#include "Model/Effects/SNDravikPanTremolo.h"
#include "Model/Effects/SNDravikPhaser.h"
#include "Model/Effects/SNDravikRotarySpeaker.h"
#include "Model/Effects/SNDravikShelfEQ.h"
#include "Model/Effects/SNDravikStereoDelay.h"
#include "Model/Effects/SNDravikStereoWidth.h"
#include "Model/Effects/SNDravikTalkBox.h"
#include "Model/Effects/SNDravikTapeDelay.h"
#include "Model/Effects/SNDravikWahPedal.h"
#include "Sonnery/Effects/SNDelay.h"
#include "Sonnery/Effects/SNFilter.h"
#include "View/Effects/EffectAmpSimView.h"
#include "View/Effects/EffectBeatloomView.h"
#include "View/Effects/EffectBitReductionView.h"
#include "View/Effects/EffectBrickwallView.h"
#include "View/Effects/EffectAUView.h"
#include "View/Effects/EffectChambraSEView.h"
#include "View/Effects/EffectChannelStripView.h"
#include "View/Effects/EffectChorusView.h"
#include "View/Effects/EffectCompressorView.h"
#include "View/Effects/EffectDelayView.h"
#include "View/Effects/EffectEarlyReflectionsView.h"
#include "View/Effects/EffectEnhancerView.h"
#include "View/Effects/EffectFilterView.h"
#include "View/Effects/EffectFlangerPhaserView.h"
#include "View/Effects/EffectGateView.h"
#include "View/Effects/EffectLimiterView.h"
#include "View/Effects/EffectLongDelayView.h"
#include "View/Effects/EffectNonLinearReverbView.h"
#include "View/Effects/EffectOverdriveView.h"
#include "View/Effects/EffectPanTremoloView.h"
#include "View/Effects/EffectReverbView.h"
#include "View/Effects/EffectRotarySpeakerView.h"
#include "View/Effects/EffectShelfEqView.h"
#include "View/Effects/EffectStereoDelayView.h"
#include "View/Effects/EffectStereoWidthView.h"
#include "View/Effects/EffectTalkBoxView.h"
#include "View/Effects/EffectTapeDelayView.h"
#include "View/Effects/EffectVeritoneView.h"
#include "View/Effects/EffectWahPedalView.h"

namespace tonaro {
namespace {

// viewClass is a plain pointer: type_info objects from typeid live until the program ends, so
// nothing has to own them.
struct PanelTableRow {
    const std::type_info* viewClass;
    EffectPanelTable::Maker maker;
};

// Takes the class and its maker from one template argument, so a row cannot name one panel and
// build another. The lambda captures nothing, and Panel needs a constructor with these three
// parameters.
template <typename Panel> PanelTableRow panelRow() {
    return {&typeid(Panel), [](Pixwell& pixwell, PWNodeGroup* parent, uint16_t z) {
                return std::make_shared<Panel>(pixwell, parent, z);
            }};
}

// A function-local static is filled on first use, which avoids depending on the initialisation
// order of other statics. The map is returned by mutable reference because the test methods edit
// it. To give a new effect a panel, add a row here; a class listed twice would keep only one of
// its rows.
std::map<std::type_index, PanelTableRow>& panelTableRows() {
    static std::map<std::type_index, PanelTableRow> rows{
        {typeid(SNDravikChorus), panelRow<EffectChorusView>()},
        {typeid(SNFilter), panelRow<EffectFilterView>()},
        {typeid(SNDravikEnhancer), panelRow<EffectEnhancerView>()},
        {typeid(SNDelay), panelRow<EffectDelayView>()},
        {typeid(SNDravikTapeDelay), panelRow<EffectTapeDelayView>()},
        {typeid(SNDravikLongDelay), panelRow<EffectLongDelayView>()},
        {typeid(SNDravikStereoDelay), panelRow<EffectStereoDelayView>()},
        {typeid(SNDravikCompressor), panelRow<EffectCompressorView>()},
        {typeid(SNDravikLimiter), panelRow<EffectLimiterView>()},
        {typeid(SNBrimvaleBrickwall), panelRow<EffectBrickwallView>()},
        {typeid(SNDravikGate), panelRow<EffectGateView>()},
        {typeid(SNBrimvaleChannelStrip), panelRow<EffectChannelStripView>()},
        {typeid(SNDravikTalkBox), panelRow<EffectTalkBoxView>()},
        {typeid(SNDravikWahPedal), panelRow<EffectWahPedalView>()},
        {typeid(SNDravikOverdrive), panelRow<EffectOverdriveView>()},
        {typeid(SNDravikAmpSim), panelRow<EffectAmpSimView>()},
        {typeid(SNDravikBitReduction), panelRow<EffectBitReductionView>()},
        {typeid(SNDravikPhaser), panelRow<EffectPhaserView>()},
        {typeid(SNDravikFlanger), panelRow<EffectFlangerView>()},
        {typeid(SNDravikPanTremolo), panelRow<EffectPanTremoloView>()},
        {typeid(SNDravikRotarySpeaker), panelRow<EffectRotarySpeakerView>()},
        {typeid(SNDravikStereoWidth), panelRow<EffectStereoWidthView>()},
        {typeid(SNDravikShelfEQ), panelRow<EffectShelfEqView>()},
        {typeid(SNBrimvaleVeritone), panelRow<EffectVeritoneView>()},
        {typeid(SNBrimvaleBeatloom), panelRow<EffectBeatloomView>()},
        {typeid(SNDravikHallReverb), panelRow<EffectReverbView>()},
        {typeid(SNBrimvaleChambraSE), panelRow<EffectChambraSEView>()},
        {typeid(SNDravikNonLinearReverb), panelRow<EffectNonLinearReverbView>()},
        {typeid(SNDravikEarlyReflections), panelRow<EffectEarlyReflectionsView>()},
        {typeid(SNEffectAU), panelRow<EffectAUView>()},
    };
    return rows;
}

} // namespace

const std::type_info* EffectPanelTable::getViewClassForEffect(const SNEffectTemplate* effect) {
    if (!effect) return nullptr;
    const auto& rows = panelTableRows();
    // typeid of the dereferenced pointer yields the object's run-time class, not SNEffectTemplate.
    // The lookup is exact, so a class derived from a listed one finds nothing unless it has its
    // own row.
    const auto row = rows.find(std::type_index(typeid(*effect)));
    return row == rows.end() ? nullptr : row->second.viewClass;
}

// The result of getViewClassForEffect can be null, so callers have to test it before dereferencing
// it for this call.
std::shared_ptr<EffectTemplateView> EffectPanelTable::makePanel(const std::type_info& viewClass,
                                                                Pixwell& pixwell, PWNodeGroup* parent,
                                                                uint16_t z) {
    // The map is keyed by effect class, so finding a view class takes a scan. type_info objects
    // are compared by value, since one type may have more than one address. If two rows name the
    // same view class, the first in map order wins, and that order is not the order of the list
    // above.
    for (const auto& [effectClass, row] : panelTableRows())
        if (*row.viewClass == viewClass) return row.maker(pixwell, parent, z);
    return nullptr;
}

namespace {

// The rows a test's row covers, the earliest first for each class: its removal brings them back.
std::multimap<std::type_index, PanelTableRow>& coveredRows() {
    // A multimap, because a class can be covered several times; equal keys keep their insertion
    // order, which makes each class's entries a stack.
    static std::multimap<std::type_index, PanelTableRow> rows;
    return rows;
}

} // namespace

// Only the address of viewClass is stored, so it must come from typeid or otherwise outlive the
// row.
void EffectPanelTable::addRowForTesting(std::type_index effectClass, const std::type_info& viewClass,
                                        Maker maker) {
    auto& rows = panelTableRows();
    // The present row has to be copied before the assignment below overwrites it. A class without
    // a row saves nothing, so its removal later leaves it without one again.
    if (const auto row = rows.find(effectClass); row != rows.end()) coveredRows().emplace(effectClass, row->second);
    rows[effectClass] = {&viewClass, std::move(maker)};
}

// Undoes one addRowForTesting. With row A in place, adding B and then C leaves C active and A, B
// covered; the first removal brings back B, the second A. One removal too many would take out A
// itself, with nothing left to restore.
void EffectPanelTable::removeRowForTesting(std::type_index effectClass) {
    auto& rows = panelTableRows();
    // Must come before the emplace below, which inserts nothing while the key is still present.
    rows.erase(effectClass);
    auto& covered = coveredRows();
    const auto [first, last] = covered.equal_range(effectClass);
    if (first == last) return;
    // The range is not empty here, so stepping back from its end is valid and gives the row
    // covered last.
    const auto latest = std::prev(last);
    // Copied into the map before the covered entry is erased, as erasing it ends the row's life.
    rows.emplace(effectClass, latest->second);
    covered.erase(latest);
}

} // namespace tonaro
